/*
 * Draws the program's pictures: the About window's logo (324 x 79) and the
 * application icon at 32 x 32, 16 x 16 and the larger sizes desktops ask
 * for. The results are kept in resources/art; run this again only to change
 * them:  MakeArt resources/art
 */
#include <cairo.h>
#include <math.h>
#include <pango/pangocairo.h>
#include <stdio.h>
#include <string>


static void
SetColor(cairo_t* cr, int r, int g, int b, double a = 1.0)
{
	cairo_set_source_rgba(cr, r / 255.0, g / 255.0, b / 255.0, a);
}


// A kestrel hovering, wings spread: the outline is drawn in a box of
// 100 x 100 units and scaled to fit.
static void
BirdPath(cairo_t* cr)
{
	cairo_move_to(cr, 50, 38);
	// right wing, leading edge up and out, then the primaries
	cairo_curve_to(cr, 62, 26, 78, 18, 98, 14);
	cairo_curve_to(cr, 90, 22, 86, 26, 88, 30);
	cairo_curve_to(cr, 80, 32, 76, 36, 78, 40);
	cairo_curve_to(cr, 70, 42, 64, 44, 60, 50);
	// tail
	cairo_curve_to(cr, 58, 62, 60, 74, 62, 84);
	cairo_line_to(cr, 50, 80);
	cairo_line_to(cr, 38, 84);
	cairo_curve_to(cr, 40, 74, 42, 62, 40, 50);
	// left wing, mirrored
	cairo_curve_to(cr, 36, 44, 30, 42, 22, 40);
	cairo_curve_to(cr, 24, 36, 20, 32, 12, 30);
	cairo_curve_to(cr, 14, 26, 10, 22, 2, 14);
	cairo_curve_to(cr, 22, 18, 38, 26, 50, 38);
	cairo_close_path(cr);
	// head
	cairo_new_sub_path(cr);
	cairo_arc(cr, 50, 32, 6, 0, 2 * M_PI);
}


// Four workspace tiles in a row, the second one lit: what the replicant
// switches between.
static void
Tiles(cairo_t* cr, double x, double y, double w, double h, double gap)
{
	for (int i = 0; i < 4; i++) {
		double tx = x + i * (w + gap);
		if (i == 1)
			SetColor(cr, 255, 203, 0);
		else
			SetColor(cr, 51, 102, 152);
		cairo_rectangle(cr, tx, y, w, h);
		cairo_fill(cr);
		SetColor(cr, 0, 0, 0, 0.55);
		cairo_set_line_width(cr, 1);
		cairo_rectangle(cr, tx + 0.5, y + 0.5, w - 1, h - 1);
		cairo_stroke(cr);
	}
}


// Draws text with its top-left corner at (x, y), shrinking the font until
// the text fits into maxWidth pixels.
static void
Text(cairo_t* cr, const char* family, double pixels, const char* text, double x,
	double y, double maxWidth)
{
	PangoLayout* layout = pango_cairo_create_layout(cr);
	PangoFontDescription* desc = pango_font_description_from_string(family);
	pango_layout_set_text(layout, text, -1);
	for (;; pixels -= 0.5) {
		pango_font_description_set_absolute_size(desc, pixels * PANGO_SCALE);
		pango_layout_set_font_description(layout, desc);
		int w, h;
		pango_layout_get_pixel_size(layout, &w, &h);
		if (w <= maxWidth || pixels <= 6)
			break;
	}
	cairo_move_to(cr, x, y);
	pango_cairo_show_layout(cr, layout);
	pango_font_description_free(desc);
	g_object_unref(layout);
}


static bool
DrawLogo(const std::string& path)
{
	const int width = 324, height = 79;
	cairo_surface_t* s =
		cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
	cairo_t* cr = cairo_create(s);
	SetColor(cr, 255, 255, 255);
	cairo_paint(cr);

	// the bird on a yellow disc at the left
	SetColor(cr, 255, 203, 0);
	cairo_arc(cr, 39.5, 39.5, 34, 0, 2 * M_PI);
	cairo_fill(cr);
	SetColor(cr, 0, 0, 0, 0.35);
	cairo_set_line_width(cr, 1.5);
	cairo_arc(cr, 39.5, 39.5, 34, 0, 2 * M_PI);
	cairo_stroke(cr);
	cairo_save(cr);
	cairo_translate(cr, 9, 10);
	cairo_scale(cr, 0.61, 0.61);
	BirdPath(cr);
	SetColor(cr, 120, 58, 22);
	cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
	cairo_fill(cr);
	cairo_restore(cr);

	SetColor(cr, 34, 34, 34);
	Text(cr, "Noto Sans Bold", 30, "Kestrane", 84, 2, 160);
	SetColor(cr, 51, 102, 152);
	Text(cr, "Noto Sans", 13, "Switches workspaces from the Deskbar", 86, 43,
		230);
	Tiles(cr, 252, 15, 14, 10, 3);

	// a thin rule under the text
	SetColor(cr, 51, 102, 152);
	cairo_rectangle(cr, 86, 62, 228, 2);
	cairo_fill(cr);

	cairo_destroy(cr);
	bool ok =
		cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
	cairo_surface_destroy(s);
	return ok;
}


static bool
DrawIcon(const std::string& path, int size)
{
	cairo_surface_t* s =
		cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
	cairo_t* cr = cairo_create(s);
	cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
	cairo_paint(cr);
	cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
	cairo_scale(cr, size / 32.0, size / 32.0);

	// a workspace tile with a bird over it
	SetColor(cr, 51, 102, 152);
	cairo_rectangle(cr, 2, 8, 28, 20);
	cairo_fill(cr);
	SetColor(cr, 255, 203, 0);
	cairo_rectangle(cr, 2, 8, 28, 4);
	cairo_fill(cr);
	SetColor(cr, 0, 0, 0);
	cairo_set_line_width(cr, 1);
	cairo_rectangle(cr, 2.5, 8.5, 27, 19);
	cairo_stroke(cr);

	cairo_save(cr);
	cairo_translate(cr, 1, 2);
	cairo_scale(cr, 0.30, 0.30);
	BirdPath(cr);
	SetColor(cr, 120, 58, 22);
	cairo_fill_preserve(cr);
	SetColor(cr, 0, 0, 0);
	cairo_set_line_width(cr, 3);
	cairo_stroke(cr);
	cairo_restore(cr);

	cairo_destroy(cr);
	bool ok =
		cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
	cairo_surface_destroy(s);
	return ok;
}


int
main(int argc, char** argv)
{
	std::string dir = argc > 1 ? argv[1] : ".";
	bool ok = DrawLogo(dir + "/Logo.png");
	for (int size : {16, 32, 48, 64, 128})
		ok = DrawIcon(dir + "/icon-" + std::to_string(size) + ".png", size)
			&& ok;
	if (!ok)
		fprintf(stderr, "MakeArt: could not write the pictures\n");
	return ok ? 0 : 1;
}
