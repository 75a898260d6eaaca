# Tests of the controls, the menus, the alert and the file panel. Windows
# run threads of their own, so these also run under ThreadSanitizer.
if(KS_FUZZ)
	return()
endif()

ks_test(NAME ControlsTest SOURCES platform/interface/ControlsTest.cpp
	LIBS platform PkgConfig::KS_GRAPHICS LABELS unit tsan)
ks_test(NAME TextControlTest SOURCES platform/interface/TextControlTest.cpp
	LIBS platform PkgConfig::KS_GRAPHICS LABELS unit tsan)
ks_test(NAME MenuModelTest SOURCES platform/interface/MenuModelTest.cpp
	LIBS platform PkgConfig::KS_GRAPHICS LABELS unit tsan)
ks_test(NAME MenuTest SOURCES platform/interface/MenuTest.cpp
	LIBS platform PkgConfig::KS_GRAPHICS LABELS unit tsan)
ks_test(NAME FilePanelTest SOURCES platform/interface/FilePanelTest.cpp
	LIBS platform PkgConfig::KS_GRAPHICS LABELS unit tsan)
ks_test(NAME AlertTest SOURCES platform/interface/AlertTest.cpp
	LIBS platform PkgConfig::KS_GRAPHICS LABELS unit tsan)
ks_test(NAME ControlsGalleryTest
	SOURCES platform/interface/ControlsGalleryTest.cpp
	LIBS platform PkgConfig::KS_GRAPHICS LABELS unit)
