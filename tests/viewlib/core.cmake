# Tests of the view library's classes without views.
# A fuzz build makes no test programs.
if(KS_FUZZ)
	return()
endif()

ks_test(NAME IListTest SOURCES viewlib/IListTest.cpp LIBS viewlib)

ks_test(NAME IHotKeyTest
	SOURCES viewlib/IHotKeyTest.cpp
	LIBS viewlib)

ks_test(NAME ILocaleTest
	SOURCES viewlib/ILocaleTest.cpp
	LIBS viewlib)

ks_test(NAME IWindowPrefsTest
	SOURCES viewlib/IWindowPrefsTest.cpp
	LIBS viewlib
	LABELS unit tsan)

ks_test(NAME WindowListTest
	SOURCES viewlib/WindowListTest.cpp
	LIBS viewlib
	LABELS unit tsan)
