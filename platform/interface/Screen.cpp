/*
 * BScreen: the host's main screen. There is one screen.
 */
#include <Screen.h>

#include <InterfaceDefs.h>
#include <OS.h>

#include "host/Host.h"
#include "interface/SystemPalette.h"


// Describes the host's main screen and converts colours to and from the system palette. An id
// other than B_MAIN_SCREEN_ID makes the object invalid: Frame then returns a zero rectangle and
// ColorSpace returns B_NO_COLOR_SPACE. The colour methods don't look at that flag.
BScreen::BScreen(screen_id screenID)
	: id(screenID),
	  valid(screenID.id == B_MAIN_SCREEN_ID.id)
{
}


BScreen::BScreen(BWindow*)
	: id(B_MAIN_SCREEN_ID),
	  valid(true)
{
}


BScreen::~BScreen()
{
}


bool
BScreen::IsValid()
{
	return valid;
}


status_t
BScreen::SetToNext()
{
	return B_ERROR;
}


BRect
BScreen::Frame()
{
	if (!valid)
		return BRect(0, 0, 0, 0);
	return host::Host::Get()->ScreenFrame();
}


color_space
BScreen::ColorSpace()
{
	return valid ? B_RGB32 : B_NO_COLOR_SPACE;
}


screen_id
BScreen::ID()
{
	return id;
}


rgb_color
BScreen::DesktopColor()
{
	return ui_color(B_DESKTOP_COLOR);
}


const color_map*
BScreen::ColorMap()
{
	return system_colors();
}


uint8
BScreen::IndexForColor(rgb_color color)
{
	return IndexForColor(color.red, color.green, color.blue, color.alpha);
}


uint8
BScreen::IndexForColor(uint8 red, uint8 green, uint8 blue, uint8 alpha)
{
	if (alpha < 127
		|| (red == B_TRANSPARENT_COLOR.red && green == B_TRANSPARENT_COLOR.green
			&& blue == B_TRANSPARENT_COLOR.blue && alpha == 0))
		return B_TRANSPARENT_MAGIC_CMAP8;
	// A colour of the palette is its own entry; the 15-bit map only
	// approximates the others.
	const color_map* map = system_colors();
	// Stops before 255, the transparent entry, so an opaque colour can't match it; among equal
	// entries the lowest index wins.
	for (int32 i = 0; i < 255; i++) {
		rgb_color entry = map->color_list[i];
		if (entry.red == red && entry.green == green && entry.blue == blue)
			return (uint8)i;
	}
	// Five high bits per channel form the index: (255, 128, 0) gives 31744 + 512 + 0 = 32256.
	return map
		->index_map[((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3)];
}


rgb_color
BScreen::ColorForIndex(const uint8 index)
{
	// Reads the palette alone, which spares building the colour map's lookup tables.
	return BPrivate::system_palette()[index];
}


uint8
BScreen::InvertIndex(uint8 index)
{
	return system_colors()->inversion_map[index];
}


status_t
BScreen::WaitForRetrace()
{
	return WaitForRetrace(B_INFINITE_TIMEOUT);
}


status_t
BScreen::WaitForRetrace(bigtime_t)
{
	// A fixed sleep of 16667 microseconds, about one frame at 60 Hz; the timeout has no influence
	// on it.
	snooze(16667);
	return B_OK;
}
