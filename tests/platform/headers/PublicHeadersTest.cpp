/*
 * Each public header is compiled on its own in a source of this program,
 * using what the same header brought in on BeOS; the program failing to
 * build is the fault this guards against. The values only prove that the
 * code ran.
 */
#include <string.h>

#include <gtest/gtest.h>

#include <SupportDefs.h>

uint32 message_header_code();
int32 looper_header_list();
int32 handler_header_list();
size_t string_header_length();
type_code node_header_type();
uint32 messenger_header_code();


TEST(PublicHeaders, EachBringsWhatItsCallersExpect)
{
	EXPECT_EQ(message_header_code(), 0x5F515251u);
	EXPECT_EQ(looper_header_list(), 1);
	EXPECT_EQ(handler_header_list(), 0);
	EXPECT_EQ(string_header_length(), 4u);
	EXPECT_EQ(node_header_type(), 0x43535452u);
	EXPECT_EQ(messenger_header_code(), (uint32)'abcd');
}


#include <InterfaceDefs.h>

TEST(PublicHeaders, GlyphsAreTheirUtf8Bytes)
{
	struct Case {
		const char* glyph;
		const char* bytes;
	};
	// Each glyph's code point, written out as UTF-8 by hand.
	const Case cases[] = {
		{B_UTF8_ELLIPSIS, "\u2026"},
		{B_UTF8_OPEN_QUOTE, "\u201C"},
		{B_UTF8_CLOSE_QUOTE, "\u201D"},
		{B_UTF8_COPYRIGHT, "\u00A9"},
		{B_UTF8_REGISTERED, "\u00AE"},
		{B_UTF8_TRADEMARK, "\u2122"},
		{B_UTF8_SMILING_FACE, "\u263B"},
		{B_UTF8_HIROSHI, "\u5F18"},
	};
	for (const Case& c : cases)
		EXPECT_STREQ(c.glyph, c.bytes);
}
