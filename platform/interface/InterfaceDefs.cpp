/*
 * The interface kit's free functions and constants: patterns, the special
 * colours, the user interface colours, tints, the 8-bit palette, the key
 * state and the bell.
 */
#include <InterfaceDefs.h>

#include <math.h>
#include <string.h>

#include <mutex>

#include "host/Host.h"
#include "interface/SystemPalette.h"

// Supplies fixed answers for drawing constants, interface colours and pixel layouts, and passes
// keyboard and bell requests to the host object. The colour tables depend on each other:
// system_colors() builds its maps from system_palette(), and each is filled once, on first use,
// then handed out as a pointer to shared static storage. The remaining functions keep no state
// here, so they can be called in any order.
const pattern B_SOLID_HIGH = {{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}};
// The rows alternate 10101010 and 01010101, so set bits shift by one pixel per row and form a
// checkerboard.
const pattern B_MIXED_COLORS = {
	{0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55}};
const pattern B_SOLID_LOW = {{0, 0, 0, 0, 0, 0, 0, 0}};

const rgb_color B_TRANSPARENT_COLOR = {0x77, 0x74, 0x77, 0x00};
const rgb_color B_TRANSPARENT_32_BIT = {0x77, 0x74, 0x77, 0x00};

const screen_id B_MAIN_SCREEN_ID = {0};


rgb_color
ui_color(color_which which)
{
	auto make = [](uint8 r, uint8 g, uint8 b) {
		rgb_color c = {r, g, b, 255};
		return c;
	};
	// There is no default case, so a value not listed falls out of the switch and gets the opaque
	// black below it.
	switch (which) {
		case B_PANEL_BACKGROUND_COLOR:
			return make(216, 216, 216);
		case B_MENU_BACKGROUND_COLOR:
			return make(216, 216, 216);
		case B_WINDOW_TAB_COLOR:
			return make(255, 203, 0);
		case B_KEYBOARD_NAVIGATION_COLOR:
			return make(0, 0, 229);
		case B_DESKTOP_COLOR:
			return make(51, 102, 152);
		case B_MENU_SELECTION_BACKGROUND_COLOR:
			return make(153, 153, 153);
		case B_MENU_ITEM_TEXT_COLOR:
		case B_MENU_SELECTED_ITEM_TEXT_COLOR:
		case B_MENU_SELECTED_BORDER_COLOR:
		case B_PANEL_TEXT_COLOR:
		case B_DOCUMENT_TEXT_COLOR:
		case B_CONTROL_TEXT_COLOR:
		case B_TOOL_TIP_TEXT_COLOR:
		case B_WINDOW_TEXT_COLOR:
			return make(0, 0, 0);
		case B_DOCUMENT_BACKGROUND_COLOR:
			return make(255, 255, 255);
		case B_CONTROL_BACKGROUND_COLOR:
			return make(245, 245, 245);
		case B_CONTROL_BORDER_COLOR:
			return make(172, 172, 172);
		case B_CONTROL_HIGHLIGHT_COLOR:
			return make(102, 152, 203);
		case B_NAVIGATION_PULSE_COLOR:
			return make(0, 0, 0);
		case B_SHINE_COLOR:
			return make(255, 255, 255);
		case B_SHADOW_COLOR:
			return make(0, 0, 0);
		case B_TOOL_TIP_BACKGROUND_COLOR:
			return make(255, 255, 216);
		case B_WINDOW_INACTIVE_TAB_COLOR:
			return make(232, 232, 232);
		case B_WINDOW_INACTIVE_TEXT_COLOR:
			return make(80, 80, 80);
		case B_SUCCESS_COLOR:
			return make(0, 255, 0);
		case B_FAILURE_COLOR:
			return make(255, 0, 0);
	}
	return make(0, 0, 0);
}


rgb_color
tint_color(rgb_color color, float tint)
{
	// Darkening scales towards black, lightening moves towards white; the
	// tint table's steps are calibrated on the panel grey 216.
	auto apply = [tint](uint8 value) -> uint8 {
		// At 1.0 the value is unchanged, at 2.0 it reaches black and at 0.0 white. For 216, a tint
		// of 1.5 gives 216 * 0.5 = 108, and 0.5 gives 216 + 39 * 0.5 = 235.5, which rounds to 236.
		float result;
		if (tint > 1.0f)
			result = value * (2.0f - tint);
		else
			result = value + (255 - value) * (1.0f - tint);
		// Tints above 2.0 or below 0.0 overshoot the byte range, and converting an out-of-range
		// float to uint8 is undefined, so clamp first.
		if (result < 0)
			result = 0;
		if (result > 255)
			result = 255;
		return (uint8)(result + 0.5f);
	};
	if (tint == 1.0f)
		return color;
	rgb_color result = {
		apply(color.red), apply(color.green), apply(color.blue), color.alpha};
	return result;
}


static rgb_color gSystemPalette[256];
// Each table needs its own flag: BuildSystemColors calls system_palette() while its own call_once
// is still running, and re-entering the same flag would deadlock.
static std::once_flag gSystemPaletteOnce;
static color_map gSystemColors;
static std::once_flag gSystemColorsOnce;


static void
BuildSystemPalette()
{
	// The 8-bit palette: 32 greys, ramps of blue, red and green in ten
	// steps each, a green, white, then a colour cube of six levels per
	// channel for the rest; 255 is the transparent magic colour.
	rgb_color* list = gSystemPalette;
	memset(gSystemPalette, 0, sizeof(gSystemPalette));
	int32 index = 0;
	auto add = [&](uint8 r, uint8 g, uint8 b) {
		// Slot 255 stays reserved. The greys, ramps and two single colours take 64 entries and the
		// cube offers 207 after its skips, so the last 16 cube colours are dropped here.
		if (index < 255)
			list[index++] = {r, g, b, 255};
	};
	for (int32 i = 0; i < 32; i++)
		add(i * 8, i * 8, i * 8);
	static const uint8 kBlue[10] = {
		255, 229, 204, 179, 154, 129, 105, 80, 55, 30};
	static const uint8 kRamp[10] = {
		255, 228, 203, 178, 153, 128, 105, 80, 55, 30};
	for (int32 i = 0; i < 10; i++)
		add(0, 0, kBlue[i]);
	for (int32 i = 0; i < 10; i++)
		add(kRamp[i], 0, 0);
	for (int32 i = 0; i < 10; i++)
		add(0, kRamp[i], 0);
	add(0, 152, 51);
	add(255, 255, 255);
	static const uint8 kLevels[6] = {255, 203, 152, 102, 51, 0};
	for (int32 r = 0; r < 6; r++) {
		for (int32 g = 0; g < 6; g++) {
			for (int32 b = 0; b < 6; b++) {
				uint8 red = kLevels[r];
				uint8 green = kLevels[g];
				uint8 blue = kLevels[b];
				// Greys and the pure ramps are there already.
				if (red == green && green == blue)
					continue;
				int32 nonZero = (red != 0) + (green != 0) + (blue != 0);
				// Only the full-strength primaries are skipped. Weaker ones such as (203, 0, 0)
				// are added although the red ramp has them too; searches that keep the first match
				// return the ramp's index.
				if (nonZero == 1 && (red == 255 || green == 255 || blue == 255))
					continue;
				add(red, green, blue);
			}
		}
	}
	while (index < 255)
		add(0, 0, 0);
	list[255] = B_TRANSPARENT_COLOR;
}


const rgb_color*
BPrivate::system_palette()
{
	std::call_once(gSystemPaletteOnce, BuildSystemPalette);
	return gSystemPalette;
}


static void
BuildSystemColors()
{
	color_map& map = gSystemColors;
	memset(&map, 0, sizeof(map));
	memcpy(map.color_list, BPrivate::system_palette(), sizeof(map.color_list));

	// For each entry, find the palette colour nearest to its RGB complement by squared distance.
	// Black at index 0 inverts to white, found at index 63.
	for (int32 i = 0; i < 256; i++) {
		rgb_color c = map.color_list[i];
		rgb_color inverse = {(uint8)(255 - c.red), (uint8)(255 - c.green),
			(uint8)(255 - c.blue), 255};
		map.inversion_map[i] = 0;
		int32 best = 1 << 30;
		// Stops before 255 so that the transparent entry is never chosen as a match.
		for (int32 j = 0; j < 255; j++) {
			rgb_color o = map.color_list[j];
			int32 dr = o.red - inverse.red;
			int32 dg = o.green - inverse.green;
			int32 db = o.blue - inverse.blue;
			int32 d = dr * dr + dg * dg + db * db;
			// Strictly less, so among equal distances the lowest index wins.
			if (d < best) {
				best = d;
				map.inversion_map[i] = j;
			}
		}
	}
	// index_map: 5 bits per channel (RGB15) to the nearest entry.
	for (int32 v = 0; v < 32768; v++) {
		// Widens 0..31 to 0..255 with integer division: 31 becomes 255 and 16 becomes 131.
		int32 r = ((v >> 10) & 31) * 255 / 31;
		int32 g = ((v >> 5) & 31) * 255 / 31;
		int32 b = (v & 31) * 255 / 31;
		int32 best = 1 << 30;
		uint8 bestIndex = 0;
		for (int32 j = 0; j < 255; j++) {
			rgb_color o = map.color_list[j];
			int32 dr = o.red - r;
			int32 dg = o.green - g;
			int32 db = o.blue - b;
			int32 d = dr * dr + dg * dg + db * db;
			if (d < best) {
				best = d;
				bestIndex = j;
				// Nothing can beat an exact match, and a later equal one would not replace it, so
				// the search can end early.
				if (d == 0)
					break;
			}
		}
		map.index_map[v] = bestIndex;
	}
}


const color_map*
system_colors()
{
	std::call_once(gSystemColorsOnce, BuildSystemColors);
	return &gSystemColors;
}


status_t
get_pixel_size_for(color_space space, size_t* pixelChunk, size_t* rowAlignment,
	size_t* pixelsPerChunk)
{
	size_t chunk = 0;
	size_t perChunk = 1;
	// An unsupported space returns before any output is written, so callers' variables keep their
	// old values on failure. Each output pointer may be NULL if that value is not wanted.
	switch (space) {
		case B_RGB32:
		case B_RGBA32:
		case B_RGB32_BIG:
		case B_RGBA32_BIG:
			chunk = 4;
			break;
		case B_RGB24:
		case B_RGB24_BIG:
			chunk = 3;
			break;
		case B_RGB16:
		case B_RGB15:
		case B_RGBA15:
		case B_RGB16_BIG:
		case B_RGB15_BIG:
		case B_RGBA15_BIG:
			chunk = 2;
			break;
		case B_CMAP8:
		case B_GRAY8:
			chunk = 1;
			break;
		case B_GRAY1:
			chunk = 1;
			// One byte holds eight one-bit pixels, so the chunk size here is not the size of a
			// pixel.
			perChunk = 8;
			break;
		default:
			return B_BAD_VALUE;
	}
	if (pixelChunk != NULL)
		*pixelChunk = chunk;
	if (rowAlignment != NULL)
		*rowAlignment = 4;
	if (pixelsPerChunk != NULL)
		*pixelsPerChunk = perChunk;
	return B_OK;
}


status_t
get_key_info(key_info* info)
{
	if (info == NULL)
		return B_BAD_VALUE;
	host::Host::Get()->GetKeyInfo(info);
	return B_OK;
}


uint32
modifiers()
{
	key_info info;
	host::Host::Get()->GetKeyInfo(&info);
	return info.modifiers;
}


status_t
beep()
{
	host::Host::Get()->Beep();
	return B_OK;
}


int32
count_workspaces()
{
	return 1;
}


int32
current_workspace()
{
	// Workspaces count from zero, so this is the only valid index while count_workspaces() returns
	// 1.
	return 0;
}
