# Tests of the layout views, the layout window and the control wrappers, on
# the headless host. Window tests run threads and also run under TSan.
foreach(name IHGroupTest IVGroupTest ISpaceTest IBoxTest IStringViewTest
		IDividableTest IButtonTest ICheckBoxTest ITextControlTest
		INumericControlTest IPopUpTest IMenuTest IMenuBarTest
		IHotKeyControlTest)
	ks_test(NAME ${name} SOURCES viewlib/${name}.cpp LIBS viewlib platform
		PkgConfig::KS_GRAPHICS LABELS unit)
endforeach()

ks_test(NAME IBitmapViewTest SOURCES viewlib/IBitmapViewTest.cpp
	LIBS viewlib platform PkgConfig::KS_GRAPHICS LABELS unit)

ks_test(NAME IWindowTest SOURCES viewlib/IWindowTest.cpp
	LIBS viewlib platform PkgConfig::KS_GRAPHICS LABELS unit tsan)

ks_test(NAME IPathControlTest SOURCES viewlib/IPathControlTest.cpp
	LIBS viewlib platform PkgConfig::KS_GRAPHICS LABELS unit)
