# Windows, views, drawing, fonts, bitmaps, the screen, cursors, the
# clipboard and the images of the translation kit.
target_sources(platform PRIVATE
	interface/Bitmap.cpp
	interface/Clipboard.cpp
	interface/Cursor.cpp
	interface/Font.cpp
	interface/InterfaceDefs.cpp
	interface/Painter.cpp
	interface/Region.cpp
	interface/ResourceRegistry.cpp
	interface/Resources.cpp
	interface/Screen.cpp
	interface/TranslationUtils.cpp
	interface/View.cpp
	interface/Window.cpp)
