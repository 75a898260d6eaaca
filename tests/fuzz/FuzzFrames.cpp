/*
 * The frame store on a frames file of any bytes. It must hand out either
 * the default or a stored frame, and what it writes back at the end must
 * read again as the same frames.
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include <Path.h>

#include "FuzzScratch.h"
#include "IWindowPrefs.h"

namespace {

const BRect kDefault(100, 100, 500, 300);
const char* const kKeys[] = {"Settings", "About", "a", "KestraneWindows"};
const int kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);


// The file, in a private folder.
const std::string&
FramesPath()
{
	static std::string path =
		fuzz::ScratchFolder("fuzz-frames") + "/KestraneWindows";
	return path;
}

} // namespace


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string& path = FramesPath();
	FILE* file = fopen(path.c_str(), "wb");
	if (file == NULL)
		abort();
	if (size > 0 && fwrite(data, 1, size, file) != size)
		abort();
	fclose(file);

	BRect first[kKeyCount];
	{
		IWindowPrefs store(BPath(path.c_str()));
		for (int i = 0; i < kKeyCount; i++)
			first[i] = store.GetRect(kKeys[i], kDefault);
		if (store.GetRect(NULL, kDefault) != kDefault)
			abort();
		store.StoreRect(NULL, BRect(1, 2, 3, 4));
	}

	// The destructor wrote the store back: the same frames, bit for bit
	// (a stored NaN stays NaN).
	IWindowPrefs again(BPath(path.c_str()));
	for (int i = 0; i < kKeyCount; i++) {
		BRect frame = again.GetRect(kKeys[i], kDefault);
		if (memcmp(&frame, &first[i], sizeof(BRect)) != 0)
			abort();
	}
	return 0;
}
