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
