/*
 * Named images compiled into the executable. The resources of the
 * application register theirs at static-initialisation time; the image
 * lookups (BTranslationUtils::GetBitmap, BResources) find them by name.
 *
 *   static const bool kRegistered = BPrivate::ResourceRegistry::Add(
 *       {"Logo", 200, 60, B_RGBA32, kLogoBits, sizeof(kLogoBits)});
 */
#ifndef INTERFACE_RESOURCE_REGISTRY_H
#define INTERFACE_RESOURCE_REGISTRY_H

#include <stddef.h>

#include <GraphicsDefs.h>
#include <SupportDefs.h>

namespace BPrivate {

struct ImageResource {
	// Copied by Add.
	const char* name;
	int32 width;
	int32 height;
	// B_RGB32, B_RGBA32 or B_CMAP8; rows packed: width × pixel size,
	// padded to 4 bytes for B_CMAP8.
	color_space space;
	// Not copied: the data must live as long as the program.
	const void* bits;
	size_t length;
};

struct ResourceRegistry {
	// A later image of the same name replaces the earlier one.
	static bool Add(const ImageResource& image);
	// false when there is no image of that name.
	static bool Find(const char* name, ImageResource* image);

	// Any other resource: type code and name to bytes.
	static bool AddData(
		type_code type, const char* name, const void* bits, size_t length);
	static const void* FindData(
		type_code type, const char* name, size_t* length);

	// The icon of a file type, side × side pixels (16 or 32) of B_CMAP8
	// into bits, rows bytesPerRow apart: the desktop's icon theme's, else
	// the program's own resource "BEOS:L:<type>" or "BEOS:M:<type>". False,
	// and bits untouched, when neither has one.
	static bool TypeIcon(
		const char* type, int32 side, uint8* bits, int32 bytesPerRow);
};

} // namespace BPrivate

#endif // INTERFACE_RESOURCE_REGISTRY_H
