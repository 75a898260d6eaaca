# The application shell: the application object, the paths of the
# application's own files and the settings record with its file. Main.cpp
# is the executable's entry point, built by CMakeLists.txt.
list(APPEND KS_APP_SOURCES
	App.cpp
	IApplicationUtils.cpp
	SettingsFile.cpp)
