# Sources of this kit, listed one by one.
target_sources(platform PRIVATE
	deskbar/Deskbar.cpp
	deskbar/ServiceProcess.cpp)

# The stand-ins run only the platform's own add-ons; a program outside the
# installed layout finds them where the build puts them.
set_source_files_properties(deskbar/ServiceProcess.cpp PROPERTIES
	COMPILE_DEFINITIONS KS_ADDON_DIR="${PROJECT_BINARY_DIR}/app/add-ons")
