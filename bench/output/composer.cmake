# Composing the job of a label by its number of objects, into a file channel.
velk_bench(bench_composer SOURCES ComposerBench.cpp DEPS output label)
# Printing n database records to a TCP printer on 127.0.0.1, full and indexed
# composer, against writing the same bytes straight to a socket.
velk_bench(bench_variable_records SOURCES VariableRecordsBench.cpp DEPS output barcode label velk_fakeprinter)
