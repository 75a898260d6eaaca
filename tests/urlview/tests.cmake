# Tests of the hyperlink view on the headless host. Its windows run threads
# of their own, so these also run under ThreadSanitizer.
if(KS_FUZZ)
	return()
endif()

ks_test(NAME URLViewTest SOURCES urlview/URLViewTest.cpp
	LIBS urlview PkgConfig::KS_GRAPHICS LABELS unit tsan)
ks_test(NAME URLViewDragTest SOURCES urlview/URLViewDragTest.cpp
	LIBS urlview PkgConfig::KS_GRAPHICS LABELS unit tsan)
# The program's own icons of the dragged file types: the headless host has
# no icon theme.
if(TARGET resources_embedded)
	target_link_libraries(URLViewDragTest PRIVATE resources_embedded)
endif()
