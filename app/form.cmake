# The settings window.
list(APPEND KS_APP_SOURCES SettingsForm.cpp SettingsWindow.cpp)
