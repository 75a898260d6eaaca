# Tests of the application shell and the settings record.
# A fuzz build makes no test programs.
if(KS_FUZZ)
	return()
endif()

ks_test(NAME SettingsFileTest
	SOURCES app/SettingsFileTest.cpp
	LIBS app
	LABELS app
	TIMEOUT 600)

ks_test(NAME IApplicationUtilsTest
	SOURCES app/IApplicationUtilsTest.cpp
	LIBS app
	LABELS app)

# The application object opens the real windows, so its test links the
# whole application library.
ks_test(NAME AppTest
	SOURCES app/AppTest.cpp
	LIBS app
	LABELS app tsan)
# The exclusive-launch case starts the real executable.
add_dependencies(AppTest KestraneSettings)
