/*
 * Case folding of the platform's names, types and keys: ASCII letters
 * only, whatever the locale. The C library's tolower and strcasecmp follow
 * LC_CTYPE, and in a Turkish locale 'I' and 'i' are no pair.
 */
#ifndef SUPPORT_ASCII_CASE_H
#define SUPPORT_ASCII_CASE_H

#include <stddef.h>
#include <stdint.h>

namespace BPrivate {

inline char
AsciiLower(char c)
{
	return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
}


inline char
AsciiUpper(char c)
{
	return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c;
}


// strncasecmp over ASCII letters; count SIZE_MAX compares whole strings.
inline int
AsciiCompareNoCase(const char* a, const char* b, size_t count = SIZE_MAX)
{
	for (size_t i = 0; i < count; i++) {
		unsigned char x = (unsigned char)AsciiLower(a[i]);
		unsigned char y = (unsigned char)AsciiLower(b[i]);
		if (x != y)
			return x < y ? -1 : 1;
		if (x == '\0')
			return 0;
	}
	return 0;
}

} // namespace BPrivate

#endif // SUPPORT_ASCII_CASE_H
