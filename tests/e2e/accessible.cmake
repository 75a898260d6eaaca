# The settings program on a private accessibility bus, walked with pyatspi
# beside the native GTK 3 form (built from its sources in the build tree).
if(NOT TARGET KestraneSettings)
	return()
endif()
set(KS_PEER_SOURCE /work/shared/anchors/gtk3-form CACHE PATH
	"The native GTK 3 form compared with the program (none: skipped)")
add_test(NAME e2e_accessible_test
	COMMAND ${PROJECT_SOURCE_DIR}/tools/e2e-session.sh sh
		${CMAKE_CURRENT_SOURCE_DIR}/e2e/AccessibleTest.sh
		$<TARGET_FILE:KestraneSettings> "${KS_PEER_SOURCE}"
		${PROJECT_BINARY_DIR})
set_tests_properties(e2e_accessible_test PROPERTIES
	LABELS e2e TIMEOUT 240 SKIP_RETURN_CODE 77)
