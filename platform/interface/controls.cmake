# Controls, text, menus and the alert, listed one by one.
target_sources(platform PRIVATE
	interface/AccessibleKit.cpp
	interface/AccessibleTree.cpp
	interface/Alert.cpp
	interface/Box.cpp
	interface/Button.cpp
	interface/CheckBox.cpp
	interface/Control.cpp
	interface/ControlLook.cpp
	interface/Menu.cpp
	interface/MenuBar.cpp
	interface/MenuField.cpp
	interface/MenuItem.cpp
	interface/MenuWindow.cpp
	interface/Navigation.cpp
	interface/PopUpMenu.cpp
	interface/StringView.cpp
	interface/TextControl.cpp
	interface/TextView.cpp)
