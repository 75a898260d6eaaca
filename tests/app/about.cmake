# The About window on the headless host, linked with the application library
# that holds it (and through it the hyperlink view and the view library).
if(KS_FUZZ)
	return()
endif()

ks_test(NAME AboutWindowTest SOURCES app/AboutWindowTest.cpp
	LIBS app PkgConfig::KS_GRAPHICS LABELS app tsan)
target_include_directories(AboutWindowTest PRIVATE ${PROJECT_SOURCE_DIR}/app)
# The logo as the executable carries it.
target_link_libraries(AboutWindowTest PRIVATE resources_embedded)
# The links the window shows are settings of the build.
target_compile_definitions(AboutWindowTest PRIVATE
	KS_HOME_PAGE="${KS_HOME_PAGE}"
	KS_SUPPORT_EMAIL="${KS_SUPPORT_EMAIL}")
