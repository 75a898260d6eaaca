# Tests of entry copying.
ks_test(NAME ICopyEntryTest
	SOURCES app/ICopyEntryTest.cpp
	LIBS app
	LABELS app)
target_include_directories(ICopyEntryTest PRIVATE
	${CMAKE_CURRENT_SOURCE_DIR}/platform/storage)
