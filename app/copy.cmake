# Copying entries with their attributes.
list(APPEND KS_APP_SOURCES ICopyEntry.cpp)
