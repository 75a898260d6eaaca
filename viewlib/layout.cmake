# The layout views, the layout window with its tool tips, and the control
# wrappers.
list(APPEND KS_VIEWLIB_SOURCES
	IView.cpp
	IGroup.cpp
	IHGroup.cpp
	IVGroup.cpp
	ISpace.cpp
	IStringView.cpp
	IBitmapView.cpp
	IBox.cpp
	IDividable.cpp
	IWindow.cpp
	IButton.cpp
	ICheckBox.cpp
	ITextControl.cpp
	INumericControl.cpp
	IPathControl.cpp
	IPopUp.cpp
	IMenuBar.cpp
	IMenu.cpp
	IMenuItem.cpp
	IHotKeyControl.cpp
)
