# The application library and the executable built from Main. Each .cmake
# file appends its classes to KS_APP_SOURCES.
set(KS_APP_SOURCES)
include(shell.cmake OPTIONAL)
include(copy.cmake OPTIONAL)
include(form.cmake OPTIONAL)
include(about.cmake OPTIONAL)
ks_room_library(app "${KS_APP_SOURCES}" urlview viewlib platform)
if(KS_APP_SOURCES)
	target_compile_definitions(app PRIVATE
		KS_HOME_PAGE="${KS_HOME_PAGE}"
		KS_SUPPORT_EMAIL="${KS_SUPPORT_EMAIL}")
endif()

if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/Main.cpp)
	add_executable(KestraneSettings Main.cpp)
	target_compile_options(KestraneSettings PRIVATE ${KS_WARNINGS})
	target_link_libraries(KestraneSettings PRIVATE app resources_embedded)
	# The C++ runtime linked in: a few milliseconds less from exec to main
	# and less memory, as measured by make bench. Sanitizer builds keep the
	# shared runtime their checkers expect.
	if(NOT KS_SANITIZE AND NOT KS_FUZZ)
		target_link_options(KestraneSettings PRIVATE
			-static-libstdc++ -static-libgcc)
	endif()
	ks_stamp_application(KestraneSettings)
	install(TARGETS KestraneSettings DESTINATION lib/KestraneSettings)
	ks_stamp_installed(lib/KestraneSettings/KestraneSettings)
endif()
