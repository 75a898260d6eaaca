/*
 * The registry of resources compiled into the executable.
 */
#include "interface/ResourceRegistry.h"

#include <string.h>
#include <strings.h>

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <InterfaceDefs.h>
#include <TypeConstants.h>

#include "host/Host.h"
#include "support/AsciiCase.h"

namespace {

struct Registry {
	std::mutex lock;
	std::map<std::string, BPrivate::ImageResource> images;
	std::map<std::string, std::string> imageNames;
	std::map<std::pair<type_code, std::string>, std::pair<const void*, size_t>>
		data;
};


Registry&
TheRegistry()
{
	// Made on first use: resources register while static objects are
	// constructed, in any order.
	static Registry* registry = new Registry;
	return *registry;
}

} // namespace


bool
BPrivate::ResourceRegistry::Add(const ImageResource& image)
{
	if (image.name == NULL || image.bits == NULL)
		return false;
	Registry& registry = TheRegistry();
	std::lock_guard<std::mutex> guard(registry.lock);
	std::string name = image.name;
	registry.imageNames[name] = name;
	ImageResource copy = image;
	copy.name = registry.imageNames[name].c_str();
	registry.images[name] = copy;
	return true;
}


bool
BPrivate::ResourceRegistry::Find(const char* name, ImageResource* image)
{
	if (name == NULL)
		return false;
	Registry& registry = TheRegistry();
	std::lock_guard<std::mutex> guard(registry.lock);
	auto found = registry.images.find(name);
	if (found == registry.images.end())
		return false;
	if (image != NULL)
		*image = found->second;
	return true;
}


bool
BPrivate::ResourceRegistry::AddData(
	type_code type, const char* name, const void* bits, size_t length)
{
	if (name == NULL || bits == NULL)
		return false;
	Registry& registry = TheRegistry();
	std::lock_guard<std::mutex> guard(registry.lock);
	registry.data[std::make_pair(type, std::string(name))] =
		std::make_pair(bits, length);
	return true;
}


const void*
BPrivate::ResourceRegistry::FindData(
	type_code type, const char* name, size_t* length)
{
	if (name == NULL)
		return NULL;
	Registry& registry = TheRegistry();
	std::lock_guard<std::mutex> guard(registry.lock);
	auto found = registry.data.find(std::make_pair(type, std::string(name)));
	if (found == registry.data.end())
		return NULL;
	if (length != NULL)
		*length = found->second.second;
	return found->second.first;
}


// What the icon theme shows for a type: BeOS's own file types look like
// their nearest freedesktop kin (a bookmark is a web page, a person an
// address book entry, by its icon name); any other type as it is.
static const char*
ThemeNameFor(const char* type)
{
	if (BPrivate::AsciiCompareNoCase(type, "application/x-vnd.Be-bookmark")
		== 0)
		return "text/html";
	if (BPrivate::AsciiCompareNoCase(type, "application/x-person") == 0)
		return "x-office-address-book";
	return type;
}


bool
BPrivate::ResourceRegistry::TypeIcon(
	const char* type, int32 side, uint8* bits, int32 bytesPerRow)
{
	if (type == NULL || bits == NULL || (side != 16 && side != 32))
		return false;

	std::vector<uint8> rgba;
	host::Host* host = host::Host::Get();
	if (host != NULL && host->TypeIcon(ThemeNameFor(type), side, &rgba)
		&& rgba.size() == (size_t)side * side * 4) {
		// The system palette; pixels less than half opaque are the
		// transparent index.
		const color_map* map = system_colors();
		for (int32 y = 0; y < side; y++) {
			for (int32 x = 0; x < side; x++) {
				const uint8* p = &rgba[((size_t)y * side + x) * 4];
				bits[y * bytesPerRow + x] = p[3] < 128
					? B_TRANSPARENT_MAGIC_CMAP8
					: map->index_map[((p[0] >> 3) << 10) | ((p[1] >> 3) << 5)
						| (p[2] >> 3)];
			}
		}
		return true;
	}

	std::string name = std::string(side == 32 ? "BEOS:L:" : "BEOS:M:") + type;
	size_t length = 0;
	const void* own =
		FindData(side == 32 ? B_LARGE_ICON_TYPE : B_MINI_ICON_TYPE,
			name.c_str(), &length);
	if (own == NULL || length != (size_t)side * side)
		return false;
	for (int32 y = 0; y < side; y++)
		memcpy(bits + y * bytesPerRow, (const uint8*)own + y * side, side);
	return true;
}
