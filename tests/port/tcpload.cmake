# A process of its own: its peak memory is part of what the tests check.
velk_test(output_port_tcp_load_tests
  SOURCES
    PortTcpLoadTest.cpp
  DEPS port
)
