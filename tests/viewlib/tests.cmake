include(viewlib/core.cmake OPTIONAL)
include(viewlib/layout.cmake OPTIONAL)
