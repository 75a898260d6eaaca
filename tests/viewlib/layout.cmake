# Tests of the layout views, the layout window and the control wrappers, on
# the headless host.

# Pure layout arithmetic on views outside any window.
foreach(name IHGroupTest IVGroupTest)
	ks_test(NAME ${name} SOURCES viewlib/${name}.cpp LIBS viewlib platform
		PkgConfig::KS_GRAPHICS LABELS unit)
endforeach()

# These run the application's loop and windows in threads of their own, so
# they also run under TSan.
foreach(name ISpaceTest IBoxTest IStringViewTest IBitmapViewTest
		IDividableTest IButtonTest ICheckBoxTest ITextControlTest
		INumericControlTest IPopUpTest IMenuTest IMenuBarTest
		IHotKeyControlTest IPathControlTest IWindowTest)
	ks_test(NAME ${name} SOURCES viewlib/${name}.cpp LIBS viewlib platform
		PkgConfig::KS_GRAPHICS LABELS unit tsan)
endforeach()
