# Tests of entry copying. The test compiles ICopyEntry from source, so that
# it depends on the platform only.
ks_test(NAME ICopyEntryTest
	SOURCES app/ICopyEntryTest.cpp ${PROJECT_SOURCE_DIR}/app/ICopyEntry.cpp
	LIBS platform
	LABELS app)
target_include_directories(ICopyEntryTest PRIVATE ${PROJECT_SOURCE_DIR}/app
	${CMAKE_CURRENT_SOURCE_DIR}/platform/storage)
