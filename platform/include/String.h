/*
 * BString: a growable string of bytes (UTF-8 text) that owns its buffer.
 * Offsets and lengths count bytes. String() is never NULL.
 */
#ifndef STRING_H
#define STRING_H

#include <string.h>

#include <SupportDefs.h>


class BString {
public:
	BString();
	BString(const char* string);
	// At most maxLength bytes of string.
	BString(const char* string, int32 maxLength);
	BString(const BString& string);
	BString(BString&& string);
	~BString();

	const char* String() const;
	int32 Length() const;
	int32 CountChars() const;

	BString& operator=(const BString& string);
	BString& operator=(BString&& string);
	BString& operator=(const char* string);
	BString& operator=(char c);

	BString& SetTo(const char* string);
	BString& SetTo(const char* string, int32 maxLength);
	BString& SetTo(const BString& string);
	BString& SetTo(const BString& string, int32 maxLength);
	BString& SetTo(char c, int32 count);
	// Takes over from's buffer and leaves from empty.
	BString& Adopt(BString& from);
	BString& Adopt(BString& from, int32 maxLength);

	// Copies length bytes from fromOffset into into (replacing it); the
	// range is cut at the end of this string.
	BString& CopyInto(BString& into, int32 fromOffset, int32 length) const;
	// Copies into a caller's buffer, without adding a terminator.
	void CopyInto(char* into, int32 fromOffset, int32 length) const;

	BString& operator+=(const BString& string);
	BString& operator+=(const char* string);
	BString& operator+=(char c);
	BString& Append(const BString& string);
	BString& Append(const char* string);
	BString& Append(const BString& string, int32 length);
	BString& Append(const char* string, int32 length);
	BString& Append(char c, int32 count);

	BString& Prepend(const char* string);
	BString& Prepend(const BString& string);
	BString& Prepend(const char* string, int32 length);
	BString& Prepend(const BString& string, int32 length);
	BString& Prepend(char c, int32 count);

	// A pos after the end inserts at the end; a negative pos drops the
	// first -pos bytes of the inserted text and inserts the rest at 0.
	BString& Insert(const char* string, int32 pos);
	BString& Insert(const char* string, int32 length, int32 pos);
	BString& Insert(
		const char* string, int32 fromOffset, int32 length, int32 pos);
	BString& Insert(const BString& string, int32 pos);
	BString& Insert(const BString& string, int32 length, int32 pos);
	BString& Insert(
		const BString& string, int32 fromOffset, int32 length, int32 pos);
	BString& Insert(char c, int32 count, int32 pos);

	// Keeps the first newLength bytes.
	BString& Truncate(int32 newLength, bool lazy = true);
	// Removes length bytes from offset; out-of-range parts are ignored.
	BString& Remove(int32 from, int32 length);
	BString& RemoveFirst(const char* string);
	BString& RemoveLast(const char* string);
	BString& RemoveAll(const char* string);
	BString& RemoveFirst(const BString& string);
	BString& RemoveLast(const BString& string);
	BString& RemoveAll(const BString& string);
	BString& RemoveSet(const char* setOfCharsToRemove);
	BString& MoveInto(BString& into, int32 from, int32 length);
	// Copies into a caller's buffer (without a terminator) and removes.
	void MoveInto(char* into, int32 from, int32 length);

	bool operator<(const BString& string) const;
	bool operator<=(const BString& string) const;
	bool operator==(const BString& string) const;
	bool operator>=(const BString& string) const;
	bool operator>(const BString& string) const;
	bool operator!=(const BString& string) const;
	bool operator<(const char* string) const;
	bool operator<=(const char* string) const;
	bool operator==(const char* string) const;
	bool operator>=(const char* string) const;
	bool operator>(const char* string) const;
	bool operator!=(const char* string) const;

	// Byte-wise comparisons (NULL compares as ""); <0, 0, >0.
	int Compare(const BString& string) const;
	int Compare(const char* string) const;
	int Compare(const BString& string, int32 length) const;
	int Compare(const char* string, int32 length) const;
	int ICompare(const BString& string) const;
	int ICompare(const char* string) const;
	int ICompare(const BString& string, int32 length) const;
	int ICompare(const char* string, int32 length) const;

	// Offsets of the match, or B_ERROR when there is none.
	int32 FindFirst(const BString& string) const;
	int32 FindFirst(const char* string) const;
	int32 FindFirst(const BString& string, int32 fromOffset) const;
	int32 FindFirst(const char* string, int32 fromOffset) const;
	int32 FindFirst(char c) const;
	int32 FindFirst(char c, int32 fromOffset) const;
	// FindLast and IFindLast of a string: the match must end at or before
	// beforeOffset. FindLast of a char looks at beforeOffset and before.
	int32 FindLast(const BString& string) const;
	int32 FindLast(const char* string) const;
	int32 FindLast(const BString& string, int32 beforeOffset) const;
	int32 FindLast(const char* string, int32 beforeOffset) const;
	int32 FindLast(char c) const;
	int32 FindLast(char c, int32 beforeOffset) const;
	int32 IFindFirst(const BString& string) const;
	int32 IFindFirst(const char* string) const;
	int32 IFindFirst(const BString& string, int32 fromOffset) const;
	int32 IFindFirst(const char* string, int32 fromOffset) const;
	int32 IFindLast(const BString& string) const;
	int32 IFindLast(const char* string) const;
	int32 IFindLast(const BString& string, int32 beforeOffset) const;
	int32 IFindLast(const char* string, int32 beforeOffset) const;

	bool StartsWith(const char* string) const;
	bool EndsWith(const char* string) const;

	BString& ReplaceFirst(char replaceThis, char withThis);
	BString& ReplaceLast(char replaceThis, char withThis);
	BString& ReplaceAll(char replaceThis, char withThis, int32 fromOffset = 0);
	BString& Replace(char replaceThis, char withThis, int32 maxReplaceCount,
		int32 fromOffset = 0);
	BString& ReplaceFirst(const char* replaceThis, const char* withThis);
	BString& ReplaceLast(const char* replaceThis, const char* withThis);
	BString& ReplaceAll(
		const char* replaceThis, const char* withThis, int32 fromOffset = 0);
	BString& Replace(const char* replaceThis, const char* withThis,
		int32 maxReplaceCount, int32 fromOffset = 0);
	// The I forms ignore the case of ASCII letters.
	BString& IReplaceFirst(char replaceThis, char withThis);
	BString& IReplaceLast(char replaceThis, char withThis);
	BString& IReplaceAll(char replaceThis, char withThis, int32 fromOffset = 0);
	BString& IReplace(char replaceThis, char withThis, int32 maxReplaceCount,
		int32 fromOffset = 0);
	BString& IReplaceFirst(const char* replaceThis, const char* withThis);
	BString& IReplaceLast(const char* replaceThis, const char* withThis);
	BString& IReplaceAll(
		const char* replaceThis, const char* withThis, int32 fromOffset = 0);
	BString& IReplace(const char* replaceThis, const char* withThis,
		int32 maxReplaceCount, int32 fromOffset = 0);
	// Every byte of the set becomes with (a character or a string).
	BString& ReplaceSet(const char* setOfChars, char with);
	BString& ReplaceSet(const char* setOfChars, const char* with);

	// ASCII letters only; other bytes are left alone.
	BString& ToLower();
	BString& ToUpper();
	BString& Capitalize();
	// Lower case throughout, then the first letter of every run of letters
	// in upper case.
	BString& CapitalizeEachWord();

	// Puts escapeWith before every byte of the set: of original (replacing
	// this string) or of this string.
	BString& CharacterEscape(
		const char* original, const char* setOfCharsToEscape, char escapeWith);
	BString& CharacterEscape(const char* setOfCharsToEscape, char escapeWith);
	// Drops every escapeChar, keeping the byte after it as it is.
	BString& CharacterDeescape(const char* original, char escapeChar);
	BString& CharacterDeescape(char escapeChar);

	// '\0' for an index out of range.
	char operator[](int32 index) const;
	char ByteAt(int32 index) const;
	// No range check; the string must not be locked.
	char& operator[](int32 index);

	// A writable buffer of at least maxLength bytes plus a terminator, the
	// present contents kept (maxLength <= 0: the present length). Until
	// UnlockBuffer the string must not be changed otherwise.
	char* LockBuffer(int32 maxLength);
	// newLength < 0: the length up to the first zero byte.
	BString& UnlockBuffer(int32 length = -1);

	BString& operator<<(const char* string);
	BString& operator<<(const BString& string);
	BString& operator<<(char c);
	BString& operator<<(int value);
	BString& operator<<(unsigned int value);
	BString& operator<<(long value);
	BString& operator<<(unsigned long value);
	BString& operator<<(long long value);
	BString& operator<<(unsigned long long value);
	// Two decimals, as printf's "%.2f" in the C locale: a point, whatever
	// the user's locale.
	BString& operator<<(float value);
	BString& operator<<(double value);

private:
	// Makes room for newLength bytes plus the terminator, keeping the
	// contents; false when memory runs out.
	bool Reserve(int32 newLength);
	BString& DoInsert(const char* string, int32 length, int32 pos);
	BString& DoReplace(const char* replaceThis, const char* withThis,
		int32 maxCount, int32 fromOffset, bool ignoreCase);

	char* data;
	int32 length;
	int32 allocated;
	bool locked;
};

bool operator<(const char* a, const BString& b);
bool operator<=(const char* a, const BString& b);
bool operator==(const char* a, const BString& b);
bool operator>(const char* a, const BString& b);
bool operator>=(const char* a, const BString& b);
bool operator!=(const char* a, const BString& b);

int Compare(const BString& a, const BString& b);
int ICompare(const BString& a, const BString& b);
int Compare(const BString* a, const BString* b);
int ICompare(const BString* a, const BString* b);

#endif // STRING_H
