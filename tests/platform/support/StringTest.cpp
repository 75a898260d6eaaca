/*
 * BString: ranges at their edges, searching, replacing, aliasing and the
 * number formats.
 */
#include <String.h>

#include <locale.h>

#include <iostream>
#include <string>

#include <MimeType.h>

#include <gtest/gtest.h>


// Null, "" and no argument at all must end in the same state: a readable empty C string and length
// 0, so callers need no null check on String().
TEST(StringTest, EmptyAndNullInputsGiveEmptyStrings)
{
	BString fromNull(static_cast<const char*>(nullptr));
	BString fromEmpty("");
	BString plain;
	for (const BString* s : {&fromNull, &fromEmpty, &plain}) {
		EXPECT_STREQ(s->String(), "");
		EXPECT_EQ(s->Length(), 0);
	}
	// The length argument is an upper limit. Asking for 10 bytes of "ab" stops at its terminator,
	// and a negative length counts as none.
	EXPECT_EQ(BString("abcdef", 3), "abc");
	EXPECT_EQ(BString("ab", 10), "ab");
	EXPECT_EQ(BString("abc", -1), "");
	// Index 0 of an empty string is its terminator, so reading it gives a zero byte through both
	// accessors.
	EXPECT_EQ(plain.ByteAt(0), '\0');
	EXPECT_EQ(plain[0], '\0');
}


TEST(StringTest, EditRangesAreCutAtTheEnds)
{
	struct Case {
		const char* what;
		// The string is passed and returned by value, so each edit works on a copy of its own and
		// no case sees the result of another.
		BString (*edit)(BString);
		const char* expected;
	};
	// Ranges are intersected with the string. Remove(-2, 3) covers positions -2 to 0, of which
	// only byte 0 exists, leaving "bcdef". With four arguments Insert takes source offset, length
	// and position: "WXYZ", 1, 2, 3 puts "XY" at 3. A length is applied before a negative position
	// drops bytes: "WXYZ", 3, -1 becomes "WXY", then "XY".
	const Case cases[] = {
		{"Remove inside", [](BString s) { return s.Remove(1, 2); }, "adef"},
		{"Remove runs past end", [](BString s) { return s.Remove(4, 10); },
			"abcd"},
		{"Remove at length", [](BString s) { return s.Remove(6, 1); },
			"abcdef"},
		{"Remove negative start", [](BString s) { return s.Remove(-2, 3); },
			"bcdef"},
		{"Truncate shorter", [](BString s) { return s.Truncate(2); }, "ab"},
		{"Truncate longer", [](BString s) { return s.Truncate(9); }, "abcdef"},
		{"Truncate negative", [](BString s) { return s.Truncate(-1); }, ""},
		{"Insert at 0", [](BString s) { return s.Insert("XY", 0); },
			"XYabcdef"},
		{"Insert at end", [](BString s) { return s.Insert("XY", 6); },
			"abcdefXY"},
		{"Insert past end", [](BString s) { return s.Insert("XY", 60); },
			"abcdefXY"},
		{"Insert part", [](BString s) { return s.Insert("WXYZ", 1, 2, 3); },
			"abcXYdef"},
		{"Insert chars", [](BString s) { return s.Insert('-', 2, 3); },
			"abc--def"},
		// A negative position drops that many bytes of the inserted text.
		{"Insert before the start",
			[](BString s) { return s.Insert("WXYZ", -2); }, "YZabcdef"},
		{"Insert wholly before the start",
			[](BString s) { return s.Insert("WX", -5); }, "abcdef"},
		{"Insert length before the start",
			[](BString s) { return s.Insert("WXYZ", 3, -1); }, "XYabcdef"},
		{"Insert BString before the start",
			[](BString s) { return s.Insert(BString("WXYZ"), -3); }, "Zabcdef"},
		{"Insert chars before the start",
			[](BString s) { return s.Insert('-', 3, -2); }, "-abcdef"},
		{"Append with length", [](BString s) { return s.Append("XYZ", 2); },
			"abcdefXY"},
		{"Prepend with length", [](BString s) { return s.Prepend("XYZ", 1); },
			"Xabcdef"},
		{"Append chars", [](BString s) { return s.Append('!', 2); },
			"abcdef!!"},
		{"Prepend zero length", [](BString s) { return s.Prepend("XY", 0); },
			"abcdef"},
	};
	for (const Case& c : cases) {
		BString result = c.edit(BString("abcdef"));
		EXPECT_STREQ(result.String(), c.expected) << c.what;
		// The length is checked apart from the bytes, because the C string comparison stops at the
		// first terminator and would miss a stored length that is too long.
		EXPECT_EQ(result.Length(), (int32)strlen(c.expected)) << c.what;
	}
}


TEST(StringTest, CopyIntoTakesTheRangeOnly)
{
	BString source("abcdef");
	BString into("old");
	source.CopyInto(into, 2, 3);
	EXPECT_EQ(into, "cde");
	// Ten bytes are asked for from offset 4, but only two remain.
	source.CopyInto(into, 4, 10);
	EXPECT_EQ(into, "ef");
	// An offset equal to the length is an empty range, and the target is emptied instead of
	// keeping "ef".
	source.CopyInto(into, 6, 1);
	EXPECT_EQ(into, "");
	source.CopyInto(into, 7, 1);
	EXPECT_EQ(into, "");

	// The stars are markers: one that changes beyond the copied bytes shows a write too far.
	char buffer[4] = {'*', '*', '*', '*'};
	source.CopyInto(buffer, 4, 3);
	EXPECT_EQ(buffer[0], 'e');
	EXPECT_EQ(buffer[1], 'f');
	// No terminator is added and nothing past the source is copied.
	EXPECT_EQ(buffer[2], '*');
	EXPECT_EQ(source, "abcdef");

	BString moved("hello world");
	BString word;
	// Moving also cuts the range out of the source, unlike CopyInto above.
	moved.MoveInto(word, 0, 6);
	EXPECT_EQ(word, "hello ");
	EXPECT_EQ(moved, "world");
}


TEST(StringTest, SearchesRespectTheirOffsets)
{
	BString s("abcabcABC");
	EXPECT_EQ(s.FindFirst("abc"), 0);
	EXPECT_EQ(s.FindFirst("abc", 1), 3);
	EXPECT_EQ(s.FindFirst("abc", 4), B_ERROR);
	EXPECT_EQ(s.FindFirst("ABC", 6), 6);
	// An empty pattern matches at the offset itself, up to and including the length, 9. Offset 10
	// lies past the end and fails.
	EXPECT_EQ(s.FindFirst("", 9), 9);
	EXPECT_EQ(s.FindFirst("abc", 10), B_ERROR);
	EXPECT_EQ(s.FindFirst("abc", -1), B_ERROR);
	EXPECT_EQ(s.FindFirst('c'), 2);
	EXPECT_EQ(s.FindFirst('c', 3), 5);
	EXPECT_EQ(s.FindFirst("zzz"), B_ERROR);

	EXPECT_EQ(s.FindLast("abc"), 3);
	// The match must end at or before the offset.
	EXPECT_EQ(s.FindLast("abc", 6), 3);
	// The match at 3 would end at 6, past offset 5, so the one at 0 is found. With offset 2 even
	// that one ends too late.
	EXPECT_EQ(s.FindLast("abc", 5), 0);
	EXPECT_EQ(s.FindLast("abc", 2), B_ERROR);
	EXPECT_EQ(s.FindLast('a'), 3);
	// A char's search includes the byte at the offset.
	EXPECT_EQ(s.FindLast('a', 3), 3);
	EXPECT_EQ(s.FindLast('a', 2), 0);
	// An offset past the end searches from the last byte.
	EXPECT_EQ(s.FindLast('c', 100), 5);
	EXPECT_EQ(s.FindLast('a', -1), B_ERROR);

	EXPECT_EQ(s.IFindFirst("ABC"), 0);
	EXPECT_EQ(s.IFindFirst("CAB", 1), 2);
	EXPECT_EQ(s.IFindLast("abc"), 6);
	// The pattern fits only where the lower-case run meets the upper-case one, at 5; the "ca" at 2
	// differs in case.
	EXPECT_EQ(s.FindFirst(BString("cA")), 5);
}


TEST(StringTest, ReplaceDoesNotRescanWhatItInserted)
{
	// Each "a" of the original becomes two, giving six. Searching the inserted text again would
	// find a new "a" every time and not end.
	BString s("aaa");
	s.ReplaceAll("a", "aa");
	EXPECT_EQ(s, "aaaaaa");

	BString t("one two one two");
	t.ReplaceFirst("one", "1");
	EXPECT_EQ(t, "1 two one two");
	t.ReplaceLast("two", "2");
	EXPECT_EQ(t, "1 two one 2");
	// The offset is 5, so the "o" of "two" at 4 stays and the one at 6 goes.
	t.ReplaceAll("o", "", 5);
	EXPECT_EQ(t, "1 two ne 2");
	// The last argument is the number of replacements, and zero changes nothing.
	t.Replace("1", "x", 0);
	EXPECT_EQ(t, "1 two ne 2");

	BString u("a-b-c-d");
	u.ReplaceAll('-', '+', 2);
	EXPECT_EQ(u, "a-b+c+d");
	u.ReplaceFirst('+', '*');
	EXPECT_EQ(u, "a-b*c+d");

	BString v("Path/PATH/path");
	v.IReplaceAll("path", "p");
	EXPECT_EQ(v, "p/p/p");
	v.RemoveAll("/");
	EXPECT_EQ(v, "ppp");
}


TEST(StringTest, OwnBytesMayBeUsedAsInput)
{
	BString s("abcdef");
	// The argument points into the string's own buffer, which may move or be overwritten as it
	// grows, so the bytes must survive until they are copied.
	s.Append(s.String() + 2, 2);
	EXPECT_EQ(s, "abcdefcd");
	s.Prepend(s);
	EXPECT_EQ(s, "abcdefcdabcdefcd");
	s.SetTo(s.String() + 8);
	EXPECT_EQ(s, "abcdefcd");
	// The replacement is "efcd", the string's own tail, and it contains the pattern. Both matches,
	// at 2 and 6, must get the bytes as they were before the edit: "ab" "efcd" "ef" "efcd".
	s.ReplaceAll("cd", s.String() + 4);
	EXPECT_EQ(s, "abefcdefefcd");
}


TEST(StringTest, ComparisonsAndCase)
{
	BString s("Apple");
	EXPECT_TRUE(s == "Apple");
	EXPECT_TRUE("Apple" == s);
	EXPECT_TRUE(s != "apple");
	EXPECT_TRUE(s < "Banana");
	// Order goes by byte value, where upper-case letters come before lower-case ones.
	EXPECT_TRUE(s < BString("apple"));
	EXPECT_FALSE(s < s);
	EXPECT_TRUE(BString("") == static_cast<const char*>(nullptr));
	EXPECT_EQ(s.ICompare("APPLE"), 0);
	EXPECT_LT(s.Compare("Apples"), 0);
	// Only the first five bytes are compared, so the extra "s" does not count.
	EXPECT_EQ(s.Compare("Apples", 5), 0);

	// Only ASCII letters change case; UTF-8 bytes stay as they are.
	BString text("Grüße ABC");
	text.ToLower();
	EXPECT_EQ(text, "grüße abc");
	text.ToUpper();
	EXPECT_EQ(text, "GRüßE ABC");
	EXPECT_EQ(text.CountChars(), 9);
	// The two non-ASCII letters take two bytes each: 9 characters, 11 bytes.
	EXPECT_EQ(text.Length(), 11);
}


TEST(StringTest, NumbersAppendInPlatformFormats)
{
	BString s;
	// The subtraction binds tighter than the stream operator, so the smallest int32 is formed
	// first and appended as one number.
	s << "n=" << (int32)-2147483647 - 1 << ' ' << (uint32)4294967295u << ' '
	  << (int64)-9000000000LL << ' ' << (uint64)18446744073709551615ULL;
	EXPECT_EQ(s, "n=-2147483648 4294967295 -9000000000 18446744073709551615");

	BString f;
	f << 1.5f << " " << -0.125 << " " << 2.0f / 3;
	// Floating-point values get two decimals. -0.125 is exact in binary, a true tie, and goes to
	// the even digit: -0.12.
	EXPECT_EQ(f, "1.50 -0.12 0.67");
}


TEST(StringTest, LockedBufferKeepsContentsAndTakesTheNewLength)
{
	BString s("abc");
	char* buffer = s.LockBuffer(10);
	ASSERT_NE(buffer, nullptr);
	EXPECT_STREQ(buffer, "abc");
	// Seven characters and the terminator go in at 3, filling the ten bytes asked for.
	strcpy(buffer + 3, "defghij");
	// Without a length, the new one is measured up to the terminator, so the buffer must hold one
	// by now.
	s.UnlockBuffer();
	EXPECT_EQ(s, "abcdefghij");
	EXPECT_EQ(s.Length(), 10);

	buffer = s.LockBuffer(0);
	buffer[1] = 'X';
	// An explicit length cuts the string to four bytes, although no terminator was written there.
	s.UnlockBuffer(4);
	EXPECT_EQ(s, "aXcd");

	BString empty;
	buffer = empty.LockBuffer(0);
	ASSERT_NE(buffer, nullptr);
	buffer[0] = '\0';
	empty.UnlockBuffer();
	EXPECT_EQ(empty.Length(), 0);
}


TEST(StringTest, AdoptAndMoveLeaveTheSourceEmpty)
{
	BString from("payload");
	// The address is kept to show that Adopt hands over the buffer itself and does not copy the
	// bytes.
	const char* bytes = from.String();
	BString to("old");
	to.Adopt(from);
	EXPECT_EQ(to, "payload");
	EXPECT_EQ(to.String(), bytes);
	EXPECT_EQ(from, "");
	// The emptied source must remain a working string that can grow again.
	from << "again";
	EXPECT_EQ(from, "again");

	BString moved(static_cast<BString&&>(to));
	EXPECT_EQ(moved, "payload");
	EXPECT_EQ(to.Length(), 0);

	BString copy(moved);
	// Writing through the index must not reach the string it was copied from, even if copies share
	// their bytes until one is changed.
	copy[0] = 'P';
	EXPECT_EQ(copy, "Payload");
	EXPECT_EQ(moved, "payload");
}


TEST(StringTest, EscapingCaseAndReplacingWithSets)
{
	struct Case {
		const char* what;
		const char* start;
		BString (*edit)(BString);
		const char* expected;
	};
	// The forms with an extra leading string replace the old contents, so "ignored" vanishes.
	// Removing escapes keeps the character after each one, so a doubled escape leaves one, and a
	// lone escape at the end is dropped. IReplace takes a count and then an offset: 2 from 1 skips
	// the first "Foo".
	const Case cases[] = {
		{"escape a set", "a\"b'c",
			[](BString s) { return s.CharacterEscape("\"'", '\\'); },
			"a\\\"b\\'c"},
		{"escape from another string", "ignored",
			[](BString s) { return s.CharacterEscape("x y", " ", '%'); },
			"x% y"},
		{"escape nothing in the set", "plain",
			[](BString s) { return s.CharacterEscape("#", '\\'); }, "plain"},
		{"deescape", "a\\\"b\\\\c\\",
			[](BString s) { return s.CharacterDeescape('\\'); }, "a\"b\\c"},
		{"deescape from another string", "",
			[](BString s) { return s.CharacterDeescape("%%x%y", '%'); }, "%xy"},
		{"capitalize each word", "hELLO wORLD-of_bE2os",
			[](BString s) { return s.CapitalizeEachWord(); },
			"Hello World-Of_Be2Os"},
		{"replace a set with a string", "a-b_c",
			[](BString s) { return s.ReplaceSet("-_", "::"); }, "a::b::c"},
		{"replace a set with nothing", "a-b_c",
			[](BString s) { return s.ReplaceSet("-_", ""); }, "abc"},
		{"remove first BString", "abcabc",
			[](BString s) { return s.RemoveFirst(BString("bc")); }, "aabc"},
		{"remove last BString", "abcabc",
			[](BString s) { return s.RemoveLast(BString("bc")); }, "abca"},
		{"remove all BString", "abcabc",
			[](BString s) { return s.RemoveAll(BString("b")); }, "acac"},
		{"ignore case, first char", "aAaA",
			[](BString s) { return s.IReplaceFirst('A', 'x'); }, "xAaA"},
		{"ignore case, last char", "aAaA",
			[](BString s) { return s.IReplaceLast('a', 'x'); }, "aAax"},
		{"ignore case, all chars from 1", "aAaA",
			[](BString s) { return s.IReplaceAll('a', 'x', 1); }, "axxx"},
		{"ignore case, two chars", "aAaA",
			[](BString s) { return s.IReplace('a', 'x', 2); }, "xxaA"},
		{"ignore case, last string", "Foo foo FOO",
			[](BString s) { return s.IReplaceLast("foo", "bar"); },
			"Foo foo bar"},
		{"ignore case, two strings from 1", "Foo foo FOO",
			[](BString s) { return s.IReplace("foo", "x", 2, 1); }, "Foo x x"},
	};
	for (const Case& c : cases) {
		BString result = c.edit(BString(c.start));
		EXPECT_STREQ(result.String(), c.expected) << c.what;
		EXPECT_EQ(result.Length(), (int32)strlen(c.expected)) << c.what;
	}

	BString source("abcdef");
	// Seven dashes and a terminator: those left after "bcd" show that MoveInto adds no terminator
	// to a plain buffer.
	char buffer[8] = "-------";
	source.MoveInto(buffer, 1, 3);
	EXPECT_STREQ(buffer, "bcd----");
	EXPECT_STREQ(source.String(), "aef");
}


// Case is folded over ASCII letters only, in every locale: in a Turkish
// one the C library pairs "I" with the dotless "ı", and names, types and
// shortcuts would stop matching.
TEST(CaseFolding, IsTheSameInEveryLocale)
{
	// The name is copied into a string because later setlocale calls may overwrite the storage the
	// returned pointer refers to.
	std::string before = setlocale(LC_ALL, nullptr);
	for (const char* locale : {"C", "C.UTF-8", "tr_TR.UTF-8"}) {
		SCOPED_TRACE(locale);
		// A failed call leaves the previous locale active, so going on would only repeat the
		// checks under that one.
		if (setlocale(LC_ALL, locale) == nullptr) {
			std::cout << "[ SKIPPED  ] " << locale << " is not installed\n";
			continue;
		}
		EXPECT_EQ(BString("FILE").ICompare("file"), 0);
		// The limit of 4 compares "LINK" with "link" and ignores the differing rest.
		EXPECT_EQ(BString("LINK here").ICompare("link there", 4), 0);
		EXPECT_TRUE(
			BMimeType("Application/X-PERSON") == "application/x-person");
		// Letters outside ASCII keep their case.
		EXPECT_NE(BString("\xc4\xb0").ICompare("i"), 0);
	}
	// The locale belongs to the whole process, so it is put back for the tests that run after this
	// one.
	setlocale(LC_ALL, before.c_str());
}
