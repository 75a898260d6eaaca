/*
 * Streams: reads and writes at the edges of their buffers, seeking, and
 * the byte order helpers used on their contents.
 */
#include <DataIO.h>

#include <stdio.h>
#include <string.h>

#include <ByteOrder.h>
#include <OS.h>

#include <gtest/gtest.h>


// Exercises BMemoryIO over a caller's fixed buffer and BMallocIO over a buffer that grows,
// checking the counts, positions and bytes left after each call. The steps within a test build on
// each other, since position, size and contents carry over. Further tests cover swapping byte
// order in values and in arrays, and the clock, snooze and thread lookup calls.
TEST(DataIOTest, MemoryIOStaysInsideItsBuffer)
{
	char bytes[8] = "abcdefg";
	// Only six of the eight bytes belong to the stream. The 'g' at index 6 lies just outside and
	// shows whether a write runs over.
	BMemoryIO io(bytes, 6);
	char out[16] = {};
	EXPECT_EQ(io.Read(out, 4), 4);
	// Two of the six bytes remain after the first read, so a request for ten returns 2, and the
	// next read returns 0.
	EXPECT_EQ(io.Read(out + 4, 10), 2);
	EXPECT_EQ(io.Read(out, 1), 0);
	EXPECT_STREQ(out, "abcdef");
	EXPECT_EQ(io.Position(), 6);

	EXPECT_EQ(io.Seek(-2, SEEK_END), 4);
	// From position 4 only "XY" fits before the end at 6, so the write is cut to 2 and 'g'
	// survives.
	EXPECT_EQ(io.Write("XYZ", 3), 2);
	EXPECT_EQ(memcmp(bytes, "abcdXYg", 7), 0);
	EXPECT_EQ(io.WriteAt(6, "Q", 1), 0);
	EXPECT_LT(io.Seek(-1, SEEK_SET), 0);
	EXPECT_EQ(io.ReadAt(5, out, 4), 1);
	EXPECT_EQ(io.ReadAt(100, out, 4), 0);

	EXPECT_EQ(io.SetSize(3), B_OK);
	off_t size = 0;
	EXPECT_EQ(io.GetSize(&size), B_OK);
	EXPECT_EQ(size, 3);
	EXPECT_EQ(io.ReadAt(0, out, 10), 3);
	// Shrinking to 3 was allowed, but 7 is more than the six bytes the stream was given.
	EXPECT_NE(io.SetSize(7), B_OK);

	const char constant[] = "const";
	// The pointer to const selects the read-only constructor, so writes are refused while reads
	// work.
	BMemoryIO readOnly(constant, 5);
	EXPECT_EQ(readOnly.Write("x", 1), B_NOT_ALLOWED);
	EXPECT_EQ(readOnly.Read(out, 5), 5);
}


TEST(DataIOTest, MallocIOGrowsAndZeroFillsGaps)
{
	BMallocIO io;
	io.SetBlockSize(3);
	EXPECT_EQ(io.Write("abc", 3), 3);
	// The data ends at 3, so writing at 6 leaves bytes 3 to 5 as a gap that must read as zeros,
	// and the length becomes 7.
	EXPECT_EQ(io.WriteAt(6, "Z", 1), 1);
	ASSERT_EQ(io.BufferLength(), 7u);
	EXPECT_EQ(memcmp(io.Buffer(), "abc\0\0\0Z", 7), 0);
	// WriteAt leaves the position alone.
	EXPECT_EQ(io.Position(), 3);

	EXPECT_EQ(io.Seek(0, SEEK_END), 7);
	EXPECT_EQ(io.Write("!", 1), 1);
	EXPECT_EQ(io.BufferLength(), 8u);
	char out[8];
	EXPECT_EQ(io.ReadAt(6, out, 8), 2);
	EXPECT_EQ(memcmp(out, "Z!", 2), 0);

	EXPECT_EQ(io.SetSize(2), B_OK);
	EXPECT_EQ(io.BufferLength(), 2u);
	// Growing again must clear the new bytes: index 2 held 'c' before the cut and must not show it
	// again.
	EXPECT_EQ(io.SetSize(4), B_OK);
	EXPECT_EQ(memcmp(io.Buffer(), "ab\0\0", 4), 0);
	EXPECT_EQ(io.SetSize(0), B_OK);
	EXPECT_EQ(io.BufferLength(), 0u);
	EXPECT_EQ(io.ReadAt(0, out, 1), 0);
}


TEST(DataIOTest, ByteOrderSwapsKnownTypesOnly)
{
	EXPECT_EQ(B_SWAP_INT16(0x1234), 0x3412);
	EXPECT_EQ(B_SWAP_INT32(0x12345678u), 0x78563412u);
	EXPECT_EQ(B_SWAP_INT64(0x0102030405060708ull), 0x0807060504030201ull);
	uint8 raw[4] = {0x11, 0x22, 0x33, 0x44};
	uint32 word;
	memcpy(&word, raw, 4);
	// The bytes are copied in memory order, so the expected values hold on a host of either order:
	// read as little endian, 0x11 is the lowest byte.
	EXPECT_EQ(B_LENDIAN_TO_HOST_INT32(word), 0x44332211u);
	EXPECT_EQ(B_BENDIAN_TO_HOST_INT32(word), 0x11223344u);
	EXPECT_EQ(B_HOST_TO_LENDIAN_INT32(0x44332211u), word);

	float rect[4] = {1, 2, 3, 4};
	EXPECT_EQ(swap_data(B_RECT_TYPE, rect, sizeof(rect), B_SWAP_ALWAYS), B_OK);
	// The rectangle is swapped as four separate floats; swapping one back gives its old value.
	EXPECT_EQ(B_SWAP_FLOAT(rect[2]), 3.0f);
	int16 shorts[2] = {0x0102, 0x0304};
	EXPECT_EQ(swap_data(B_INT16_TYPE, shorts, 4, B_SWAP_ALWAYS), B_OK);
	EXPECT_EQ(shorts[1], 0x0403);
	uint64 wide[2] = {0x0102030405060708ull, 0x1112131415161718ull};
	EXPECT_EQ(swap_data(B_UINT64_TYPE, wide, 16, B_SWAP_ALWAYS), B_OK);
	EXPECT_EQ(wide[1], 0x1817161514131211ull);
	// Lengths are in bytes, and 3 is not a whole number of 32-bit values.
	EXPECT_EQ(swap_data(B_INT32_TYPE, shorts, 3, B_SWAP_ALWAYS), B_BAD_VALUE);
	char text[] = "abcd";
	EXPECT_EQ(swap_data(B_STRING_TYPE, text, 4, B_SWAP_ALWAYS), B_BAD_VALUE);
	EXPECT_STREQ(text, "abcd");
	EXPECT_TRUE(is_type_swapped(B_DOUBLE_TYPE));
	EXPECT_FALSE(is_type_swapped(B_BOOL_TYPE));
	// Converting from the host's own order changes nothing.
	int64 value = 42;
	// Picks the operation that names the host's own order, so that it has nothing to swap on
	// either kind of host.
	EXPECT_EQ(swap_data(B_INT64_TYPE, &value, 8,
				  B_HOST_IS_LENDIAN ? B_SWAP_HOST_TO_LENDIAN
									: B_SWAP_HOST_TO_BENDIAN),
		B_OK);
	EXPECT_EQ(value, 42);
}


TEST(DataIOTest, ClockIsMonotonicAndSnoozeWaits)
{
	bigtime_t start = system_time();
	EXPECT_EQ(snooze(20000), B_OK);
	bigtime_t elapsed = system_time() - start;
	EXPECT_GE(elapsed, 20000);
	// Times are in microseconds. The upper bound of two seconds is loose, to allow for a busy
	// machine.
	EXPECT_LT(elapsed, 2000000);
	EXPECT_EQ(snooze(-5), B_OK);
	EXPECT_GT(find_thread(NULL), 0);
	EXPECT_EQ(find_thread(NULL), find_thread(NULL));
	EXPECT_EQ(find_thread("a name"), B_NAME_NOT_FOUND);
}
