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

# The application object opens the real windows, so its test links the
# whole application library.
ks_test(NAME AppTest
	SOURCES app/AppTest.cpp
	LIBS app
	LABELS app tsan)
# The exclusive-launch case starts the real executable.
if(TARGET KestraneSettings AND TARGET AppTest)
	add_dependencies(AppTest KestraneSettings)
endif()
