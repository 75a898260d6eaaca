/*
 * BMimeType: a MIME type string, "supertype" or "supertype/subtype".
 */
#ifndef MIME_TYPE_H
#define MIME_TYPE_H

#include <Mime.h>
#include <SupportDefs.h>

class BBitmap;


class BMimeType {
public:
	BMimeType();
	BMimeType(const char* type);
	virtual ~BMimeType();

	status_t SetTo(const char* type);
	void Unset();
	status_t InitCheck() const;

	// NULL while the object holds no valid type.
	const char* Type() const;
	bool IsValid() const;
	bool IsSupertypeOnly() const;
	status_t GetSupertype(BMimeType* supertype) const;

	// The bitmap must be B_CMAP8 and exactly 16x16 (B_MINI_ICON) or 32x32
	// (B_LARGE_ICON). B_ENTRY_NOT_FOUND when the type has no icon.
	status_t GetIcon(BBitmap* icon, icon_size which) const;

	bool operator==(const BMimeType& type) const;
	bool operator==(const char* type) const;

	static bool IsValid(const char* type);

private:
	BMimeType(const BMimeType&) = delete;
	BMimeType& operator=(const BMimeType&) = delete;

	// The type and the status, private to the implementation.
	struct Data;
	Data* data;
};

#endif // MIME_TYPE_H
