# The pictures compiled into the executable, and the attributes stamped on
# it. ResourceTool runs at build time with a private boot volume, so the
# build never touches the user's own.
add_executable(ResourceTool ResourceTool.cpp)
target_compile_options(ResourceTool PRIVATE ${KS_WARNINGS})
target_link_libraries(ResourceTool PRIVATE platform PkgConfig::KS_GRAPHICS)

set(KS_ART_DIR ${CMAKE_CURRENT_SOURCE_DIR}/art)
set(KS_TOOL_ENV ${CMAKE_COMMAND} -E env
	BEOS_BOOT_VOLUME=${PROJECT_BINARY_DIR}/resource-tool-volume
	ASAN_OPTIONS=detect_leaks=0)
set(KS_EMBEDDED_CPP ${CMAKE_CURRENT_BINARY_DIR}/EmbeddedResources.cpp)
add_custom_command(OUTPUT ${KS_EMBEDDED_CPP}
	COMMAND ${KS_TOOL_ENV} $<TARGET_FILE:ResourceTool> embed ${KS_ART_DIR}
		${KS_EMBEDDED_CPP}
	DEPENDS ResourceTool ${KS_ART_DIR}/Logo.png ${KS_ART_DIR}/icon-32.png
		${KS_ART_DIR}/icon-16.png
	COMMENT "Compiling the logo and the icons into resources")

# An object library: its static registration must reach every program that
# links it, which a static library would drop.
add_library(resources_embedded OBJECT ${KS_EMBEDDED_CPP})
target_compile_options(resources_embedded PRIVATE ${KS_WARNINGS})
target_include_directories(resources_embedded PRIVATE
	${PROJECT_SOURCE_DIR}/platform)
target_link_libraries(resources_embedded PUBLIC platform)

# Called by the executable's target: ks_stamp_application(target).
# It runs in the caller's folder, where this folder's variables are unset.
function(ks_stamp_application target)
	add_custom_command(TARGET ${target} POST_BUILD
		COMMAND ${CMAKE_COMMAND} -E env
			BEOS_BOOT_VOLUME=${PROJECT_BINARY_DIR}/resource-tool-volume
			ASAN_OPTIONS=detect_leaks=0
			$<TARGET_FILE:ResourceTool> stamp $<TARGET_FILE:${target}>
			${PROJECT_SOURCE_DIR}/resources/art
		COMMENT "Stamping the application's attributes on ${target}")
endfunction()

# Installing copies the executable's data only: stamp the installed copy
# too. Call after the install(TARGETS) rule of the executable.
function(ks_stamp_installed relativePath)
	install(CODE "execute_process(COMMAND \"${CMAKE_COMMAND}\" -E env
		\"BEOS_BOOT_VOLUME=${PROJECT_BINARY_DIR}/resource-tool-volume\"
		ASAN_OPTIONS=detect_leaks=0
		\"$<TARGET_FILE:ResourceTool>\" stamp
		\"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${relativePath}\"
		\"${PROJECT_SOURCE_DIR}/resources/art\")")
endfunction()
