# Sources of the interface kit, listed one by one.
target_sources(platform PRIVATE
	interface/Rect.cpp)
include(interface/screen.cmake OPTIONAL)
include(interface/controls.cmake OPTIONAL)
