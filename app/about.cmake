# The About window.
list(APPEND KS_APP_SOURCES AboutWindow.cpp)
