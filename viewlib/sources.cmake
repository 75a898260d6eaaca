# The view library, one file pair per class. core.cmake holds the classes
# without views (list, catalogue, hot key, frame store, registry);
# layout.cmake the layout views, the window and the controls. Each appends
# its files to KS_VIEWLIB_SOURCES.
set(KS_VIEWLIB_SOURCES)
include(core.cmake OPTIONAL)
include(layout.cmake OPTIONAL)
ks_room_library(viewlib "${KS_VIEWLIB_SOURCES}" platform)
