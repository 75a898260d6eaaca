/*
 * BMimeType: a MIME type string and its checks.
 */
#include <MimeType.h>

#include <stdlib.h>
#include <string.h>

#include <Bitmap.h>

#include "interface/ResourceRegistry.h"
#include "support/AsciiCase.h"

namespace {

// Characters that RFC 2045 keeps out of a type or subtype token.
bool
IsTokenChar(char c)
{
	// The casts make bytes from 0x80 up compare as large values even where char is signed. The
	// first test also stops the zero byte, which strchr() would otherwise find at the end of its
	// list.
	if ((unsigned char)c <= ' ' || (unsigned char)c >= 0x7f)
		return false;
	return strchr("()<>@,;:\\\"/[]?=", c) == nullptr;
}

} // namespace


// The type is an owned strdup() copy, released with free(), and is non-null only while status is
// B_OK.
struct BMimeType::Data {
	char* type = nullptr;
	status_t status = B_NO_INIT;
};


BMimeType::BMimeType()
	: data(new Data)
{
}


BMimeType::BMimeType(const char* newType)
	: data(new Data)
{
	SetTo(newType);
}


BMimeType::~BMimeType()
{
	free(data->type);
	delete data;
}


status_t
BMimeType::SetTo(const char* newType)
{
	Unset();
	if (!IsValid(newType))
		return data->status = B_BAD_VALUE;
	data->type = strdup(newType);
	return data->status = data->type != nullptr ? B_OK : B_NO_MEMORY;
}


void
BMimeType::Unset()
{
	free(data->type);
	data->type = nullptr;
	data->status = B_NO_INIT;
}


status_t
BMimeType::InitCheck() const
{
	return data->status;
}


const char*
BMimeType::Type() const
{
	return data->type;
}


bool
BMimeType::IsValid() const
{
	return data->status == B_OK;
}


bool
BMimeType::IsSupertypeOnly() const
{
	return data->status == B_OK && strchr(data->type, '/') == nullptr;
}


status_t
BMimeType::GetSupertype(BMimeType* supertype) const
{
	if (supertype == nullptr)
		return B_BAD_VALUE;
	supertype->Unset();
	if (data->status != B_OK)
		return B_NO_INIT;
	const char* slash = strchr(data->type, '/');
	if (slash == nullptr)
		return B_BAD_VALUE;
	// SetTo() admits only strings shorter than B_MIME_TYPE_LENGTH, so the part before the slash
	// fits with its zero byte. For "text/plain" the length is 4 and the result is "text".
	char super[B_MIME_TYPE_LENGTH];
	size_t length = slash - data->type;
	memcpy(super, data->type, length);
	super[length] = '\0';
	return supertype->SetTo(super);
}


// The desktop's icon of the type, else the program's own; the icon theme
// is read only when an icon is first asked for.
status_t
BMimeType::GetIcon(BBitmap* icon, icon_size which) const
{
	if (icon == nullptr || (which != B_MINI_ICON && which != B_LARGE_ICON))
		return B_BAD_VALUE;
	BRect bounds = icon->Bounds();
	// The icon_size value serves as the side in pixels. BRect widths are one less than the pixel
	// count, so a side of 16 needs bounds from 0 to 15.
	float side = (float)(int)which;
	if (icon->ColorSpace() != B_CMAP8 || bounds.left != 0 || bounds.top != 0
		|| bounds.Width() + 1 != side || bounds.Height() + 1 != side)
		return B_BAD_VALUE;
	if (data->status != B_OK)
		return B_NO_INIT;
	// Pixels go straight into the bitmap's memory, which is why its size and colour space had to
	// be checked first.
	if (!BPrivate::ResourceRegistry::TypeIcon(data->type, (int32)which,
			(uint8*)icon->Bits(), icon->BytesPerRow()))
		return B_ENTRY_NOT_FOUND;
	return B_OK;
}


bool
BMimeType::operator==(const BMimeType& other) const
{
	// Two objects without a type compare equal, as both pointers are null.
	return *this == other.data->type;
}


// Types compare without regard to case.
bool
BMimeType::operator==(const char* other) const
{
	if (data->type == nullptr || other == nullptr)
		return data->type == other;
	return BPrivate::AsciiCompareNoCase(data->type, other) == 0;
}


bool
BMimeType::IsValid(const char* candidate)
{
	if (candidate == nullptr || candidate[0] == '\0')
		return false;
	// The limit includes the zero byte, so the longest type has B_MIME_TYPE_LENGTH - 1 characters.
	size_t length = strlen(candidate);
	if (length >= B_MIME_TYPE_LENGTH)
		return false;
	const char* slash = strchr(candidate, '/');
	for (const char* c = candidate; *c != '\0'; c++) {
		// Only the first slash is exempt; in "a/b/c" the second reaches IsTokenChar() and is
		// refused. Without a slash the whole string is checked as a supertype.
		if (c == slash)
			continue;
		if (!IsTokenChar(*c))
			return false;
	}
	// "super/" and "/sub" are not types.
	if (slash != nullptr && (slash == candidate || slash[1] == '\0'))
		return false;
	return true;
}
