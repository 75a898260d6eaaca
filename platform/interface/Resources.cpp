/*
 * BResources over the registry of compiled-in resources.
 */
#include <Resources.h>

#include <TypeConstants.h>

#include "interface/ResourceRegistry.h"

using BPrivate::ImageResource;
using BPrivate::ResourceRegistry;


// Looks resources up by type and name in the shared registry. The object adds no state of its own,
// and HasResource is a LoadResource whose bytes are ignored.
BResources::BResources()
{
}


BResources::~BResources()
{
}


status_t
BResources::InitCheck() const
{
	return B_OK;
}


bool
BResources::HasResource(type_code type, const char* name)
{
	size_t size = 0;
	return LoadResource(type, name, &size) != NULL;
}


const void*
BResources::LoadResource(type_code type, const char* name, size_t* outSize)
{
	size_t size = 0;
	const void* bytes = ResourceRegistry::FindData(type, name, &size);
	// Images are registered apart from typed data, which is tried first and wins over an image of
	// the same name.
	if (bytes == NULL && type == B_TRANSLATOR_BITMAP) {
		ImageResource image;
		if (ResourceRegistry::Find(name, &image)) {
			bytes = image.bits;
			size = image.length;
		}
	}
	if (outSize != NULL)
		*outSize = bytes != NULL ? size : 0;
	return bytes;
}
