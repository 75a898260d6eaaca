/*
 * Whole-file replacement through a temporary file and a rename: the
 * platform's, which the Deskbar's item list shares.
 */
#include "IAtomicWrite.h"

#include <DataIO.h>
#include <Message.h>
#include <SafeFile.h>


status_t
i_write_atomically(const char* path, const void* data, size_t size)
{
	return BPrivate::ReplaceFile(path, data, size);
}


status_t
i_store_message(const char* path, const BMessage& message)
{
	BMallocIO buffer;
	status_t status = message.Flatten(&buffer);
	if (status != B_OK)
		return status;
	return i_write_atomically(path, buffer.Buffer(), buffer.BufferLength());
}
