# Tests of the view library's classes without views. Each compiles the
# classes it tests from source, so that it depends on the platform only and
# not on the rest of the library.
# A fuzz build makes no test programs.
if(KS_FUZZ)
	return()
endif()

set(KS_VIEWLIB_DIR ${PROJECT_SOURCE_DIR}/viewlib)

ks_test(NAME IListTest SOURCES viewlib/IListTest.cpp LIBS platform)
target_include_directories(IListTest PRIVATE ${KS_VIEWLIB_DIR})

ks_test(NAME IHotKeyTest
	SOURCES viewlib/IHotKeyTest.cpp ${KS_VIEWLIB_DIR}/IHotKey.cpp
	LIBS platform)
target_include_directories(IHotKeyTest PRIVATE ${KS_VIEWLIB_DIR})

ks_test(NAME ILocaleTest
	SOURCES viewlib/ILocaleTest.cpp ${KS_VIEWLIB_DIR}/ILocale.cpp
		${KS_VIEWLIB_DIR}/ILocaleMenu.cpp
	LIBS platform)
target_include_directories(ILocaleTest PRIVATE ${KS_VIEWLIB_DIR})

ks_test(NAME IWindowPrefsTest
	SOURCES viewlib/IWindowPrefsTest.cpp ${KS_VIEWLIB_DIR}/IWindowPrefs.cpp
		${KS_VIEWLIB_DIR}/IAtomicWrite.cpp
	LIBS platform
	LABELS unit tsan)
target_include_directories(IWindowPrefsTest PRIVATE ${KS_VIEWLIB_DIR})

ks_test(NAME WindowListTest
	SOURCES viewlib/WindowListTest.cpp ${KS_VIEWLIB_DIR}/WindowList.cpp
	LIBS platform
	LABELS unit tsan)
target_include_directories(WindowListTest PRIVATE ${KS_VIEWLIB_DIR})
