/*
 * The build's resource tool.
 *
 *   ResourceTool embed ART_DIR OUT.cpp
 *       writes a source file that compiles the program's pictures into the
 *       executable: "Logo" (324 x 79, B_RGB32) for the About window and the
 *       large and mini icons (32 x 32 and 16 x 16, B_CMAP8 in the system
 *       palette), registered by name when the program starts, and the
 *       icons of the bookmark and person file types, drawn here.
 *   ResourceTool stamp EXECUTABLE ART_DIR
 *       puts the application's attributes on the built executable, as the
 *       platform's own tools do: signature, file type, flags, version,
 *       supported types and the two icons.
 */
#include <cairo.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include <GraphicsDefs.h>
#include <Message.h>
#include <Node.h>
#include <TypeConstants.h>

static const char* kSignature = "application/x-vnd.orvik.kestranesettings";
static const char* kFileType = "application/x-vnd.Be-elfexecutable";
// B_EXCLUSIVE_LAUNCH
static const uint32 kAppFlags = 0x2;


struct Image {
	int width = 0;
	int height = 0;
	// B, G, R, A per pixel (cairo's byte order on little-endian hosts), not
	// premultiplied.
	std::vector<uint8> bgra;
};


static bool
ReadPNG(const std::string& path, Image* image)
{
	cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
	if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
		fprintf(stderr, "ResourceTool: cannot read %s\n", path.c_str());
		cairo_surface_destroy(s);
		return false;
	}
	cairo_surface_flush(s);
	image->width = cairo_image_surface_get_width(s);
	image->height = cairo_image_surface_get_height(s);
	int stride = cairo_image_surface_get_stride(s);
	bool alpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
	const uint8* data = cairo_image_surface_get_data(s);
	image->bgra.resize(image->width * image->height * 4);
	for (int y = 0; y < image->height; y++) {
		for (int x = 0; x < image->width; x++) {
			const uint8* in = data + y * stride + x * 4;
			uint8* out = &image->bgra[(y * image->width + x) * 4];
			uint8 a = alpha ? in[3] : 255;
			for (int c = 0; c < 3; c++)
				out[c] = a == 0 ? 0 : (uint8)(in[c] * 255 / a);
			out[3] = a;
		}
	}
	cairo_surface_destroy(s);
	return true;
}


// 8-bit icon in the system palette; pixels less than half opaque become
// the transparent index.
static std::vector<uint8>
ToColorMap(const Image& image)
{
	const color_map* map = system_colors();
	std::vector<uint8> out(image.width * image.height);
	for (int i = 0; i < image.width * image.height; i++) {
		const uint8* p = &image.bgra[i * 4];
		if (p[3] < 128) {
			out[i] = B_TRANSPARENT_MAGIC_CMAP8;
			continue;
		}
		out[i] = map->index_map[((p[2] >> 3) << 10) | ((p[1] >> 3) << 5)
			| (p[0] >> 3)];
	}
	return out;
}


static void
WriteArray(FILE* f, const char* name, const std::vector<uint8>& bytes)
{
	fprintf(f, "static const unsigned char %s[%zu] = {", name, bytes.size());
	for (size_t i = 0; i < bytes.size(); i++)
		fprintf(f, "%s%u,", i % 24 == 0 ? "\n\t" : "", bytes[i]);
	fprintf(f, "\n};\n\n");
}


// The icons of the two file types a link's drag makes, for desktops whose
// icon theme has none: a page with a blue link for a bookmark, a head and
// shoulders for a person. Drawn at the size asked for.
static Image
DrawTypeIcon(bool person, int size)
{
	cairo_surface_t* s =
		cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
	cairo_t* cr = cairo_create(s);
	cairo_scale(cr, size / 32.0, size / 32.0);
	cairo_set_line_width(cr, 1.5);
	if (person) {
		cairo_arc(cr, 16, 10, 6.5, 0, 2 * M_PI);
		cairo_set_source_rgb(cr, 0.95, 0.8, 0.55);
		cairo_fill_preserve(cr);
		cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
		cairo_stroke(cr);
		cairo_move_to(cr, 3, 30);
		cairo_curve_to(cr, 3, 20, 9, 18, 16, 18);
		cairo_curve_to(cr, 23, 18, 29, 20, 29, 30);
		cairo_close_path(cr);
		cairo_set_source_rgb(cr, 0.25, 0.4, 0.7);
		cairo_fill_preserve(cr);
		cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
		cairo_stroke(cr);
	} else {
		cairo_move_to(cr, 5, 2);
		cairo_line_to(cr, 21, 2);
		cairo_line_to(cr, 27, 8);
		cairo_line_to(cr, 27, 30);
		cairo_line_to(cr, 5, 30);
		cairo_close_path(cr);
		cairo_set_source_rgb(cr, 1, 1, 1);
		cairo_fill_preserve(cr);
		cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
		cairo_stroke(cr);
		cairo_set_source_rgb(cr, 0.1, 0.3, 0.9);
		for (int line = 0; line < 3; line++) {
			cairo_rectangle(cr, 9, 12 + line * 5, line == 2 ? 9 : 14, 2);
			cairo_fill(cr);
		}
	}
	cairo_destroy(cr);
	cairo_surface_flush(s);
	Image image;
	image.width = size;
	image.height = size;
	image.bgra.resize(size * size * 4);
	int stride = cairo_image_surface_get_stride(s);
	const uint8* data = cairo_image_surface_get_data(s);
	for (int y = 0; y < size; y++) {
		for (int x = 0; x < size; x++) {
			const uint8* in = data + y * stride + x * 4;
			uint8* out = &image.bgra[(y * size + x) * 4];
			uint8 a = in[3];
			for (int c = 0; c < 3; c++)
				out[c] = a == 0 ? 0 : (uint8)(in[c] * 255 / a);
			out[3] = a;
		}
	}
	cairo_surface_destroy(s);
	return image;
}


static int
Embed(const std::string& art, const char* outPath)
{
	Image logo, large, mini;
	if (!ReadPNG(art + "/Logo.png", &logo)
		|| !ReadPNG(art + "/icon-32.png", &large)
		|| !ReadPNG(art + "/icon-16.png", &mini))
		return 1;

	// B_RGB32: B, G, R and an unused byte per pixel.
	std::vector<uint8> logoBits(logo.bgra);
	for (size_t i = 3; i < logoBits.size(); i += 4)
		logoBits[i] = 255;

	FILE* f = fopen(outPath, "w");
	if (f == NULL)
		return 1;
	fprintf(f,
		"// Made by ResourceTool from resources/art; do not edit.\n"
		"#include <TypeConstants.h>\n\n"
		"#include \"interface/ResourceRegistry.h\"\n\n");
	WriteArray(f, "kLogo", logoBits);
	WriteArray(f, "kLargeIcon", ToColorMap(large));
	WriteArray(f, "kMiniIcon", ToColorMap(mini));
	WriteArray(f, "kBookmarkLarge", ToColorMap(DrawTypeIcon(false, 32)));
	WriteArray(f, "kBookmarkMini", ToColorMap(DrawTypeIcon(false, 16)));
	WriteArray(f, "kPersonLarge", ToColorMap(DrawTypeIcon(true, 32)));
	WriteArray(f, "kPersonMini", ToColorMap(DrawTypeIcon(true, 16)));
	fprintf(f,
		"namespace {\n"
		"struct Registration {\n"
		"\tRegistration()\n"
		"\t{\n"
		"\t\tusing BPrivate::ResourceRegistry;\n"
		"\t\tResourceRegistry::Add({\"Logo\", %d, %d, B_RGB32, kLogo,\n"
		"\t\t\tsizeof(kLogo)});\n"
		"\t\tResourceRegistry::AddData(B_LARGE_ICON_TYPE, "
		"\"BEOS:L:STD_ICON\",\n"
		"\t\t\tkLargeIcon, sizeof(kLargeIcon));\n"
		"\t\tResourceRegistry::AddData(B_MINI_ICON_TYPE, \"BEOS:M:STD_ICON\",\n"
		"\t\t\tkMiniIcon, sizeof(kMiniIcon));\n"
		"\t\tResourceRegistry::AddData(B_LARGE_ICON_TYPE,\n"
		"\t\t\t\"BEOS:L:application/x-vnd.Be-bookmark\", kBookmarkLarge,\n"
		"\t\t\tsizeof(kBookmarkLarge));\n"
		"\t\tResourceRegistry::AddData(B_MINI_ICON_TYPE,\n"
		"\t\t\t\"BEOS:M:application/x-vnd.Be-bookmark\", kBookmarkMini,\n"
		"\t\t\tsizeof(kBookmarkMini));\n"
		"\t\tResourceRegistry::AddData(B_LARGE_ICON_TYPE,\n"
		"\t\t\t\"BEOS:L:application/x-person\", kPersonLarge,\n"
		"\t\t\tsizeof(kPersonLarge));\n"
		"\t\tResourceRegistry::AddData(B_MINI_ICON_TYPE,\n"
		"\t\t\t\"BEOS:M:application/x-person\", kPersonMini,\n"
		"\t\t\tsizeof(kPersonMini));\n"
		"\t}\n"
		"} gRegistration;\n"
		"}\n",
		logo.width, logo.height);
	return fclose(f) == 0 ? 0 : 1;
}


struct VersionInfo {
	uint32 major;
	uint32 middle;
	uint32 minor;
	uint32 variety;
	uint32 internal;
	char shortInfo[64];
	char longInfo[256];
};


static int
Stamp(const char* executable, const std::string& art)
{
	Image large, mini;
	if (!ReadPNG(art + "/icon-32.png", &large)
		|| !ReadPNG(art + "/icon-16.png", &mini))
		return 1;

	BNode node(executable);
	if (node.InitCheck() != B_OK) {
		fprintf(stderr, "ResourceTool: cannot open %s\n", executable);
		return 1;
	}

	bool ok = true;
	auto write = [&](const char* name, type_code type, const void* data,
					 size_t size) {
		ssize_t written = node.WriteAttr(name, type, 0, data, size);
		if (written != (ssize_t)size) {
			fprintf(stderr, "ResourceTool: could not write %s on %s\n", name,
				executable);
			ok = false;
		}
	};

	write(
		"BEOS:APP_SIG", B_MIME_STRING_TYPE, kSignature, strlen(kSignature) + 1);
	write("BEOS:TYPE", B_MIME_STRING_TYPE, kFileType, strlen(kFileType) + 1);
	write("BEOS:APP_FLAGS", B_APP_FLAGS_TYPE, &kAppFlags, sizeof(kAppFlags));

	VersionInfo version = {};
	version.major = 2;
	version.middle = 2;
	version.minor = 1;
	// B_APPV_FINAL
	version.variety = 5;
	version.internal = 0;
	strcpy(version.shortInfo, "KestraneSettings 2.2.1");
	strcpy(version.longInfo,
		"KestraneSettings 2.2.1, the preferences of Kestrane, the Deskbar "
		"replicant that switches workspaces. Copyright 2026 orvikware.");
	write("BEOS:APP_VERSION", B_VERSION_INFO_TYPE, &version, sizeof(version));

	// The application opens no documents: an empty message.
	BMessage types;
	ssize_t size = types.FlattenedSize();
	std::vector<char> flat(size);
	if (types.Flatten(flat.data(), size) == B_OK)
		write("BEOS:FILE_TYPES", B_MESSAGE_TYPE, flat.data(), size);
	else
		ok = false;

	std::vector<uint8> largeBits = ToColorMap(large);
	std::vector<uint8> miniBits = ToColorMap(mini);
	write("BEOS:L:STD_ICON", B_LARGE_ICON_TYPE, largeBits.data(),
		largeBits.size());
	write(
		"BEOS:M:STD_ICON", B_MINI_ICON_TYPE, miniBits.data(), miniBits.size());

	// Some file systems refuse user attributes; the program runs without
	// them, so that is reported but does not fail the build.
	if (!ok)
		fprintf(
			stderr, "ResourceTool: attributes incomplete on %s\n", executable);
	return 0;
}


int
main(int argc, char** argv)
{
	if (argc == 4 && strcmp(argv[1], "embed") == 0)
		return Embed(argv[2], argv[3]);
	if (argc == 4 && strcmp(argv[1], "stamp") == 0)
		return Stamp(argv[2], argv[3]);
	fprintf(stderr,
		"usage: ResourceTool embed ART_DIR OUT.cpp\n"
		"       ResourceTool stamp EXECUTABLE ART_DIR\n");
	return 2;
}
