# The printer maintenance actions and the status request against the fake
# printer on a pseudo-terminal and on 127.0.0.1, on a fake clock.
velk_test(setup_action_tests
  SOURCES
    PrinterActionsTest.cpp
  DEPS setup velk_fakeprinter
)
