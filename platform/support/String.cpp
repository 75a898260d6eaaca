/*
 * BString: the bytes, their length and a zero byte after them. An empty
 * string that never held anything points at a shared empty buffer and
 * allocates nothing.
 */
#include <String.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <charconv>

#include "support/AsciiCase.h"


// Holds a byte string whose buffer is either this shared static byte or a block from malloc, told
// apart by allocated: 0 means the shared byte, which must be neither freed nor written to, and
// anything else is the size of the block including the terminator. Edits that need room call
// Reserve first and leave the string as it was when that fails, then move bytes, set length and
// write the zero at the end. Most overloads only work out a length and pass on to SetTo, DoInsert,
// DoReplace, find_forward or find_backward. Lengths and offsets count bytes, and case is folded
// for ASCII letters only.
static char sEmpty[1] = {0};


// Length of string, but at most maxLength bytes (none for NULL or a
// negative maximum).
static int32
clamped_length(const char* string, int32 maxLength)
{
	if (string == NULL || maxLength <= 0)
		return 0;
	return (int32)strnlen(string, (size_t)maxLength);
}


// Lengths stop at 0x7ffffffe so that length plus the terminator still fits an int32.
static int32
safe_length(const char* string)
{
	if (string == NULL)
		return 0;
	size_t length = strlen(string);
	return length > 0x7ffffffe ? 0x7ffffffe : (int32)length;
}


static char
lower(char c)
{
	return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}


static char
upper(char c)
{
	return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}


BString::BString()
	: data(sEmpty),
	  length(0),
	  allocated(0),
	  locked(false)
{
}


BString::BString(const char* string)
	: BString()
{
	SetTo(string);
}


BString::BString(const char* string, int32 maxLength)
	: BString()
{
	SetTo(string, maxLength);
}


BString::BString(const BString& string)
	: BString()
{
	SetTo(string.data, string.length);
}


// Takes over the buffer without copying. The source is pointed back at the shared empty byte so
// that its destructor does not free the buffer now used here; it remains usable as an empty
// string.
BString::BString(BString&& string)
	: data(string.data),
	  length(string.length),
	  allocated(string.allocated),
	  locked(false)
{
	string.data = sEmpty;
	string.length = 0;
	string.allocated = 0;
}


BString::~BString()
{
	if (allocated > 0)
		free(data);
}


// Makes room for newLength bytes and the terminator; length and the text stay as they are. False
// means nothing changed. The buffer may move, so pointers into the old one are invalid afterwards.
bool
BString::Reserve(int32 newLength)
{
	if (newLength < 0 || newLength > 0x7ffffffe)
		return false;
	// Strictly less, since the terminator needs one byte more than newLength.
	if (newLength < allocated)
		return true;
	// Grow by half again, so that appending in a loop stays linear.
	int64 size = (int64)newLength + 1;
	int64 grown = (int64)allocated + allocated / 2;
	// With 100 bytes allocated and a new length of 100, 101 bytes would do but 150 are taken. The
	// half step is skipped when it is too small or would not fit an int32.
	if (grown > size && grown <= 0x7fffffff)
		size = grown;
	// The shared empty byte did not come from malloc, so realloc is given NULL in its place and
	// acts as malloc.
	char* newData = (char*)realloc(allocated > 0 ? data : NULL, size);
	if (newData == NULL)
		return false;
	// Nothing was copied from the shared byte, so the new buffer needs its own terminator to be a
	// valid empty string.
	if (allocated == 0)
		newData[0] = '\0';
	data = newData;
	allocated = (int32)size;
	return true;
}


const char*
BString::String() const
{
	return data;
}


int32
BString::Length() const
{
	return length;
}


// Counts the bytes that start a character, so the two-byte UTF-8 form of an accented letter counts
// once. The text is not checked for being valid UTF-8.
int32
BString::CountChars() const
{
	int32 count = 0;
	for (int32 i = 0; i < length; i++) {
		// Continuation bytes of UTF-8 are 10xxxxxx.
		if (((uint8)data[i] & 0xc0) != 0x80)
			count++;
	}
	return count;
}


BString&
BString::operator=(const BString& string)
{
	if (this != &string)
		SetTo(string.data, string.length);
	return *this;
}


BString&
BString::operator=(BString&& string)
{
	if (this != &string) {
		// Only a buffer of its own may be freed. The test for self-assignment above matters here:
		// without it the string would free the very buffer it is about to take.
		if (allocated > 0)
			free(data);
		data = string.data;
		length = string.length;
		allocated = string.allocated;
		string.data = sEmpty;
		string.length = 0;
		string.allocated = 0;
	}
	return *this;
}


BString&
BString::operator=(const char* string)
{
	return SetTo(string);
}


BString&
BString::operator=(char c)
{
	return SetTo(c, 1);
}


BString&
BString::SetTo(const char* string)
{
	return SetTo(string, safe_length(string));
}


// Copies up to maxLength bytes, stopping early at a zero byte. NULL, an empty text or a maximum of
// 0 or less empties the string but keeps its buffer. When memory runs out the old text stays.
BString&
BString::SetTo(const char* string, int32 maxLength)
{
	int32 newLength = clamped_length(string, maxLength);
	if (newLength == 0) {
		Truncate(0);
		return *this;
	}
	// string may point into this string's own buffer.
	if (string >= data && string <= data + length) {
		// The source is a tail of this string, so it is no longer than the text already held; no
		// Reserve is needed, and it must not be called since it could move the source. The ranges
		// can overlap, hence memmove.
		memmove(data, string, newLength);
	} else {
		if (!Reserve(newLength))
			return *this;
		memcpy(data, string, newLength);
	}
	length = newLength;
	data[length] = '\0';
	return *this;
}


BString&
BString::SetTo(const BString& string)
{
	return *this = string;
}


BString&
BString::SetTo(const BString& string, int32 maxLength)
{
	// Setting a string to its own beginning is just a cut; a negative maximum empties it, as it
	// does for another string.
	if (this == &string)
		return Truncate(maxLength);
	return SetTo(
		string.data, maxLength < string.length ? maxLength : string.length);
}


BString&
BString::SetTo(char c, int32 count)
{
	if (count <= 0)
		return Truncate(0);
	if (!Reserve(count))
		return *this;
	memset(data, c, count);
	length = count;
	data[length] = '\0';
	return *this;
}


// Moves the text over and leaves from empty. Adopting itself changes nothing.
BString&
BString::Adopt(BString& from)
{
	if (this != &from)
		*this = static_cast<BString&&>(from);
	return *this;
}


// The whole buffer is taken and then cut, so from ends up empty even when only part of its text is
// kept.
BString&
BString::Adopt(BString& from, int32 maxLength)
{
	Adopt(from);
	return Truncate(maxLength);
}


// Replaces the content of into with the given range, cut at the end of this string. An offset
// outside the string or a count of 0 or less empties into; copying into itself leaves it
// unchanged.
BString&
BString::CopyInto(BString& into, int32 fromOffset, int32 count) const
{
	if (this == &into)
		return into;
	if (fromOffset < 0 || fromOffset > length || count <= 0) {
		into.Truncate(0);
		return into;
	}
	if (count > length - fromOffset)
		count = length - fromOffset;
	return into.SetTo(data + fromOffset, count);
}


// Writes just the bytes, without a terminator; the caller provides room for them and ends the text
// itself if needed. With a bad range nothing is written at all.
void
BString::CopyInto(char* into, int32 fromOffset, int32 count) const
{
	if (into == NULL || fromOffset < 0 || fromOffset > length || count <= 0)
		return;
	if (count > length - fromOffset)
		count = length - fromOffset;
	memcpy(into, data + fromOffset, count);
}


BString&
BString::operator+=(const BString& string)
{
	return Append(string);
}


BString&
BString::operator+=(const char* string)
{
	return Append(string);
}


BString&
BString::operator+=(char c)
{
	return Append(c, 1);
}


BString&
BString::Append(const BString& string)
{
	return DoInsert(string.data, string.length, length);
}


BString&
BString::Append(const char* string)
{
	return DoInsert(string, safe_length(string), length);
}


BString&
BString::Append(const BString& string, int32 count)
{
	return DoInsert(
		string.data, count < string.length ? count : string.length, length);
}


BString&
BString::Append(const char* string, int32 count)
{
	return DoInsert(string, clamped_length(string, count), length);
}


BString&
BString::Append(char c, int32 count)
{
	return Insert(c, count, length);
}


BString&
BString::Prepend(const char* string)
{
	return DoInsert(string, safe_length(string), 0);
}


BString&
BString::Prepend(const BString& string)
{
	return DoInsert(string.data, string.length, 0);
}


BString&
BString::Prepend(const char* string, int32 count)
{
	return DoInsert(string, clamped_length(string, count), 0);
}


BString&
BString::Prepend(const BString& string, int32 count)
{
	return DoInsert(
		string.data, count < string.length ? count : string.length, 0);
}


BString&
BString::Prepend(char c, int32 count)
{
	return Insert(c, count, 0);
}


// Inserts count bytes of string at pos. string may lie in this string's
// own buffer, so it is copied aside when the buffer moves.
BString&
BString::DoInsert(const char* string, int32 count, int32 pos)
{
	if (string == NULL)
		return *this;
	// A position before the start drops as many bytes of the text.
	if (pos < 0) {
		// Adding in 64 bits keeps a very negative pos from overflowing. Inserting "hello" at -2
		// drops "he" and puts "llo" at the start; at -5 or below nothing is left to insert.
		if ((int64)count + pos <= 0)
			return *this;
		string += -(int64)pos;
		count += pos;
		pos = 0;
	}
	if (count <= 0)
		return *this;
	// A position past the end appends.
	if (pos > length)
		pos = length;
	// Refuses a result longer than Reserve could hold, and keeps the sum length + count below from
	// overflowing.
	if (count > 0x7ffffffe - length)
		return *this;

	char* copy = NULL;
	// Appending a string to itself ends up here. Reserve may free the old buffer, and the memmove
	// below shifts its bytes, so either could spoil the source.
	if (string >= data && string <= data + length) {
		copy = (char*)malloc(count);
		if (copy == NULL)
			return *this;
		memcpy(copy, string, count);
		string = copy;
	}
	if (Reserve(length + count)) {
		// Opens the gap, then fills it: "XY" at 1 in "abcd" first moves "bcd" to 3 and gives
		// "aXYbcd". The terminator is not moved along but written anew.
		memmove(data + pos + count, data + pos, length - pos);
		memcpy(data + pos, string, count);
		length += count;
		data[length] = '\0';
	}
	// copy is still NULL when the text lay elsewhere, and free ignores that.
	free(copy);
	return *this;
}


BString&
BString::Insert(const char* string, int32 pos)
{
	return DoInsert(string, safe_length(string), pos);
}


BString&
BString::Insert(const char* string, int32 count, int32 pos)
{
	return DoInsert(string, clamped_length(string, count), pos);
}


// Inserts count bytes of string starting at fromOffset. The length is measured first so that an
// offset beyond the terminator is refused rather than read.
BString&
BString::Insert(const char* string, int32 fromOffset, int32 count, int32 pos)
{
	if (string == NULL || fromOffset < 0)
		return *this;
	int32 available = safe_length(string);
	if (fromOffset > available)
		return *this;
	if (count > available - fromOffset)
		count = available - fromOffset;
	return DoInsert(string + fromOffset, count, pos);
}


BString&
BString::Insert(const BString& string, int32 pos)
{
	return DoInsert(string.data, string.length, pos);
}


BString&
BString::Insert(const BString& string, int32 count, int32 pos)
{
	return DoInsert(
		string.data, count < string.length ? count : string.length, pos);
}


BString&
BString::Insert(const BString& string, int32 fromOffset, int32 count, int32 pos)
{
	if (fromOffset < 0 || fromOffset > string.length)
		return *this;
	if (count > string.length - fromOffset)
		count = string.length - fromOffset;
	return DoInsert(string.data + fromOffset, count, pos);
}


// Like DoInsert, but filling the gap with one character, so there is no source to protect. Five
// characters at -2 insert three at the start.
BString&
BString::Insert(char c, int32 count, int32 pos)
{
	// A position before the start drops as many of the characters.
	if (pos < 0) {
		if ((int64)count + pos <= 0)
			return *this;
		count += pos;
		pos = 0;
	}
	if (count <= 0 || count > 0x7ffffffe - length)
		return *this;
	if (pos > length)
		pos = length;
	if (!Reserve(length + count))
		return *this;
	memmove(data + pos + count, data + pos, length - pos);
	memset(data + pos, c, count);
	length += count;
	data[length] = '\0';
	return *this;
}


// Only ever shortens: a newLength at or beyond the present length changes nothing, and a negative
// one empties the string. The buffer keeps its size. The shared empty byte is never written, as
// its length of 0 cannot get smaller.
BString&
BString::Truncate(int32 newLength, bool lazy)
{
	(void)lazy;
	if (newLength < 0)
		newLength = 0;
	if (newLength < length) {
		length = newLength;
		data[length] = '\0';
	}
	return *this;
}


BString&
BString::Remove(int32 from, int32 count)
{
	// The part of the range before the start is dropped: removing 5 bytes from -2 removes the
	// first 3.
	if (from < 0) {
		count += from;
		from = 0;
	}
	if (count <= 0 || from >= length)
		return *this;
	if (count > length - from)
		count = length - from;
	memmove(data + from, data + from + count, length - from - count);
	length -= count;
	data[length] = '\0';
	return *this;
}


BString&
BString::RemoveFirst(const char* string)
{
	int32 index = FindFirst(string);
	// The arguments are worked out before Remove shifts any bytes, so string may point into this
	// string. A negative index means not found, or a NULL string.
	if (index >= 0)
		Remove(index, safe_length(string));
	return *this;
}


BString&
BString::RemoveLast(const char* string)
{
	int32 index = FindLast(string);
	if (index >= 0)
		Remove(index, safe_length(string));
	return *this;
}


BString&
BString::RemoveAll(const char* string)
{
	return ReplaceAll(string, "");
}


BString&
BString::RemoveSet(const char* setOfCharsToRemove)
{
	if (setOfCharsToRemove == NULL || length == 0)
		return *this;
	// Compacts in place: kept never runs ahead of i, so no byte is overwritten before it has been
	// looked at.
	int32 kept = 0;
	for (int32 i = 0; i < length; i++) {
		if (strchr(setOfCharsToRemove, data[i]) == NULL)
			data[kept++] = data[i];
	}
	length = kept;
	data[length] = '\0';
	return *this;
}


BString&
BString::MoveInto(BString& into, int32 from, int32 count)
{
	if (this == &into)
		return into;
	// The copy has to come first, since Remove closes the gap over the bytes being moved.
	CopyInto(into, from, count);
	Remove(from, count);
	return into;
}


bool
BString::operator<(const BString& string) const
{
	return Compare(string) < 0;
}


bool
BString::operator<=(const BString& string) const
{
	return Compare(string) <= 0;
}


// Compares lengths before bytes, so strings of different length are told apart without reading
// them.
bool
BString::operator==(const BString& string) const
{
	return length == string.length && memcmp(data, string.data, length) == 0;
}


bool
BString::operator>=(const BString& string) const
{
	return Compare(string) >= 0;
}


bool
BString::operator>(const BString& string) const
{
	return Compare(string) > 0;
}


bool
BString::operator!=(const BString& string) const
{
	return !(*this == string);
}


bool
BString::operator<(const char* string) const
{
	return Compare(string) < 0;
}


bool
BString::operator<=(const char* string) const
{
	return Compare(string) <= 0;
}


bool
BString::operator==(const char* string) const
{
	return Compare(string) == 0;
}


bool
BString::operator>=(const char* string) const
{
	return Compare(string) >= 0;
}


bool
BString::operator>(const char* string) const
{
	return Compare(string) > 0;
}


bool
BString::operator!=(const char* string) const
{
	return Compare(string) != 0;
}


// Orders by byte value with strcmp, negative, zero or positive, and independent of the locale. It
// stops at the first zero byte.
int
BString::Compare(const BString& string) const
{
	return strcmp(data, string.data);
}


// NULL compares like an empty string. The operators taking a C string rely on this, so an empty
// BString equals NULL.
int
BString::Compare(const char* string) const
{
	return strcmp(data, string != NULL ? string : "");
}


// Looks at no more than count bytes of each side; with a count of 0 or less everything is equal.
int
BString::Compare(const BString& string, int32 count) const
{
	if (count <= 0)
		return 0;
	return strncmp(data, string.data, count);
}


int
BString::Compare(const char* string, int32 count) const
{
	if (count <= 0)
		return 0;
	return strncmp(data, string != NULL ? string : "", count);
}


int
BString::ICompare(const BString& string) const
{
	return BPrivate::AsciiCompareNoCase(data, string.data);
}


int
BString::ICompare(const char* string) const
{
	return BPrivate::AsciiCompareNoCase(data, string != NULL ? string : "");
}


int
BString::ICompare(const BString& string, int32 count) const
{
	if (count <= 0)
		return 0;
	return BPrivate::AsciiCompareNoCase(data, string.data, count);
}


int
BString::ICompare(const char* string, int32 count) const
{
	if (count <= 0)
		return 0;
	return BPrivate::AsciiCompareNoCase(
		data, string != NULL ? string : "", count);
}


// Whether the count bytes at a and b are equal, optionally ignoring the
// case of ASCII letters.
static bool
bytes_match(const char* a, const char* b, int32 count, bool ignoreCase)
{
	if (!ignoreCase)
		return memcmp(a, b, count) == 0;
	for (int32 i = 0; i < count; i++) {
		if (lower(a[i]) != lower(b[i]))
			return false;
	}
	return true;
}


// The first match of pattern at or after fromOffset.
static int32
find_forward(const char* data, int32 length, const char* pattern,
	int32 patternLength, int32 fromOffset, bool ignoreCase)
{
	if (pattern == NULL)
		return B_BAD_VALUE;
	// An offset equal to length is valid: only an empty pattern can match there.
	if (fromOffset < 0 || fromOffset > length)
		return B_ERROR;
	// Stops where the pattern would run past the end: a pattern of 2 bytes in a text of 5 is tried
	// last at 3. An empty pattern matches at once, at fromOffset. Failures are negative status
	// codes, so callers test for an index of at least 0.
	for (int32 i = fromOffset; i + patternLength <= length; i++) {
		if (bytes_match(data + i, pattern, patternLength, ignoreCase))
			return i;
	}
	return B_ERROR;
}


// The last match of pattern that ends at or before beforeOffset.
static int32
find_backward(const char* data, int32 length, const char* pattern,
	int32 patternLength, int32 beforeOffset, bool ignoreCase)
{
	if (pattern == NULL)
		return B_BAD_VALUE;
	if (beforeOffset < 0)
		return B_ERROR;
	if (beforeOffset > length)
		beforeOffset = length;
	// beforeOffset bounds the end of the match, not its start. For "abc" in "abcabc" with 5, the
	// search begins at 2 and finds 0; with 6 it finds 3 right away. A pattern longer than the
	// bound gives a negative start, and the loop does not run.
	for (int32 i = beforeOffset - patternLength; i >= 0; i--) {
		if (bytes_match(data + i, pattern, patternLength, ignoreCase))
			return i;
	}
	return B_ERROR;
}


int32
BString::FindFirst(const BString& string) const
{
	return find_forward(data, length, string.data, string.length, 0, false);
}


int32
BString::FindFirst(const char* string) const
{
	return find_forward(data, length, string, safe_length(string), 0, false);
}


int32
BString::FindFirst(const BString& string, int32 fromOffset) const
{
	return find_forward(
		data, length, string.data, string.length, fromOffset, false);
}


int32
BString::FindFirst(const char* string, int32 fromOffset) const
{
	return find_forward(
		data, length, string, safe_length(string), fromOffset, false);
}


int32
BString::FindFirst(char c) const
{
	return FindFirst(c, 0);
}


int32
BString::FindFirst(char c, int32 fromOffset) const
{
	return find_forward(data, length, &c, 1, fromOffset, false);
}


int32
BString::FindLast(const BString& string) const
{
	return find_backward(
		data, length, string.data, string.length, length, false);
}


int32
BString::FindLast(const char* string) const
{
	return find_backward(
		data, length, string, safe_length(string), length, false);
}


int32
BString::FindLast(const BString& string, int32 beforeOffset) const
{
	return find_backward(
		data, length, string.data, string.length, beforeOffset, false);
}


int32
BString::FindLast(const char* string, int32 beforeOffset) const
{
	return find_backward(
		data, length, string, safe_length(string), beforeOffset, false);
}


int32
BString::FindLast(char c) const
{
	return find_backward(data, length, &c, 1, length, false);
}


int32
BString::FindLast(char c, int32 beforeOffset) const
{
	// Unlike the string forms, the byte at beforeOffset itself counts.
	if (beforeOffset < 0)
		return B_ERROR;
	// Handled apart so that the + 1 below, which turns the inclusive offset into find_backward's
	// exclusive end, cannot overflow for a huge offset. In "abca", 'a' with offset 3 searches up
	// to 4 and finds 3.
	if (beforeOffset >= length)
		return find_backward(data, length, &c, 1, length, false);
	return find_backward(data, length, &c, 1, beforeOffset + 1, false);
}


int32
BString::IFindFirst(const BString& string) const
{
	return find_forward(data, length, string.data, string.length, 0, true);
}


int32
BString::IFindFirst(const char* string) const
{
	return find_forward(data, length, string, safe_length(string), 0, true);
}


int32
BString::IFindFirst(const BString& string, int32 fromOffset) const
{
	return find_forward(
		data, length, string.data, string.length, fromOffset, true);
}


int32
BString::IFindFirst(const char* string, int32 fromOffset) const
{
	return find_forward(
		data, length, string, safe_length(string), fromOffset, true);
}


int32
BString::IFindLast(const BString& string) const
{
	return find_backward(
		data, length, string.data, string.length, length, true);
}


int32
BString::IFindLast(const char* string) const
{
	return find_backward(
		data, length, string, safe_length(string), length, true);
}


int32
BString::IFindLast(const BString& string, int32 beforeOffset) const
{
	return find_backward(
		data, length, string.data, string.length, beforeOffset, true);
}


int32
BString::IFindLast(const char* string, int32 beforeOffset) const
{
	return find_backward(
		data, length, string, safe_length(string), beforeOffset, true);
}


bool
BString::StartsWith(const char* string) const
{
	int32 count = safe_length(string);
	// The length is compared first, which keeps memcmp inside this string; an empty string is a
	// start of any text.
	return count <= length && memcmp(data, string, count) == 0;
}


bool
BString::EndsWith(const char* string) const
{
	int32 count = safe_length(string);
	// Likewise, data + length - count would lie before the buffer if the length were not tested
	// first.
	return count <= length && memcmp(data + length - count, string, count) == 0;
}


BString&
BString::ReplaceFirst(char replaceThis, char withThis)
{
	return Replace(replaceThis, withThis, 1, 0);
}


BString&
BString::ReplaceLast(char replaceThis, char withThis)
{
	int32 index = FindLast(replaceThis);
	if (index >= 0)
		data[index] = withThis;
	return *this;
}


BString&
BString::ReplaceAll(char replaceThis, char withThis, int32 fromOffset)
{
	return Replace(replaceThis, withThis, 0x7fffffff, fromOffset);
}


// Replaces in place, one byte for one byte, so neither length nor buffer changes. maxReplaceCount
// counts actual replacements, not bytes looked at; 0 or less replaces nothing.
BString&
BString::Replace(
	char replaceThis, char withThis, int32 maxReplaceCount, int32 fromOffset)
{
	if (fromOffset < 0)
		fromOffset = 0;
	for (int32 i = fromOffset; i < length && maxReplaceCount > 0; i++) {
		if (data[i] == replaceThis) {
			data[i] = withThis;
			maxReplaceCount--;
		}
	}
	return *this;
}


// Replaces up to maxCount non-overlapping matches, left to right, from
// fromOffset on; replaced text is not searched again.
BString&
BString::DoReplace(const char* replaceThis, const char* withThis,
	int32 maxCount, int32 fromOffset, bool ignoreCase)
{
	int32 patternLength = safe_length(replaceThis);
	// An empty pattern would match at the same place on every pass without moving done forward.
	if (patternLength == 0 || maxCount <= 0)
		return *this;
	if (fromOffset < 0)
		fromOffset = 0;
	// withThis may point into this string: keep a copy.
	BString replacement(withThis);
	BString result;
	// done is the offset up to which the text has been dealt with. What lies before fromOffset is
	// copied over unchanged.
	int32 done = fromOffset > length ? length : fromOffset;
	result.SetTo(data, done);
	int32 replaced = 0;
	while (replaced < maxCount) {
		int32 index = find_forward(
			data, length, replaceThis, patternLength, done, ignoreCase);
		if (index < 0)
			break;
		// Copies the stretch between the last match and this one, then the replacement. Replacing
		// "aa" by "b" in "aaaa" matches at 0 and 2 and gives "bb".
		result.Append(data + done, index - done);
		result.Append(replacement);
		done = index + patternLength;
		replaced++;
	}
	// Without a match the string keeps its own buffer, and result is thrown away.
	if (replaced == 0)
		return *this;
	result.Append(data + done, length - done);
	// The text is replaced only here, after the last search, so replaceThis may also point into
	// this string.
	return *this = static_cast<BString&&>(result);
}


BString&
BString::ReplaceFirst(const char* replaceThis, const char* withThis)
{
	return DoReplace(replaceThis, withThis, 1, 0, false);
}


// ReplaceLast and IReplaceLast once they have found the place (nothing
// for a negative index). withThis is copied first: it may point into the
// string.
static BString&
replace_at(
	BString& string, int32 index, const char* replaceThis, const char* withThis)
{
	if (index < 0)
		return string;
	BString replacement(withThis);
	// After the removal index is exactly where the match began, so inserting there puts the
	// replacement in its place, whatever its length.
	string.Remove(index, safe_length(replaceThis));
	return string.Insert(replacement, index);
}


BString&
BString::ReplaceLast(const char* replaceThis, const char* withThis)
{
	return replace_at(*this, FindLast(replaceThis), replaceThis, withThis);
}


BString&
BString::ReplaceAll(
	const char* replaceThis, const char* withThis, int32 fromOffset)
{
	return DoReplace(replaceThis, withThis, 0x7fffffff, fromOffset, false);
}


BString&
BString::Replace(const char* replaceThis, const char* withThis,
	int32 maxReplaceCount, int32 fromOffset)
{
	return DoReplace(replaceThis, withThis, maxReplaceCount, fromOffset, false);
}


BString&
BString::IReplaceFirst(const char* replaceThis, const char* withThis)
{
	return DoReplace(replaceThis, withThis, 1, 0, true);
}


BString&
BString::IReplaceAll(
	const char* replaceThis, const char* withThis, int32 fromOffset)
{
	return DoReplace(replaceThis, withThis, 0x7fffffff, fromOffset, true);
}


BString&
BString::ReplaceSet(const char* setOfChars, char with)
{
	if (setOfChars == NULL)
		return *this;
	for (int32 i = 0; i < length; i++) {
		if (strchr(setOfChars, data[i]) != NULL)
			data[i] = with;
	}
	return *this;
}


BString&
BString::ToLower()
{
	for (int32 i = 0; i < length; i++)
		data[i] = lower(data[i]);
	return *this;
}


BString&
BString::ToUpper()
{
	for (int32 i = 0; i < length; i++)
		data[i] = upper(data[i]);
	return *this;
}


BString&
BString::Capitalize()
{
	// Everything is lowered first, so "hELLO" becomes "Hello". The first byte is raised only when
	// it is an ASCII letter.
	ToLower();
	if (length > 0)
		data[0] = upper(data[0]);
	return *this;
}


char
BString::operator[](int32 index) const
{
	return ByteAt(index);
}


char
BString::ByteAt(int32 index) const
{
	// Outside the text this gives a zero byte, unlike the writable operator[], which does not
	// check the index.
	if (index < 0 || index >= length)
		return '\0';
	return data[index];
}


char&
BString::operator[](int32 index)
{
	// Never hand out the shared empty buffer for writing.
	if (allocated == 0)
		Reserve(0);
	return data[index];
}


// Gives direct write access to room for at least maxLength bytes and a terminator, never less than
// the present text. NULL means no memory, and the string is then not locked. UnlockBuffer must
// follow, as length does not notice what is written; until then, calls that may move the buffer
// would leave the caller with a stale pointer.
char*
BString::LockBuffer(int32 maxLength)
{
	if (maxLength < length)
		maxLength = length;
	// Even an empty string gets a buffer of its own to write into.
	if (!Reserve(maxLength > 0 ? maxLength : 1))
		return NULL;
	locked = true;
	return data;
}


// Takes in what was written to the buffer and sets length again. Without a LockBuffer before it,
// nothing happens.
BString&
BString::UnlockBuffer(int32 newLength)
{
	if (!locked)
		return *this;
	locked = false;
	// One byte of the buffer is reserved for the terminator.
	int32 limit = allocated > 0 ? allocated - 1 : 0;
	// A negative or too large length means the text ends at its first zero byte; the search is
	// bounded, so a buffer filled to the brim without one is not overrun.
	if (newLength < 0 || newLength > limit)
		newLength = (int32)strnlen(data, limit);
	length = newLength;
	data[length] = '\0';
	return *this;
}


BString&
BString::operator<<(const char* string)
{
	return Append(string);
}


BString&
BString::operator<<(const BString& string)
{
	return Append(string);
}


BString&
BString::operator<<(char c)
{
	return Append(c, 1);
}


BString&
BString::operator<<(int value)
{
	char buffer[32];
	snprintf(buffer, sizeof(buffer), "%d", value);
	return Append(buffer);
}


BString&
BString::operator<<(unsigned int value)
{
	char buffer[32];
	snprintf(buffer, sizeof(buffer), "%u", value);
	return Append(buffer);
}


BString&
BString::operator<<(long value)
{
	char buffer[32];
	snprintf(buffer, sizeof(buffer), "%ld", value);
	return Append(buffer);
}


BString&
BString::operator<<(unsigned long value)
{
	char buffer[32];
	snprintf(buffer, sizeof(buffer), "%lu", value);
	return Append(buffer);
}


// The longest value, the smallest 64-bit number, takes 20 characters with its sign, so 32 bytes
// hold it and the terminator.
BString&
BString::operator<<(long long value)
{
	char buffer[32];
	snprintf(buffer, sizeof(buffer), "%lld", value);
	return Append(buffer);
}


BString&
BString::operator<<(unsigned long long value)
{
	char buffer[32];
	snprintf(buffer, sizeof(buffer), "%llu", value);
	return Append(buffer);
}


BString&
BString::operator<<(float value)
{
	return *this << (double)value;
}


BString&
BString::operator<<(double value)
{
	// Not printf, which writes the locale's decimal separator ("1,50"
	// under a German locale) into text that may be stored or parsed.
	// Large values print in full; 350 bytes hold any double at "%.2f".
	char buffer[352];
	// Writes exactly two decimals, so 1.5 becomes "1.50". The largest double has 309 digits before
	// the point, well within the buffer.
	std::to_chars_result result = std::to_chars(
		buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 2);
	// to_chars writes no terminator, so the length has to come from the end pointer it returns.
	return Append(buffer, (int32)(result.ptr - buffer));
}


bool
operator<(const char* a, const BString& b)
{
	// The operands are swapped, and so is the sign: a is less than b exactly when b compares
	// greater than a. The other operators below that take the C string first work the same way.
	return b.Compare(a) > 0;
}


bool
operator<=(const char* a, const BString& b)
{
	return b.Compare(a) >= 0;
}


bool
operator==(const char* a, const BString& b)
{
	return b.Compare(a) == 0;
}


bool
operator>(const char* a, const BString& b)
{
	return b.Compare(a) < 0;
}


bool
operator>=(const char* a, const BString& b)
{
	return b.Compare(a) <= 0;
}


bool
operator!=(const char* a, const BString& b)
{
	return b.Compare(a) != 0;
}


int
Compare(const BString& a, const BString& b)
{
	return a.Compare(b);
}


int
ICompare(const BString& a, const BString& b)
{
	return a.ICompare(b);
}


// Both pointers are dereferenced unchecked, so neither may be NULL.
int
Compare(const BString* a, const BString* b)
{
	return a->Compare(*b);
}


int
ICompare(const BString* a, const BString* b)
{
	return a->ICompare(*b);
}


BString&
BString::RemoveFirst(const BString& string)
{
	return RemoveFirst(string.String());
}


BString&
BString::RemoveLast(const BString& string)
{
	return RemoveLast(string.String());
}


BString&
BString::RemoveAll(const BString& string)
{
	return RemoveAll(string.String());
}


// Writes no terminator, as CopyInto does not; into needs room for the bytes moved. With NULL
// nothing is removed either, so the text is not lost.
void
BString::MoveInto(char* into, int32 from, int32 count)
{
	if (into == NULL)
		return;
	CopyInto(into, from, count);
	Remove(from, count);
}


static char
lower_ascii(char c)
{
	return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
}


static bool
is_ascii_letter(char c)
{
	return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}


BString&
BString::IReplace(
	char replaceThis, char withThis, int32 maxReplaceCount, int32 fromOffset)
{
	if (fromOffset < 0)
		fromOffset = 0;
	// Both sides are folded to lower case before comparing, so 'A' and 'a' each match either case.
	// withThis is stored as given, without taking on the case of what it replaces.
	char wanted = lower_ascii(replaceThis);
	for (int32 i = fromOffset; i < length && maxReplaceCount > 0; i++) {
		if (lower_ascii(data[i]) == wanted) {
			data[i] = withThis;
			maxReplaceCount--;
		}
	}
	return *this;
}


BString&
BString::IReplaceFirst(char replaceThis, char withThis)
{
	return IReplace(replaceThis, withThis, 1, 0);
}


BString&
BString::IReplaceLast(char replaceThis, char withThis)
{
	char wanted = lower_ascii(replaceThis);
	// Walks from the end and stops after the first hit, so at most one byte changes; an empty
	// string starts at -1 and skips the loop.
	for (int32 i = length - 1; i >= 0; i--) {
		if (lower_ascii(data[i]) == wanted) {
			data[i] = withThis;
			break;
		}
	}
	return *this;
}


BString&
BString::IReplaceAll(char replaceThis, char withThis, int32 fromOffset)
{
	return IReplace(replaceThis, withThis, 0x7fffffff, fromOffset);
}


BString&
BString::IReplaceLast(const char* replaceThis, const char* withThis)
{
	return replace_at(*this, IFindLast(replaceThis), replaceThis, withThis);
}


BString&
BString::IReplace(const char* replaceThis, const char* withThis,
	int32 maxReplaceCount, int32 fromOffset)
{
	return DoReplace(replaceThis, withThis, maxReplaceCount, fromOffset, true);
}


BString&
BString::ReplaceSet(const char* setOfChars, const char* with)
{
	if (setOfChars == NULL || length == 0)
		return *this;
	// with may point into this string.
	BString replacement(with);
	// A replacement can be longer or shorter than the byte it replaces, so the text is built anew.
	// "a,b;c" with the set ",;" and " - " becomes "a - b - c". A NULL or empty replacement removes
	// the characters instead.
	BString result;
	for (int32 i = 0; i < length; i++) {
		// strchr also finds the terminator of the set, so a zero byte has to be ruled out first.
		if (data[i] != '\0' && strchr(setOfChars, data[i]) != NULL)
			result.Append(replacement);
		else
			result.Append(data[i], 1);
	}
	return Adopt(result);
}


// Raises the first letter of each run of ASCII letters and lowers the rest. Any other byte ends
// the run, so "o'NEIL" becomes "O'Neil".
BString&
BString::CapitalizeEachWord()
{
	bool inWord = false;
	for (int32 i = 0; i < length; i++) {
		char c = data[i];
		if (!is_ascii_letter(c)) {
			inWord = false;
			continue;
		}
		data[i] = inWord ? lower_ascii(c)
						 : (c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c);
		inWord = true;
	}
	return *this;
}


BString&
BString::CharacterEscape(
	const char* original, const char* setOfCharsToEscape, char escapeWith)
{
	// original may point into this string.
	BString source(original);
	BString result;
	for (int32 i = 0; i < source.length; i++) {
		char c = source.data[i];
		// The escape goes in front of the character: "it's" with the set "'" and a backslash gives
		// "it\'s". escapeWith is itself escaped only if the set contains it, which
		// CharacterDeescape needs to restore such a text exactly.
		if (setOfCharsToEscape != NULL && strchr(setOfCharsToEscape, c) != NULL)
			result.Append(escapeWith, 1);
		result.Append(c, 1);
	}
	return Adopt(result);
}


BString&
BString::CharacterEscape(const char* setOfCharsToEscape, char escapeWith)
{
	// Passes its own buffer as the original, which works because the other form copies it before
	// the result replaces it.
	return CharacterEscape(data, setOfCharsToEscape, escapeWith);
}


BString&
BString::CharacterDeescape(const char* original, char escapeChar)
{
	BString source(original);
	BString result;
	for (int32 i = 0; i < source.length; i++) {
		// An escape at the very end has nothing to keep; it goes too.
		if (source.data[i] == escapeChar) {
			// Steps over the escape and keeps the next byte whatever it is, even another escape:
			// of two backslashes in a row one remains.
			if (++i >= source.length)
				break;
		}
		result.Append(source.data[i], 1);
	}
	// The result is moved in only when complete, and replaces whatever this string held before.
	return Adopt(result);
}


BString&
BString::CharacterDeescape(char escapeChar)
{
	return CharacterDeescape(data, escapeChar);
}
