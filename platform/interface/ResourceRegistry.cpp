/*
 * The registry of resources compiled into the executable.
 */
#include "interface/ResourceRegistry.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include <TypeConstants.h>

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
