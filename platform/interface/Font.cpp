/*
 * BFont and the text engine. Sizes are pixels; measuring goes through one
 * pango context whose options never depend on the display.
 */
#include <Font.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <pango/pangocairo.h>

#include <String.h>

#include "host/Host.h"
#include "interface/FontEngine.h"
#include "support/CNumbers.h"

using BPrivate::FontEngine;

namespace {

// A Helvetica design for the plain and bold fonts: its line (about 1.2 em
// with the gap, an em without) fits the rows the layout gives a line of text,
// a box's title and a text field. Noto Sans and DejaVu Sans are a line of
// 1.36 em and more: they stand in only for a missing family, and for
// characters the first family lacks.
const char* kPlainFamily = "Nimbus Sans";
const char* kFixedFamily = "Noto Sans Mono";

// Each family a font may ask for by name, and what stands in for it where
// it is missing; the last of a chain is the one used when none is present.
struct FamilyChain {
	const char* family;
	const char* fallbacks[3];
};
const FamilyChain kChains[] = {
	{"Nimbus Sans", {"Noto Sans", "DejaVu Sans", NULL}},
	{"Noto Sans", {"DejaVu Sans", NULL, NULL}},
	{"Noto Sans Mono", {"DejaVu Sans Mono", NULL, NULL}},
};
// Caches are cleared when they grow past this many entries.
const size_t kCacheLimit = 8192;
// The coverage cache holds the texts a window shows, and is cleared when
// it grows past either limit (a text typed in a field is a new text at
// every key).
const size_t kCoverageLimit = 1024;
const size_t kCoverageBytes = 1 << 20;
// Larger texts (a long line, very large letters) are not kept.
const double kCoveragePixels = kCoverageBytes / 4;


struct Engine {
	std::mutex lock;
	PangoFontMap* map = nullptr;
	PangoContext* context = nullptr;
	PangoLayout* layout = nullptr;
	std::unordered_map<std::string, PangoFontDescription*> descriptions;
	std::unordered_map<std::string, float> widths;
	std::unordered_map<std::string, font_height> heights;
	std::unordered_map<std::string, BRect> inkBoxes;
	// Shaped texts for drawing: shaping is the dear part of drawing text.
	std::unordered_map<std::string, PangoLayout*> layouts;
	// Drawn texts, by text and the fractions of their origin.
	std::unordered_map<std::string,
		std::shared_ptr<const FontEngine::Coverage>>
		coverages;
	size_t coverageBytes = 0;
	// The family each chain resolves to, once asked.
	std::unordered_map<std::string, const char*> resolved;

	Engine()
	{
		map = pango_cairo_font_map_new();
		context = pango_font_map_create_context(map);
		cairo_font_options_t* options = cairo_font_options_create();
		cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
		cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
		cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
		pango_cairo_context_set_font_options(context, options);
		cairo_font_options_destroy(options);
		pango_context_set_round_glyph_positions(context, TRUE);
		pango_cairo_context_set_resolution(context, 96);
		layout = pango_layout_new(context);
		pango_layout_set_single_paragraph_mode(layout, TRUE);
		// Which families are present is asked only when a name is shown:
		// asking waits for fontconfig, which is still reading its
		// configuration in pango's thread while the program starts.
	}

	bool
	HasFamily(const char* name)
	{
		PangoFontFamily** families = nullptr;
		int count = 0;
		pango_font_map_list_families(map, &families, &count);
		bool found = false;
		for (int i = 0; i < count && !found; i++) {
			if (strcmp(pango_font_family_get_name(families[i]), name) == 0)
				found = true;
		}
		g_free(families);
		return found;
	}

	// Lock held.
	const char*
	Resolve(const char* family)
	{
		const FamilyChain* chain = NULL;
		for (const FamilyChain& candidate : kChains) {
			if (strcmp(candidate.family, family) == 0)
				chain = &candidate;
		}
		if (chain == NULL)
			return family;
		auto found = resolved.find(chain->family);
		if (found != resolved.end())
			return found->second;
		const char* result = chain->family;
		if (!HasFamily(chain->family)) {
			for (const char* fallback : chain->fallbacks) {
				if (fallback == NULL)
					break;
				result = fallback;
				if (HasFamily(fallback))
					break;
			}
		}
		resolved[chain->family] = result;
		return result;
	}

	// Lock held: the family list pango is given, the resolved family first,
	// so that a character it lacks comes from the next that has it.
	std::string
	FamilyList(const char* family)
	{
		std::string families = Resolve(family);
		bool mono = families.find("Mono") != std::string::npos;
		const char* tail[] = {"Noto Sans", "DejaVu Sans", "sans-serif"};
		const char* monoTail[] = {"DejaVu Sans Mono", "monospace"};
		auto add = [&](const char* name) {
			std::string item = std::string(",") + name;
			if (families != name && families.find(item) == std::string::npos)
				families += item;
		};
		if (mono) {
			for (const char* name : monoTail)
				add(name);
		} else {
			for (const char* name : tail)
				add(name);
		}
		return families;
	}

	// The family as asked for, the style, then the size's and spacing's
	// bytes: a tail of fixed length, so keys never run into each other.
	static std::string
	Key(const BFont& font)
	{
		const char* family = FontEngine::FamilyOf(font);
		const char* style = FontEngine::StyleOf(font);
		size_t familyLength = strlen(family);
		size_t styleLength = strlen(style);
		float size = font.Size();
		uint8 spacing = font.Spacing();
		std::string key;
		key.reserve(familyLength + styleLength + 2 + sizeof(size) + 1);
		key.append(family, familyLength).append(1, '|');
		key.append(style, styleLength).append(1, '|');
		key.append(reinterpret_cast<const char*>(&size), sizeof(size));
		key.append(1, (char)spacing);
		return key;
	}

	// Lock held.
	PangoFontDescription*
	Describe(const BFont& font, const std::string& key)
	{
		auto found = descriptions.find(key);
		if (found != descriptions.end())
			return found->second;

		const char* family = FontEngine::FamilyOf(font);
		const char* style = FontEngine::StyleOf(font);
		PangoFontDescription* description = pango_font_description_new();
		std::string families = FamilyList(family);
		pango_font_description_set_family(description, families.c_str());
		std::string styleName = style;
		if (styleName.find("Bold") != std::string::npos)
			pango_font_description_set_weight(description, PANGO_WEIGHT_BOLD);
		else
			pango_font_description_set_weight(description, PANGO_WEIGHT_NORMAL);
		if (styleName.find("Italic") != std::string::npos
			|| styleName.find("Oblique") != std::string::npos)
			pango_font_description_set_style(description, PANGO_STYLE_ITALIC);
		float size = font.Size();
		if (size < 1)
			size = 1;
		pango_font_description_set_absolute_size(
			description, size * PANGO_SCALE);
		descriptions[key] = description;
		return description;
	}

	// Lock held: a layout of its own for the text, kept for the next time.
	PangoLayout*
	CachedLayout(const BFont& font, const std::string& key,
		const std::string& textKey, const char* string, int32 length)
	{
		auto found = layouts.find(textKey);
		if (found != layouts.end())
			return found->second;
		if (layouts.size() > 1024) {
			for (auto& entry : layouts)
				g_object_unref(entry.second);
			layouts.clear();
		}
		PangoLayout* cached = pango_layout_new(context);
		pango_layout_set_single_paragraph_mode(cached, TRUE);
		pango_layout_set_font_description(cached, Describe(font, key));
		pango_layout_set_text(cached, string, length);
		layouts[textKey] = cached;
		return cached;
	}

	// Lock held: the shared layout set up for the text.
	PangoLayout*
	Prepare(const BFont& font, const std::string& key, const char* string,
		int32 length)
	{
		pango_layout_set_font_description(layout, Describe(font, key));
		pango_layout_set_text(layout, string, length);
		return layout;
	}
};


Engine&
TheEngine()
{
	static Engine* engine = new Engine;
	return *engine;
}


int32
LengthOf(const char* string, int32 length)
{
	if (string == NULL)
		return 0;
	// Not strlen: a piece of a long text is measured without reading the
	// rest of it.
	if (length < 0)
		return (int32)strlen(string);
	return (int32)strnlen(string, (size_t)length);
}

// The key of a text measured in a font: the font's key and the text.
std::string
TextKey(const std::string& fontKey, const char* string, int32 length)
{
	std::string key = fontKey;
	key.append(1, '\0');
	key.append(string, length);
	return key;
}


// Texts longer than this are measured and drawn a piece at a time. Pango
// shapes a text whole, holding some hundred bytes for each character
// while it does, and drawing a long line would shape all of it to show
// the few pieces in view. Shorter texts are shaped whole, as they always
// were.
const int32 kPieceBytes = 1024;


// A character that must stay with the one before it: a combining mark, a
// variation selector, a skin tone, or a joiner's partner.
bool
JoinsPrevious(gunichar c)
{
	return g_unichar_ismark(c) || c == 0x200d || (c >= 0xfe00 && c <= 0xfe0f)
		|| (c >= 0x1f3fb && c <= 0x1f3ff) || (c >= 0xe0020 && c <= 0xe007f);
}


// The end of the piece of string that begins at start: after the last
// space in its second half, else at the last character boundary that
// fits, never inside a character nor between a character and what joins
// it. The same text gives the same pieces, wherever it is measured from
// the same start.
int32
PieceEnd(const char* string, int32 start, int32 length)
{
	if (length - start <= kPieceBytes)
		return length;
	int32 limit = start + kPieceBytes;
	int32 half = start + kPieceBytes / 2;
	for (int32 i = limit; i > half; i--) {
		if (string[i - 1] == ' ')
			return i;
	}
	int32 end = limit;
	while (end > half) {
		while (end > half && ((uchar)string[end] & 0xc0) == 0x80)
			end--;
		gunichar next = g_utf8_get_char_validated(string + end, length - end);
		const char* before =
			g_utf8_find_prev_char(string + start, string + end);
		gunichar previous = before != NULL
			? g_utf8_get_char_validated(before, end - (int32)(before - string))
			: 0;
		bool valid = next != (gunichar)-1 && next != (gunichar)-2;
		if (!(valid && JoinsPrevious(next)) && previous != 0x200d)
			return end;
		end--;
	}
	// Nothing but joined characters: any boundary of bytes will do.
	end = limit;
	while (end > start + 1 && ((uchar)string[end] & 0xc0) == 0x80)
		end--;
	return end;
}


// Keeps a measurement; a cache that grew past its limit starts afresh.
template <typename Cache, typename Value>
void
Remember(Cache& cache, const std::string& key, const Value& value)
{
	if (cache.size() > kCacheLimit)
		cache.clear();
	cache[key] = value;
}

} // namespace


float
FontEngine::StringWidth(const BFont& font, const char* string, int32 length)
{
	length = LengthOf(string, length);
	if (length == 0)
		return 0;
	if (length > kPieceBytes) {
		// Summed as the pieces are drawn: a float sum of thousands of
		// pieces would drift from where they are drawn by whole pixels.
		double width = 0;
		for (int32 start = 0; start < length;) {
			int32 end = PieceEnd(string, start, length);
			width += StringWidth(font, string + start, end - start);
			start = end;
		}
		return (float)width;
	}
	Engine& engine = TheEngine();
	std::string key = Engine::Key(font);
	std::string textKey = TextKey(key, string, length);

	std::lock_guard<std::mutex> guard(engine.lock);
	auto found = engine.widths.find(textKey);
	if (found != engine.widths.end())
		return found->second;
	PangoLayout* layout = engine.Prepare(font, key, string, length);
	PangoRectangle logical;
	pango_layout_get_extents(layout, NULL, &logical);
	float width = (float)logical.width / PANGO_SCALE;
	Remember(engine.widths, textKey, width);
	return width;
}


void
FontEngine::GetHeight(const BFont& font, font_height* height)
{
	Engine& engine = TheEngine();
	std::string key = Engine::Key(font);
	std::lock_guard<std::mutex> guard(engine.lock);
	auto found = engine.heights.find(key);
	if (found != engine.heights.end()) {
		*height = found->second;
		return;
	}
	// The extents of the first font the description picks: what pango's
	// metrics report for text that font covers, without their shaping of a
	// sample text to estimate character widths.
	PangoFontDescription* description = engine.Describe(font, key);
	int ascent, descent, lineHeight;
	PangoFont* first = pango_context_load_font(engine.context, description);
	hb_font_t* shaper = first != NULL ? pango_font_get_hb_font(first) : NULL;
	if (shaper != NULL) {
		hb_font_extents_t extents;
		hb_font_get_extents_for_direction(shaper, HB_DIRECTION_LTR, &extents);
		ascent = extents.ascender;
		descent = -extents.descender;
		lineHeight = extents.ascender - extents.descender + extents.line_gap;
	} else {
		PangoFontMetrics* metrics =
			pango_context_get_metrics(engine.context, description, NULL);
		ascent = pango_font_metrics_get_ascent(metrics);
		descent = pango_font_metrics_get_descent(metrics);
		lineHeight = pango_font_metrics_get_height(metrics);
		pango_font_metrics_unref(metrics);
	}
	if (first != NULL)
		g_object_unref(first);
	font_height result;
	result.ascent = (float)ascent / PANGO_SCALE;
	result.descent = (float)descent / PANGO_SCALE;
	result.leading = (float)(lineHeight - ascent - descent) / PANGO_SCALE;
	if (result.leading < 0)
		result.leading = 0;
	Remember(engine.heights, key, result);
	*height = result;
}


BRect
FontEngine::InkBox(const BFont& font, const char* string, int32 length)
{
	length = LengthOf(string, length);
	if (length == 0)
		return BRect(0, 0, -1, -1);
	if (length > kPieceBytes) {
		// Each piece's ink where the piece is drawn, widened to whole
		// pixels as they are.
		BRect box(0, 0, -1, -1);
		double x = 0;
		for (int32 start = 0; start < length;) {
			int32 end = PieceEnd(string, start, length);
			BRect piece = InkBox(font, string + start, end - start);
			if (piece.IsValid()) {
				piece.left = (float)floor(piece.left + x);
				piece.right = (float)ceil(piece.right + x);
				box = box.IsValid() ? (box | piece) : piece;
			}
			x += StringWidth(font, string + start, end - start);
			start = end;
		}
		return box;
	}
	Engine& engine = TheEngine();
	std::string key = Engine::Key(font);
	std::string textKey = TextKey(key, string, length);

	std::lock_guard<std::mutex> guard(engine.lock);
	auto found = engine.inkBoxes.find(textKey);
	if (found != engine.inkBoxes.end())
		return found->second;
	// The text's own layout: its ink is asked for on the way to drawing
	// it, which then needs no shaping of its own.
	PangoLayout* layout =
		engine.CachedLayout(font, key, textKey, string, length);
	PangoRectangle ink;
	pango_layout_get_extents(layout, &ink, NULL);
	double baseline = (double)pango_layout_get_baseline(layout) / PANGO_SCALE;
	BRect box;
	if (ink.width <= 0 || ink.height <= 0) {
		// Spaces only: no ink.
		box = BRect(0, 0, -1, -1);
	} else {
		double left = (double)ink.x / PANGO_SCALE;
		double top = (double)ink.y / PANGO_SCALE - baseline;
		double right = (double)(ink.x + ink.width) / PANGO_SCALE;
		double bottom = (double)(ink.y + ink.height) / PANGO_SCALE - baseline;
		// The pixels the ink touches, inclusive.
		box = BRect(floor(left), floor(top), ceil(right) - 1, ceil(bottom) - 1);
	}
	Remember(engine.inkBoxes, textKey, box);
	return box;
}


float
FontEngine::Draw(cairo_t* cr, const BFont& font, const char* string,
	int32 length, double x, double y)
{
	length = LengthOf(string, length);
	if (length == 0)
		return 0;
	if (length > kPieceBytes) {
		// Only the pieces that reach into the clip are shaped and drawn; a
		// margin of a few ems takes in glyphs that lean past their advance.
		double left, top, right, bottom;
		cairo_clip_extents(cr, &left, &top, &right, &bottom);
		double margin = 4.0 * (font.Size() > 1 ? font.Size() : 1);
		double pen = x;
		for (int32 start = 0; start < length;) {
			int32 end = PieceEnd(string, start, length);
			float width = StringWidth(font, string + start, end - start);
			if (pen + width + margin >= left && pen - margin <= right)
				Draw(cr, font, string + start, end - start, pen, y);
			pen += width;
			start = end;
		}
		return (float)(pen - x);
	}
	Engine& engine = TheEngine();
	std::string key = Engine::Key(font);
	std::string textKey = TextKey(key, string, length);
	std::lock_guard<std::mutex> guard(engine.lock);
	PangoLayout* layout =
		engine.CachedLayout(font, key, textKey, string, length);
	double baseline = (double)pango_layout_get_baseline(layout) / PANGO_SCALE;
	PangoRectangle logical;
	pango_layout_get_extents(layout, NULL, &logical);
	cairo_move_to(cr, x, y - baseline);
	pango_cairo_show_layout(cr, layout);
	cairo_new_path(cr);
	return (float)logical.width / PANGO_SCALE;
}


std::shared_ptr<const FontEngine::Coverage>
FontEngine::CoverageOf(const BFont& font, const char* string, int32 length,
	double x, double y)
{
	length = LengthOf(string, length);
	// A long text is drawn a piece at a time, only where it is seen.
	if (length == 0 || length > kPieceBytes)
		return nullptr;
	BRect ink = InkBox(font, string, length);
	if (!ink.IsValid()
		|| (double)(ink.IntegerWidth() + 4) * (ink.IntegerHeight() + 4)
			> kCoveragePixels)
		return nullptr;
	double fractionX = x - floor(x);
	double fractionY = y - floor(y);
	Engine& engine = TheEngine();
	std::string coverageKey = TextKey(Engine::Key(font), string, length);
	coverageKey.append(
		reinterpret_cast<const char*>(&fractionX), sizeof(fractionX));
	coverageKey.append(
		reinterpret_cast<const char*>(&fractionY), sizeof(fractionY));
	{
		std::lock_guard<std::mutex> guard(engine.lock);
		auto found = engine.coverages.find(coverageKey);
		if (found != engine.coverages.end())
			return found->second;
	}

	auto coverage = std::make_shared<Coverage>();
	coverage->left = (int)floor(fractionX + ink.left) - 1;
	coverage->top = (int)floor(fractionY + ink.top) - 1;
	coverage->width = ink.IntegerWidth() + 4;
	coverage->height = ink.IntegerHeight() + 4;
	cairo_surface_t* surface = cairo_image_surface_create(
		CAIRO_FORMAT_A8, coverage->width, coverage->height);
	if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
		cairo_surface_destroy(surface);
		return nullptr;
	}
	cairo_t* cr = cairo_create(surface);
	cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
	cairo_set_source_rgba(cr, 0, 0, 0, 1);
	coverage->advance = Draw(cr, font, string, length,
		fractionX - coverage->left, fractionY - coverage->top);
	cairo_destroy(cr);
	cairo_surface_flush(surface);
	coverage->stride = coverage->width;
	coverage->pixels.resize((size_t)coverage->stride * coverage->height);
	const uint8* from = cairo_image_surface_get_data(surface);
	int fromStride = cairo_image_surface_get_stride(surface);
	for (int row = 0; row < coverage->height; row++) {
		memcpy(coverage->pixels.data() + (size_t)row * coverage->stride,
			from + (size_t)row * fromStride, coverage->width);
	}
	cairo_surface_destroy(surface);

	std::lock_guard<std::mutex> guard(engine.lock);
	auto found = engine.coverages.find(coverageKey);
	if (found != engine.coverages.end())
		return found->second;
	size_t bytes = coverage->pixels.size() + coverageKey.size();
	if (engine.coverages.size() >= kCoverageLimit
		|| engine.coverageBytes + bytes > kCoverageBytes) {
		engine.coverages.clear();
		engine.coverageBytes = 0;
	}
	engine.coverages[coverageKey] = coverage;
	engine.coverageBytes += bytes;
	return coverage;
}


const char*
FontEngine::ResolvedFamily(const char* family)
{
	Engine& engine = TheEngine();
	std::lock_guard<std::mutex> guard(engine.lock);
	return engine.Resolve(family);
}


// gcc says which sanitizer a build uses with __SANITIZE_*__, clang with
// __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define KS_ADDRESS_SANITIZER 1
#endif
#if defined(__SANITIZE_THREAD__)
#define KS_THREAD_SANITIZER 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KS_ADDRESS_SANITIZER 1
#endif
#if __has_feature(thread_sanitizer)
#define KS_THREAD_SANITIZER 1
#endif
#endif

#if defined(KS_ADDRESS_SANITIZER)
// fontconfig keeps its caches behind offset-encoded pointers that the leak
// checker cannot follow; they live as long as the process's font map.
extern "C" const char*
__lsan_default_suppressions()
{
	return "leak:libfontconfig.so\n";
}
#endif

#if defined(KS_THREAD_SANITIZER)
// pango prepares fontconfig in a thread of its own and waits for it with
// glib's futex locks, and cairo recycles its objects through lock-free
// pools: the race checker sees neither, only the calls these libraries
// make into the C library. Those calls are overlooked, and nothing else:
// code of ours that the libraries call back, and every access of ours to
// their objects or to a buffer's pixels, is still checked.
extern "C" const char*
__tsan_default_suppressions()
{
	return "called_from_lib:libfontconfig.so\n"
		   "called_from_lib:libglib-2.0.so\n"
		   "called_from_lib:libgobject-2.0.so\n"
		   "called_from_lib:libgio-2.0.so\n"
		   "called_from_lib:libgdk-3.so\n"
		   "called_from_lib:libgtk-3.so\n"
		   "called_from_lib:libX11.so\n"
		   "called_from_lib:libcairo.so\n"
		   "called_from_lib:libpixman-1.so\n"
		   "called_from_lib:libpango-1.0.so\n"
		   "called_from_lib:libpangocairo-1.0.so\n"
		   "called_from_lib:libpangoft2-1.0.so\n"
		   "called_from_lib:libharfbuzz.so\n"
		   "called_from_lib:libfreetype.so\n";
}
#endif


// #pragma mark - BFont


static BFont gPlainFont;
static BFont gBoldFont;
static BFont gFixedFont;

namespace {

struct SystemFonts {
	SystemFonts()
	{
		// The names as asked for; GetFamilyAndStyle tells the one used.
		gPlainFont.SetFamilyAndStyle(kPlainFamily, "Regular");
		gPlainFont.SetSize(12);
		gBoldFont.SetFamilyAndStyle(kPlainFamily, "Bold");
		gBoldFont.SetSize(12);
		gFixedFont.SetFamilyAndStyle(kFixedFamily, "Regular");
		gFixedFont.SetSize(12);
		gFixedFont.SetSpacing(B_FIXED_SPACING);
	}

	// Loads the system fonts and renders their common glyphs into the
	// text engine's caches, while the program's start opens the display:
	// the first window then measures and draws with fonts that are ready.
	static void
	WarmUp()
	{
		static const char kSample[] =
			" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ"
			"[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
		const BFont* fonts[] = {&gPlainFont, &gBoldFont};
		font_height height;
		for (const BFont* font : fonts)
			FontEngine::GetHeight(*font, &height);

		// Shaped under the engine's lock, rendered outside it (cairo's
		// fonts are safe to share), so that the program's own measuring
		// never waits for the rendering.
		struct Run {
			cairo_scaled_font_t* font;
			std::vector<cairo_glyph_t> glyphs;
		};
		std::vector<Run> runs;
		{
			Engine& engine = TheEngine();
			std::lock_guard<std::mutex> guard(engine.lock);
			for (const BFont* font : fonts) {
				PangoLayout* layout = engine.Prepare(
					*font, Engine::Key(*font), kSample, strlen(kSample));
				PangoLayoutLine* line =
					pango_layout_get_line_readonly(layout, 0);
				for (GSList* item = line != NULL ? line->runs : NULL;
					 item != NULL; item = item->next) {
					PangoGlyphItem* run = (PangoGlyphItem*)item->data;
					cairo_scaled_font_t* scaled =
						pango_cairo_font_get_scaled_font(
							PANGO_CAIRO_FONT(run->item->analysis.font));
					if (scaled == NULL)
						continue;
					Run glyphRun = {cairo_scaled_font_reference(scaled), {}};
					double x = 0;
					for (int i = 0; i < run->glyphs->num_glyphs; i++) {
						const PangoGlyphInfo& glyph = run->glyphs->glyphs[i];
						if ((glyph.glyph & PANGO_GLYPH_UNKNOWN_FLAG) == 0
							&& glyph.glyph != PANGO_GLYPH_EMPTY)
							glyphRun.glyphs.push_back({glyph.glyph, x, 20});
						x += (double)glyph.geometry.width / PANGO_SCALE;
					}
					runs.push_back(std::move(glyphRun));
				}
			}
		}
		cairo_surface_t* surface =
			cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1024, 40);
		cairo_t* cr = cairo_create(surface);
		for (Run& run : runs) {
			cairo_set_scaled_font(cr, run.font);
			cairo_show_glyphs(cr, run.glyphs.data(), (int)run.glyphs.size());
			cairo_scaled_font_destroy(run.font);
		}
		cairo_destroy(cr);
		cairo_surface_destroy(surface);
	}
} gSystemFonts;

} // namespace


void
FontEngine::Start()
{
	// Making the font map sets pango reading fontconfig's configuration in
	// a thread of its own.
	TheEngine();
	// A program given a display is about to show text.
	if (host::Host::WantsDisplay())
		std::thread(SystemFonts::WarmUp).detach();
}


const BFont* be_plain_font = &gPlainFont;
const BFont* be_bold_font = &gBoldFont;
const BFont* be_fixed_font = &gFixedFont;


BFont::BFont()
	: size(12),
	  shear(90),
	  rotation(0),
	  flags(0),
	  face(B_REGULAR_FACE),
	  spacing(B_CHAR_SPACING),
	  encoding(B_UNICODE_UTF8)
{
	// A new font is the plain font once that exists.
	if (this != &gPlainFont && this != &gBoldFont && this != &gFixedFont
		&& gPlainFont.family[0] != '\0') {
		*this = gPlainFont;
		return;
	}
	strcpy(family, kPlainFamily);
	strcpy(style, "Regular");
}


BFont::BFont(const BFont& font)
{
	*this = font;
}


BFont::BFont(const BFont* font)
	: BFont()
{
	if (font != NULL)
		*this = *font;
}


BFont&
BFont::operator=(const BFont& font)
{
	if (this == &font)
		return *this;
	memcpy(family, font.family, sizeof(family));
	memcpy(style, font.style, sizeof(style));
	size = font.size;
	shear = font.shear;
	rotation = font.rotation;
	flags = font.flags;
	face = font.face;
	spacing = font.spacing;
	encoding = font.encoding;
	return *this;
}


bool
BFont::operator==(const BFont& font) const
{
	return strcmp(family, font.family) == 0 && strcmp(style, font.style) == 0
		&& size == font.size && shear == font.shear && rotation == font.rotation
		&& flags == font.flags && face == font.face && spacing == font.spacing
		&& encoding == font.encoding;
}


bool
BFont::operator!=(const BFont& font) const
{
	return !(*this == font);
}


static uint16
FaceForStyle(const char* style)
{
	uint16 result = 0;
	if (strstr(style, "Bold") != NULL)
		result |= B_BOLD_FACE;
	if (strstr(style, "Italic") != NULL || strstr(style, "Oblique") != NULL)
		result |= B_ITALIC_FACE;
	return result == 0 ? (uint16)B_REGULAR_FACE : result;
}


status_t
BFont::SetFamilyAndStyle(const font_family newFamily, const font_style newStyle)
{
	if (newFamily != NULL) {
		strncpy(family, newFamily, B_FONT_FAMILY_LENGTH);
		family[B_FONT_FAMILY_LENGTH] = '\0';
	}
	if (newStyle != NULL) {
		strncpy(style, newStyle, B_FONT_STYLE_LENGTH);
		style[B_FONT_STYLE_LENGTH] = '\0';
	}
	face = FaceForStyle(style);
	return B_OK;
}


status_t
BFont::SetFamilyAndFace(const font_family newFamily, uint16 newFace)
{
	if (newFamily != NULL)
		SetFamilyAndStyle(newFamily, NULL);
	SetFace(newFace);
	return B_OK;
}


void
BFont::GetFamilyAndStyle(font_family* familyOut, font_style* styleOut) const
{
	if (familyOut != NULL) {
		// The family that draws: a missing one reports its fallback.
		strncpy(*familyOut, FontEngine::ResolvedFamily(family),
			B_FONT_FAMILY_LENGTH);
		(*familyOut)[B_FONT_FAMILY_LENGTH] = '\0';
	}
	if (styleOut != NULL)
		memcpy(*styleOut, style, sizeof(style));
}


void
BFont::SetSize(float newSize)
{
	if (newSize <= 0)
		newSize = 1;
	size = newSize;
}


float
BFont::Size() const
{
	return size;
}


void
BFont::SetShear(float newShear)
{
	shear = newShear;
}


float
BFont::Shear() const
{
	return shear;
}


void
BFont::SetRotation(float newRotation)
{
	rotation = newRotation;
}


float
BFont::Rotation() const
{
	return rotation;
}


void
BFont::SetSpacing(uint8 newSpacing)
{
	spacing = newSpacing;
}


uint8
BFont::Spacing() const
{
	return spacing;
}


void
BFont::SetEncoding(uint8 newEncoding)
{
	encoding = newEncoding;
}


uint8
BFont::Encoding() const
{
	return encoding;
}


void
BFont::SetFace(uint16 newFace)
{
	bool bold = (newFace & B_BOLD_FACE) != 0;
	bool italic = (newFace & B_ITALIC_FACE) != 0;
	const char* name = "Regular";
	if (bold && italic)
		name = "Bold Italic";
	else if (bold)
		name = "Bold";
	else if (italic)
		name = "Italic";
	strcpy(style, name);
	face = newFace == 0 ? (uint16)B_REGULAR_FACE : newFace;
}


uint16
BFont::Face() const
{
	return face;
}


void
BFont::SetFlags(uint32 newFlags)
{
	flags = newFlags;
}


uint32
BFont::Flags() const
{
	return flags;
}


font_direction
BFont::Direction() const
{
	return B_FONT_LEFT_TO_RIGHT;
}


bool
BFont::IsFixed() const
{
	return spacing == B_FIXED_SPACING || strstr(family, "Mono") != NULL;
}


float
BFont::StringWidth(const char* string) const
{
	return FontEngine::StringWidth(*this, string, -1);
}


float
BFont::StringWidth(const char* string, int32 length) const
{
	return FontEngine::StringWidth(*this, string, length);
}


void
BFont::GetStringWidths(const char* stringArray[], const int32 lengthArray[],
	int32 numStrings, float widthArray[]) const
{
	for (int32 i = 0; i < numStrings; i++) {
		widthArray[i] = FontEngine::StringWidth(
			*this, stringArray[i], lengthArray != NULL ? lengthArray[i] : -1);
	}
}


void
BFont::GetHeight(font_height* height) const
{
	if (height != NULL)
		FontEngine::GetHeight(*this, height);
}


void
BFont::GetBoundingBoxesForStrings(const char* stringArray[], int32 numStrings,
	font_metric_mode, escapement_delta deltas[], BRect boxArray[]) const
{
	// Both metric modes give the screen's boxes: there is no separate
	// printing resolution.
	for (int32 i = 0; i < numStrings; i++) {
		BRect box = FontEngine::InkBox(*this, stringArray[i], -1);
		if (deltas != NULL && box.IsValid()) {
			// Spacing widens the run after its first character.
			const char* s = stringArray[i];
			float extra = 0;
			bool first = true;
			for (; *s != '\0'; s++) {
				if ((*s & 0xc0) == 0x80)
					continue;
				if (!first)
					extra += *s == ' ' ? deltas[i].space : deltas[i].nonspace;
				first = false;
			}
			box.right += extra;
		}
		boxArray[i] = box;
	}
}


static int32
NextChar(const char* s, int32 offset, int32 length)
{
	offset++;
	while (offset < length && (s[offset] & 0xc0) == 0x80)
		offset++;
	return offset;
}


static int32
PreviousChar(const char* s, int32 offset)
{
	offset--;
	while (offset > 0 && (s[offset] & 0xc0) == 0x80)
		offset--;
	return offset;
}


static std::string
Truncate(const BFont& font, const char* text, uint32 mode, float width)
{
	int32 length = (int32)strlen(text);
	if (font.StringWidth(text, length) <= width)
		return text;
	static const char* kEllipsis = "\xe2\x80\xa6";
	std::string full(text, length);
	if (mode == B_TRUNCATE_BEGINNING) {
		int32 start = 0;
		while (start < length) {
			start = NextChar(text, start, length);
			std::string candidate = kEllipsis + full.substr(start);
			if (font.StringWidth(candidate.c_str()) <= width)
				return candidate;
		}
		return "";
	}
	if (mode == B_TRUNCATE_MIDDLE || mode == B_TRUNCATE_SMART) {
		int32 head = length / 2;
		int32 tail = length / 2;
		while ((head > 0 || tail < length)) {
			if (head > 0)
				head = PreviousChar(text, head);
			if (tail < length)
				tail = NextChar(text, tail, length);
			while (head > 0 && (text[head] & 0xc0) == 0x80)
				head--;
			std::string candidate =
				full.substr(0, head) + kEllipsis + full.substr(tail);
			if (font.StringWidth(candidate.c_str()) <= width)
				return candidate;
		}
		return "";
	}
	int32 end = length;
	while (end > 0) {
		end = PreviousChar(text, end);
		std::string candidate = full.substr(0, end) + kEllipsis;
		if (font.StringWidth(candidate.c_str()) <= width)
			return candidate;
	}
	return "";
}


void
BFont::TruncateString(BString* inOut, uint32 mode, float width) const
{
	if (inOut == NULL)
		return;
	std::string result = Truncate(*this, inOut->String(), mode, width);
	inOut->SetTo(result.c_str());
}


void
BFont::GetTruncatedStrings(const char* stringArray[], int32 numStrings,
	uint32 mode, float width, char* resultArray[]) const
{
	// Each result buffer must hold the string plus three bytes.
	for (int32 i = 0; i < numStrings; i++) {
		std::string result = Truncate(*this, stringArray[i], mode, width);
		strcpy(resultArray[i], result.c_str());
	}
}


void
BFont::PrintToStream() const
{
	BPrivate::ScopedCNumbers numbers;
	printf("BFont(%s %s %.1f)\n", family, style, size);
}


int32
count_font_families()
{
	return 2;
}


status_t
get_font_family(int32 index, font_family* name, uint32* flags)
{
	if (name == NULL || index < 0 || index > 1)
		return B_BAD_VALUE;
	const char* family =
		FontEngine::ResolvedFamily(index == 0 ? kPlainFamily : kFixedFamily);
	strncpy(*name, family, B_FONT_FAMILY_LENGTH);
	(*name)[B_FONT_FAMILY_LENGTH] = '\0';
	if (flags != NULL)
		*flags = index == 1 ? 1 : 0;
	return B_OK;
}
