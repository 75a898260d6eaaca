# Sources of this kit, listed one by one.
target_sources(platform PRIVATE
	tracker/FilePanel.cpp)
