# Sending a job through the printer port against writing the same bytes to
# the same socket directly (needs the fake printer of the test build).
if(TARGET velk_fakeprinter)
  velk_bench(bench_port SOURCES PortBench.cpp DEPS port velk_fakeprinter)
endif()
