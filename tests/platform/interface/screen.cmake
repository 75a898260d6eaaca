# Tests of windows, views, drawing, input and the headless host. Windows run
# threads of their own, so these also run under ThreadSanitizer.
if(KS_FUZZ)
	return()
endif()

ks_test(NAME ViewDrawingTest SOURCES platform/interface/ViewDrawingTest.cpp
	LIBS platform PkgConfig::KS_GRAPHICS LABELS unit tsan)
ks_test(NAME ViewInputTest SOURCES platform/interface/ViewInputTest.cpp
	LIBS platform PkgConfig::KS_GRAPHICS LABELS unit tsan)
ks_test(NAME ViewTreeTest SOURCES platform/interface/ViewTreeTest.cpp
	LIBS platform PkgConfig::KS_GRAPHICS LABELS unit tsan)
ks_test(NAME FontTest SOURCES platform/interface/FontTest.cpp
	LIBS platform PkgConfig::KS_GRAPHICS LABELS unit tsan)
ks_test(NAME BitmapTest SOURCES platform/interface/BitmapTest.cpp
	LIBS platform PkgConfig::KS_GRAPHICS LABELS unit tsan)
ks_test(NAME DragDropTest SOURCES platform/interface/DragDropTest.cpp
	LIBS platform PkgConfig::KS_GRAPHICS LABELS unit tsan)
ks_test(NAME ClipboardTest SOURCES platform/interface/ClipboardTest.cpp
	LIBS platform PkgConfig::KS_GRAPHICS LABELS unit tsan)
