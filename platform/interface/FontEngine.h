/*
 * The process-wide text engine behind BFont and DrawString: one pango font
 * map and context with fixed options (no metric hinting, no hint style,
 * grey antialiasing, rounded glyph positions, absolute pixel sizes), so
 * that a text measures the same on every host. One lock guards all pango
 * state; measurements are cached.
 */
#ifndef INTERFACE_FONT_ENGINE_H
#define INTERFACE_FONT_ENGINE_H

#include <cairo.h>

#include <Font.h>
#include <Rect.h>

namespace BPrivate {

struct FontEngine {
	// The application starts: the font map is made, so that fontconfig
	// reads its configuration in pango's thread from now on, and with a
	// display the system fonts are readied in a thread of their own. Not
	// before: those threads read the environment, which a program may still
	// be changing before it makes its application object.
	static void Start();

	static float StringWidth(
		const BFont& font, const char* string, int32 length);
	static void GetHeight(const BFont& font, font_height* height);
	// The inclusive pixel box of the ink, relative to the baseline origin.
	static BRect InkBox(const BFont& font, const char* string, int32 length);
	// Draws the string with its baseline origin at (x, y) in cr's current
	// source and operator; returns the advance.
	static float Draw(cairo_t* cr, const BFont& font, const char* string,
		int32 length, double x, double y);
	// The family actually used for a family name ("Nimbus Sans" falls back
	// to "Noto Sans", then "DejaVu Sans", where it is missing).
	static const char* ResolvedFamily(const char* family);

	// The family and style as set on the font, unresolved.
	static const char*
	FamilyOf(const BFont& font)
	{
		return font.family;
	}
	static const char*
	StyleOf(const BFont& font)
	{
		return font.style;
	}
};

} // namespace BPrivate

#endif // INTERFACE_FONT_ENGINE_H
