/*
 * Byte streams: the positioned stream base, a stream over a caller's
 * buffer and a stream over a growing buffer of its own.
 */
#include <DataIO.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <limits>


// Implements positioned byte streams. BPositionIO builds Read and Write from the ReadAt, WriteAt,
// Position and Seek of its subclasses. BMemoryIO works within a caller's fixed buffer, while
// BMallocIO reallocates its own as writes pass the end. Both share the helpers for seek targets
// and clamped reads, and neither takes a lock.
BDataIO::BDataIO()
{
}


BDataIO::~BDataIO()
{
}


BPositionIO::BPositionIO()
{
}


BPositionIO::~BPositionIO()
{
}


ssize_t
BPositionIO::Read(void* buffer, size_t size)
{
	// The position advances by the bytes really read, so a short read moves it less than size, and
	// an error or 0 leaves it alone.
	off_t position = Position();
	ssize_t result = ReadAt(position, buffer, size);
	if (result > 0)
		Seek(position + result, SEEK_SET);
	return result;
}


ssize_t
BPositionIO::Write(const void* buffer, size_t size)
{
	off_t position = Position();
	ssize_t result = WriteAt(position, buffer, size);
	// As in Read, only a positive result moves the position.
	if (result > 0)
		Seek(position + result, SEEK_SET);
	return result;
}


status_t
BPositionIO::SetSize(off_t size)
{
	(void)size;
	return B_ERROR;
}


status_t
BPositionIO::GetSize(off_t* size) const
{
	if (size == NULL)
		return B_BAD_VALUE;
	// Seek is not const; finding the end moves the position and puts it
	// back.
	BPositionIO* self = const_cast<BPositionIO*>(this);
	// Saved first, because the seek to the end overwrites it.
	off_t current = self->Position();
	off_t end = self->Seek(0, SEEK_END);
	if (end < 0)
		return (status_t)end;
	self->Seek(current, SEEK_SET);
	*size = end;
	return B_OK;
}


// The new position of a seek, or -1 when it would be negative or overflow.
static off_t
seek_target(off_t position, uint32 seekMode, off_t current, off_t end)
{
	off_t base;
	switch (seekMode) {
		case SEEK_SET:
			base = 0;
			break;
		case SEEK_CUR:
			base = current;
			break;
		case SEEK_END:
			base = end;
			break;
		default:
			return -1;
	}
	// Tested before adding, as signed overflow is undefined. Only a positive position can
	// overflow, since base is not negative.
	if (position > 0 && base > std::numeric_limits<off_t>::max() - position)
		return -1;
	// With current 10, SEEK_CUR and -4 give 6, while -11 gives -1 and is refused.
	off_t target = base + position;
	return target < 0 ? -1 : target;
}


// The part of a transfer of size bytes at pos (not negative) that lies
// below end: none at or after end.
static size_t
clamp_transfer(off_t pos, size_t size, size_t end)
{
	if ((uint64)pos >= end)
		return 0;
	// With end 10, pos 8 and size 5 the room is 2, so 2 bytes are transferred.
	size_t room = end - (size_t)pos;
	return size > room ? room : size;
}


// Reads from bytes of which length are in use, as ReadAt does.
static ssize_t
read_bytes(const char* bytes, size_t length, off_t pos, void* out, size_t size)
{
	if (out == NULL || pos < 0)
		return B_BAD_VALUE;
	size = clamp_transfer(pos, size, length);
	if (size > 0)
		memcpy(out, bytes + pos, size);
	return (ssize_t)size;
}


// length is what reads can see, bufferSize what writes may fill; length never exceeds bufferSize.
// The buffer stays the caller's and is not freed here.
struct BMemoryIO::Data {
	bool readOnly = false;
	char* buffer = NULL;
	size_t length = 0;
	size_t bufferSize = 0;
	size_t position = 0;
};


BMemoryIO::BMemoryIO(void* memory, size_t dataLength)
	: data(new Data)
{
	data->buffer = (char*)memory;
	data->length = dataLength;
	data->bufferSize = dataLength;
}


BMemoryIO::BMemoryIO(const void* memory, size_t dataLength)
	: data(new Data)
{
	// The cast below drops const, so this flag is what keeps WriteAt from changing the caller's
	// memory.
	data->readOnly = true;
	data->buffer = (char*)memory;
	data->length = dataLength;
	data->bufferSize = dataLength;
}


BMemoryIO::~BMemoryIO()
{
	delete data;
}


ssize_t
BMemoryIO::ReadAt(off_t pos, void* out, size_t size)
{
	return read_bytes(data->buffer, data->length, pos, out, size);
}


ssize_t
BMemoryIO::WriteAt(off_t pos, const void* in, size_t size)
{
	if (data->readOnly)
		return B_NOT_ALLOWED;
	if (in == NULL || pos < 0)
		return B_BAD_VALUE;
	// A write at or past the end of the buffer is no error; it transfers nothing.
	if ((uint64)pos >= data->bufferSize)
		return 0;
	size = clamp_transfer(pos, size, data->bufferSize);
	memcpy(data->buffer + pos, in, size);
	// After SetSize has shortened the stream, a write may extend length again, up to bufferSize.
	if ((size_t)pos + size > data->length)
		data->length = (size_t)pos + size;
	return (ssize_t)size;
}


off_t
BMemoryIO::Seek(off_t pos, uint32 seekMode)
{
	off_t target =
		seek_target(pos, seekMode, (off_t)data->position, (off_t)data->length);
	if (target < 0)
		return B_BAD_VALUE;
	// The position may lie beyond length; reads there return 0.
	data->position = (size_t)target;
	return target;
}


off_t
BMemoryIO::Position() const
{
	return (off_t)data->position;
}


status_t
BMemoryIO::SetSize(off_t size)
{
	if (data->readOnly)
		return B_NOT_ALLOWED;
	// The stream can't outgrow the caller's memory. Growing within it does not clear bytes, so old
	// contents become readable again.
	if (size < 0 || (uint64)size > data->bufferSize)
		return B_BAD_VALUE;
	data->length = (size_t)size;
	return B_OK;
}


static const size_t kDefaultBlockSize = 256;


struct BMallocIO::Data {
	size_t blockSize = 0;
	size_t mallocSize = 0;
	size_t length = 0;
	char* buffer = NULL;
	off_t position = 0;
};


BMallocIO::BMallocIO()
	: data(new Data)
{
	data->blockSize = kDefaultBlockSize;
}


BMallocIO::~BMallocIO()
{
	free(data->buffer);
	delete data;
}


ssize_t
BMallocIO::ReadAt(off_t pos, void* out, size_t size)
{
	return read_bytes(data->buffer, data->length, pos, out, size);
}


ssize_t
BMallocIO::WriteAt(off_t pos, const void* in, size_t size)
{
	if (in == NULL || pos < 0)
		return B_BAD_VALUE;
	if (size == 0)
		return 0;
	// Keeps pos + size within ssize_t, so that the sum below can't wrap.
	if ((uint64)pos > (uint64)std::numeric_limits<ssize_t>::max() - size)
		return B_BAD_VALUE;
	size_t end = (size_t)pos + size;
	if (end > data->length) {
		// Grows before copying; SetSize also zeroes a gap between the old end and pos.
		status_t status = SetSize((off_t)end);
		if (status != B_OK)
			return status;
	}
	memcpy(data->buffer + pos, in, size);
	return (ssize_t)size;
}


off_t
BMallocIO::Seek(off_t pos, uint32 seekMode)
{
	off_t target =
		seek_target(pos, seekMode, data->position, (off_t)data->length);
	if (target < 0)
		return B_BAD_VALUE;
	data->position = target;
	return target;
}


off_t
BMallocIO::Position() const
{
	return data->position;
}


status_t
BMallocIO::SetSize(off_t size)
{
	// Leaves space for a whole block, so rounding up below can't overflow.
	if (size < 0
		|| (uint64)size
			> (uint64)std::numeric_limits<ssize_t>::max() - data->blockSize)
		return B_BAD_VALUE;
	size_t newLength = (size_t)size;
	if (newLength == 0) {
		free(data->buffer);
		data->buffer = NULL;
		data->mallocSize = 0;
		data->length = 0;
		return B_OK;
	}
	// Rounds up to whole blocks: with a block size of 256, 300 bytes take 512 and 256 bytes take
	// 256.
	size_t newMallocSize =
		(newLength + data->blockSize - 1) / data->blockSize * data->blockSize;
	if (newMallocSize != data->mallocSize) {
		char* newData = (char*)realloc(data->buffer, newMallocSize);
		// A failed realloc leaves the old block valid, and the fields still describe it.
		if (newData == NULL)
			return B_NO_MEMORY;
		data->buffer = newData;
		data->mallocSize = newMallocSize;
	}
	// Bytes between the old end and a later write are zero.
	if (newLength > data->length)
		memset(data->buffer + data->length, 0, newLength - data->length);
	data->length = newLength;
	return B_OK;
}


void
BMallocIO::SetBlockSize(size_t newBlockSize)
{
	// SetSize divides by the block size, so 0 becomes 1. The new size takes effect at the next
	// SetSize.
	data->blockSize = newBlockSize > 0 ? newBlockSize : 1;
}


const void*
BMallocIO::Buffer() const
{
	// The pointer is good until a write or SetSize reallocates or frees the buffer; it is NULL
	// while nothing has been allocated.
	return data->buffer;
}


size_t
BMallocIO::BufferLength() const
{
	return data->length;
}
