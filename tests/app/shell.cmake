# Tests of the application shell and the settings record. Each compiles the
# classes it tests from source, so that it depends on the platform only.
# A fuzz build makes no test programs.
if(KS_FUZZ)
	return()
endif()

set(KS_APP_DIR ${PROJECT_SOURCE_DIR}/app)
set(KS_VIEWLIB_DIR ${PROJECT_SOURCE_DIR}/viewlib)

ks_test(NAME SettingsFileTest
	SOURCES app/SettingsFileTest.cpp ${KS_APP_DIR}/SettingsFile.cpp
		${KS_VIEWLIB_DIR}/IAtomicWrite.cpp ${KS_VIEWLIB_DIR}/IHotKey.cpp
	LIBS platform
	LABELS app
	TIMEOUT 600)
target_include_directories(SettingsFileTest PRIVATE ${KS_APP_DIR}
	${KS_VIEWLIB_DIR})

ks_test(NAME IApplicationUtilsTest
	SOURCES app/IApplicationUtilsTest.cpp ${KS_APP_DIR}/IApplicationUtils.cpp
	LIBS platform
	LABELS app)
target_include_directories(IApplicationUtilsTest PRIVATE ${KS_APP_DIR})

ks_test(NAME AppTest
	SOURCES app/AppTest.cpp ${KS_APP_DIR}/App.cpp
		${KS_VIEWLIB_DIR}/ILocale.cpp ${KS_VIEWLIB_DIR}/IWindowPrefs.cpp
		${KS_VIEWLIB_DIR}/WindowList.cpp ${KS_VIEWLIB_DIR}/IAtomicWrite.cpp
	LIBS platform
	LABELS app tsan)
target_include_directories(AppTest PRIVATE ${KS_APP_DIR} ${KS_VIEWLIB_DIR})
# The exclusive-launch case starts the real executable.
if(TARGET KestraneSettings AND TARGET AppTest)
	add_dependencies(AppTest KestraneSettings)
endif()
