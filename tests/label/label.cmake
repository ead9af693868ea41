velk_test(label_tests
  SOURCES
    VelTest.cpp
    DocumentTest.cpp
    GeometryTest.cpp
    SaveAsTest.cpp
    ArchiveTest.cpp
    LabelFileTest.cpp
    FieldList.cpp
    LabelFixtures.cpp
    TestObjects.cpp
  DEPS label
)
