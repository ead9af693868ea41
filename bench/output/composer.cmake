# Composing the job of a label by its number of objects, into a file channel.
velk_bench(bench_composer SOURCES ComposerBench.cpp DEPS output label)
