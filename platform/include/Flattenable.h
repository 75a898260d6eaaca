/*
 * BFlattenable: an object that can write itself as bytes of a type code
 * and read itself back, so that BMessage can carry it (AddFlat, FindFlat).
 */
#ifndef FLATTENABLE_H
#define FLATTENABLE_H

#include <SupportDefs.h>
#include <TypeConstants.h>


class BFlattenable {
public:
	virtual ~BFlattenable();

	// Whether every object of the class flattens to the same size.
	virtual bool IsFixedSize() const = 0;
	virtual type_code TypeCode() const = 0;
	virtual ssize_t FlattenedSize() const = 0;
	// size is the buffer's, at least FlattenedSize().
	virtual status_t Flatten(void* buffer, ssize_t size) const = 0;
	// Whether Unflatten reads bytes of that type; by default only
	// TypeCode()'s.
	virtual bool AllowsTypeCode(type_code code) const;
	virtual status_t Unflatten(
		type_code code, const void* buffer, ssize_t size) = 0;
};

#endif // FLATTENABLE_H
