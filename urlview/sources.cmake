# The hyperlink view; urlview.cmake appends to KS_URLVIEW_SOURCES.
set(KS_URLVIEW_SOURCES)
include(urlview.cmake OPTIONAL)
ks_room_library(urlview "${KS_URLVIEW_SOURCES}" viewlib platform)
