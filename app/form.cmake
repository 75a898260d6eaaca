# The settings window.
list(APPEND KS_APP_SOURCES SettingsWindow.cpp)
