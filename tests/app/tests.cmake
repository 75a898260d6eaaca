include(app/shell.cmake)
include(app/copy.cmake)
include(app/form.cmake)
include(app/about.cmake)
