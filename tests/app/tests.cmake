include(app/shell.cmake OPTIONAL)
include(app/copy.cmake OPTIONAL)
include(app/form.cmake OPTIONAL)
include(app/about.cmake OPTIONAL)
