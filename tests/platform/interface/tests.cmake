include(platform/interface/screen.cmake OPTIONAL)
include(platform/interface/controls.cmake OPTIONAL)
