/*
 * A language file of any bytes through the catalogue's reader. Besides not
 * crashing, the catalogue must hold, for every source text the reader
 * yields, the last translation the reader gave for it, pairs holding a zero
 * byte left out.
 */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <string>

#include <DataIO.h>

#include "ILocale.h"


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	BMemoryIO input(data, size);
	ILocale locale;
	locale.ReadLanguage(&input);

	// The same bytes through the reader alone; texts compare as C strings,
	// as the catalogue sees them, and a pair holding a zero byte is not
	// taken.
	BMemoryIO again(data, size);
	ILanguageReader reader(&again);
	std::map<std::string, std::string> expected;
	std::string source;
	std::string translation;
	size_t pairs = 0;
	while (reader.Next(&source, &translation)) {
		pairs++;
		if (source.find('\0') != std::string::npos
			|| translation.find('\0') != std::string::npos)
			continue;
		expected[source] = translation;
	}
	// Every pair takes two line feeds of the file.
	if (pairs * 2 > (size_t)(std::count(data, data + size, '\n')))
		abort();

	for (const auto& [key, value] : expected) {
		const char* found = locale.Translate(key.c_str());
		if (found == key.c_str() || strcmp(found, value.c_str()) != 0)
			abort();
	}

	static const char kAbsent[] = "\x01 not a text of any file";
	if (expected.find(kAbsent) == expected.end()
		&& locale.Translate(kAbsent) != kAbsent)
		abort();
	return 0;
}
