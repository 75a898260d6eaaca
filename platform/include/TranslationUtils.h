/*
 * BTranslationUtils: images from files and from the application's
 * resources.
 */
#ifndef TRANSLATION_UTILS_H
#define TRANSLATION_UTILS_H

#include <SupportDefs.h>

class BBitmap;
class BTranslatorRoster;


class BTranslationUtils {
public:
	// First the image file of that name (relative to the current folder),
	// then the application's 'bits' resource of that name. A new bitmap the
	// caller owns, NULL when neither exists or can be read.
	static BBitmap* GetBitmap(
		const char* name, BTranslatorRoster* roster = NULL);
	static BBitmap* GetBitmap(
		uint32 type, const char* name, BTranslatorRoster* roster = NULL);
	static BBitmap* GetBitmapFile(
		const char* name, BTranslatorRoster* roster = NULL);

private:
	BTranslationUtils() = delete;
};

#endif // TRANSLATION_UTILS_H
