# The catalogue's language file reader on any bytes.
ks_fuzz(NAME fuzz_language
	SOURCES fuzz/FuzzLanguage.cpp ${PROJECT_SOURCE_DIR}/viewlib/ILocale.cpp
	LIBS platform)
target_include_directories(fuzz_language PRIVATE ${PROJECT_SOURCE_DIR}/viewlib)
