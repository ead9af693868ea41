velk_test(platform_files_tests
  SOURCES
    FileIoTest.cpp
)
