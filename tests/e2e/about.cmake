# The About window on a real X server: a click on the support link starts
# the preferred mail program, its menu copies the bare address to the
# clipboard other programs read, and the home page link dragged onto a real
# file manager (Thunar, through XDS) becomes a bookmark file.
add_executable(about_probe e2e/AboutProbe.cpp)
target_compile_options(about_probe PRIVATE ${KS_WARNINGS})
target_include_directories(about_probe PRIVATE ${PROJECT_SOURCE_DIR}/app)
target_link_libraries(about_probe PRIVATE app)
target_link_libraries(about_probe PRIVATE resources_embedded)

ks_e2e_test(NAME e2e_about_test
	SOURCES e2e/AboutTest.cpp
	LIBS platform
	ENVIRONMENT "KS_ABOUT_PROBE=$<TARGET_FILE:about_probe>"
		"KS_HOME_PAGE=${KS_HOME_PAGE}" "KS_SUPPORT_EMAIL=${KS_SUPPORT_EMAIL}"
	TIMEOUT 300)
