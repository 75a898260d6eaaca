/*
 * BMessage fields that hold BFlattenable objects, stored as the bytes the
 * object flattens to under its own type code.
 */
#include <Message.h>

#include <Flattenable.h>

#include <vector>


// The object's bytes; B_BAD_VALUE when it cannot give them.
static status_t
flatten_object(const BFlattenable* object, std::vector<char>* bytes)
{
	if (object == NULL)
		return B_BAD_VALUE;
	ssize_t size = object->FlattenedSize();
	// A negative size is an error code and goes back as it is; cast to size_t it would ask resize
	// for a huge buffer.
	if (size < 0)
		return (status_t)size;
	bytes->resize((size_t)size);
	return object->Flatten(bytes->data(), size);
}


status_t
BMessage::AddFlat(const char* name, const BFlattenable* object, int32 count)
{
	std::vector<char> bytes;
	status_t status = flatten_object(object, &bytes);
	if (status != B_OK)
		return status;
	// The object can be used unchecked here, since flatten_object has already turned NULL away.
	return AddData(name, object->TypeCode(), bytes.data(),
		(ssize_t)bytes.size(), object->IsFixedSize(), count);
}


status_t
BMessage::FindFlat(const char* name, BFlattenable* object) const
{
	return FindFlat(name, 0, object);
}


status_t
BMessage::FindFlat(const char* name, int32 index, BFlattenable* object) const
{
	if (object == NULL)
		return B_BAD_VALUE;
	type_code type;
	status_t status = GetInfo(name, &type);
	if (status != B_OK)
		return status;
	// The object is asked about the type the field was stored under, which need not be its own
	// TypeCode(), so it can read older or related formats it accepts.
	if (!object->AllowsTypeCode(type))
		return B_BAD_TYPE;
	const void* bytes;
	ssize_t size;
	status = FindData(name, type, index, &bytes, &size);
	if (status != B_OK)
		return status;
	// The stored type goes along so that an object accepting several types knows which one it is
	// reading.
	return object->Unflatten(type, bytes, size);
}


status_t
BMessage::ReplaceFlat(const char* name, const BFlattenable* object)
{
	return ReplaceFlat(name, 0, object);
}


status_t
BMessage::ReplaceFlat(const char* name, int32 index, const BFlattenable* object)
{
	std::vector<char> bytes;
	status_t status = flatten_object(object, &bytes);
	if (status != B_OK)
		return status;
	// Unlike FindFlat, this goes by the object's own type code and does not ask AllowsTypeCode.
	return ReplaceData(
		name, object->TypeCode(), index, bytes.data(), (ssize_t)bytes.size());
}


bool
BMessage::HasFlat(const char* name, const BFlattenable* object) const
{
	return HasFlat(name, 0, object);
}


bool
BMessage::HasFlat(
	const char* name, int32 index, const BFlattenable* object) const
{
	type_code type;
	// The order matters: type is set only once GetInfo succeeds. Nothing is unflattened, so
	// FindFlat can still fail on bytes the object rejects.
	if (object == NULL || GetInfo(name, &type) != B_OK
		|| !object->AllowsTypeCode(type))
		return false;
	return HasData(name, type, index);
}
