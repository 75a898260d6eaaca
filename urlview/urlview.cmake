# The hyperlink view.
list(APPEND KS_URLVIEW_SOURCES URLView.cpp)
