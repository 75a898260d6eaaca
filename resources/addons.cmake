# The add-ons that ship beside the program: "add-ons/Kestrane" (the Deskbar
# replicant) and "add-ons/KSServerFilter" (the input-server filter), built
# in replicant/. A small tool built with the platform library copies each
# one and gives it its attributes, in the platform's attribute convention.
add_executable(ks_set_attributes addons/SetAttributes.cpp)
target_compile_options(ks_set_attributes PRIVATE ${KS_WARNINGS})
target_link_libraries(ks_set_attributes PRIVATE platform)

set(KS_ADDONS Kestrane KSServerFilter)
set(KS_ADDON_PROGRAM_Kestrane ks_replicant)
set(KS_ADDON_PROGRAM_KSServerFilter ks_server_filter)
set(KS_ADDON_OUTPUTS)
file(MAKE_DIRECTORY ${KS_APP_BUILD_DIR}/add-ons)
# Made before the install steps below write into it.
install(DIRECTORY DESTINATION ${KS_INSTALL_APP_DIR}/add-ons)
foreach(addon IN LISTS KS_ADDONS)
	set(output ${KS_APP_BUILD_DIR}/add-ons/${addon})
	set(program $<TARGET_FILE:${KS_ADDON_PROGRAM_${addon}}>)
	add_custom_command(OUTPUT ${output}
		COMMAND ${CMAKE_COMMAND} -E env
			BEOS_BOOT_VOLUME=${PROJECT_BINARY_DIR}/resource-tool-volume
			$<TARGET_FILE:ks_set_attributes>
			${program} ${output}
			${CMAKE_CURRENT_SOURCE_DIR}/addons/${addon}.attributes
		DEPENDS ks_set_attributes ${KS_ADDON_PROGRAM_${addon}}
			${CMAKE_CURRENT_SOURCE_DIR}/addons/${addon}.attributes
		COMMENT "Stand-in add-on ${addon} with its attributes"
		VERBATIM)
	list(APPEND KS_ADDON_OUTPUTS ${output})

	# Installing copies the data only: write the attributes again there.
	install(CODE "execute_process(COMMAND \"${CMAKE_COMMAND}\" -E env
		\"BEOS_BOOT_VOLUME=${PROJECT_BINARY_DIR}/resource-tool-volume\"
		\"$<TARGET_FILE:ks_set_attributes>\"
		\"${program}\"
		\"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${KS_INSTALL_APP_DIR}/add-ons/${addon}\"
		\"${CMAKE_CURRENT_SOURCE_DIR}/addons/${addon}.attributes\"
		COMMAND_ERROR_IS_FATAL ANY)
	list(APPEND CMAKE_INSTALL_MANIFEST_FILES
		\"\${CMAKE_INSTALL_PREFIX}/${KS_INSTALL_APP_DIR}/add-ons/${addon}\")")
endforeach()
add_custom_target(ks_addons ALL DEPENDS ${KS_ADDON_OUTPUTS})
