include(platform/interface/screen.cmake)
include(platform/interface/controls.cmake)
include(platform/interface/region.cmake)
