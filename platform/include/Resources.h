/*
 * BResources: the resources compiled into the application, by type and
 * name.
 */
#ifndef RESOURCES_H
#define RESOURCES_H

#include <SupportDefs.h>


class BResources {
public:
	// The running application's resources.
	BResources();
	~BResources();

	status_t InitCheck() const;

	bool HasResource(type_code type, const char* name);
	// Points into the resources (do not free); NULL when there is none.
	const void* LoadResource(type_code type, const char* name, size_t* outSize);
};

#endif // RESOURCES_H
