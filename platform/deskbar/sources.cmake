# Sources of this kit, listed one by one.
target_sources(platform PRIVATE
	deskbar/Deskbar.cpp)
