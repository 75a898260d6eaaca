include(viewlib/core.cmake)
include(viewlib/layout.cmake)
