# The classes of the view library without views: the typed list (a header),
# the catalogue, the hot key, the frame store and the window registry, and
# the atomic file writer the frame store and the settings file share.
list(APPEND KS_VIEWLIB_SOURCES
	IAtomicWrite.cpp
	IHotKey.cpp
	ILocale.cpp
	ILocaleMenu.cpp
	IWindowPrefs.cpp
	WindowList.cpp)
