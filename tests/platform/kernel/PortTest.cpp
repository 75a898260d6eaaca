/*
 * Ports of the kernel kit: messages in order with their codes, capacity,
 * timeouts, closing and deletion.
 */
#include <OS.h>

#include <string.h>

#include <atomic>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"


namespace {

// Checks ports as bounded queues of messages, each a code with some bytes, first from a single
// thread and then between two. WaitForState polls a spawned thread until it shows the wanted
// state, so a test can be sure the other side is blocked before it reads from or deletes the port.
// The threaded tests keep the port id in a static, because the function given to spawn_thread
// cannot capture locals. Each test deletes the port it worked with.
bool
WaitForState(thread_id thread, thread_state state)
{
	return kstest::WaitFor([&] {
		thread_info info;
		return get_thread_info(thread, &info) == B_OK && info.state == state;
	});
}

} // namespace


TEST(PortTest, MessagesKeepCodeBytesAndOrder)
{
	// Room for four, so the three writes below cannot block.
	port_id port = create_port(4, "mailbox");
	ASSERT_GT(port, 0);
	EXPECT_EQ(find_port("mailbox"), port);
	// Sizes include the closing zero: "first" is 5 + 1 bytes, and the next message 15 + 1.
	EXPECT_EQ(write_port(port, 'one ', "first", 6), B_OK);
	EXPECT_EQ(write_port(port, 'two ', "a longer second", 16), B_OK);
	EXPECT_EQ(write_port(port, 'emty', nullptr, 0), B_OK);
	EXPECT_EQ(port_count(port), 3);
	// Tells the size of the oldest message without taking it off the queue.
	EXPECT_EQ(port_buffer_size(port), 6);

	port_info info;
	ASSERT_EQ(get_port_info(port, &info), B_OK);
	EXPECT_STREQ(info.name, "mailbox");
	EXPECT_EQ(info.capacity, 4);
	EXPECT_EQ(info.queue_count, 3);
	EXPECT_EQ(info.total_count, 3);

	char buffer[64];
	int32 code = 0;
	EXPECT_EQ(read_port(port, &code, buffer, sizeof(buffer)), 6);
	EXPECT_EQ(code, (int32)'one ');
	EXPECT_STREQ(buffer, "first");
	// A small buffer gets what fits; the size is the message's.
	memset(buffer, 0, sizeof(buffer));
	// The 12 bytes that did not fit are gone, as the next read already returns the third message.
	EXPECT_EQ(read_port(port, &code, buffer, 4), 16);
	EXPECT_EQ(code, (int32)'two ');
	// The buffer was cleared first, so the four bytes end in a zero.
	EXPECT_EQ(std::string(buffer), "a lo");
	// 0 is the length of an empty message here, not an error.
	EXPECT_EQ(read_port(port, &code, nullptr, 0), 0);
	EXPECT_EQ(code, (int32)'emty');
	EXPECT_EQ(port_count(port), 0);
	EXPECT_EQ(delete_port(port), B_OK);
}


TEST(PortTest, BadCallsAndTimeouts)
{
	EXPECT_EQ(create_port(0, "none"), B_BAD_VALUE);
	EXPECT_EQ(create_port(B_MAX_PORT_COUNT + 1, "huge"), B_BAD_VALUE);
	EXPECT_EQ(find_port("no such port"), B_NAME_NOT_FOUND);

	port_id port = create_port(1, "small");
	char byte = 'x';
	int32 code;
	EXPECT_EQ(write_port(port, 1, nullptr, 4), B_BAD_VALUE);
	// Only one byte stands behind the pointer, so the size must be refused before anything is
	// copied.
	EXPECT_EQ(
		write_port(port, 1, &byte, B_MAX_PORT_MESSAGE_SIZE + 1), B_BAD_VALUE);
	// A relative timeout of 0 never waits and gives B_WOULD_BLOCK; 1000 microseconds are waited
	// out and give B_TIMED_OUT.
	EXPECT_EQ(read_port_etc(port, &code, &byte, 1, B_RELATIVE_TIMEOUT, 0),
		B_WOULD_BLOCK);
	EXPECT_EQ(read_port_etc(port, &code, &byte, 1, B_RELATIVE_TIMEOUT, 1000),
		B_TIMED_OUT);
	// An absolute time already past counts as timed out, not as would block.
	EXPECT_EQ(port_buffer_size_etc(port, B_ABSOLUTE_TIMEOUT, 0), B_TIMED_OUT);
	// Fills the only slot, so the next two writes find the port full.
	EXPECT_EQ(write_port(port, 1, &byte, 1), B_OK);
	EXPECT_EQ(write_port_etc(port, 2, &byte, 1, B_RELATIVE_TIMEOUT, 0),
		B_WOULD_BLOCK);
	EXPECT_EQ(write_port_etc(port, 2, &byte, 1, B_RELATIVE_TIMEOUT, 1000),
		B_TIMED_OUT);

	// Closed: no more writes, what is queued can still be read.
	EXPECT_EQ(close_port(port), B_OK);
	EXPECT_EQ(write_port(port, 3, &byte, 1), B_BAD_PORT_ID);
	EXPECT_EQ(read_port(port, &code, &byte, 1), 1);
	// The refused writes with codes 2 and 3 left nothing in the queue.
	EXPECT_EQ(code, 1);
	// Once drained, a closed port gives an error at once instead of waiting for a message that
	// cannot come.
	EXPECT_EQ(read_port(port, &code, &byte, 1), B_BAD_PORT_ID);

	EXPECT_EQ(delete_port(port), B_OK);
	EXPECT_EQ(delete_port(port), B_BAD_PORT_ID);
	EXPECT_EQ(port_count(port), B_BAD_PORT_ID);
	EXPECT_EQ(write_port(port, 1, &byte, 1), B_BAD_PORT_ID);
	EXPECT_EQ(read_port(port, &code, &byte, 1), B_BAD_PORT_ID);
}


TEST(PortTest, WritersWaitForRoomAndReadersForMessages)
{
	static port_id port;
	// Assigned separately, since a static's initialiser would run only once.
	port = create_port(1, "one at a time");
	write_port(port, 1, "a", 1);
	// A second write waits for room.
	thread_id writer =
		spawn_thread([](void*) -> int32 { return write_port(port, 2, "b", 1); },
			"writer", 10, nullptr);
	resume_thread(writer);
	ASSERT_TRUE(WaitForState(writer, B_THREAD_WAITING));
	// The blocked writer's message is not counted until it has a slot.
	EXPECT_EQ(port_count(port), 1);

	char byte;
	int32 code;
	// Frees the slot, which lets the writer finish with B_OK.
	EXPECT_EQ(read_port(port, &code, &byte, 1), 1);
	EXPECT_EQ(code, 1);
	status_t exitValue = B_ERROR;
	EXPECT_EQ(wait_for_thread(writer, &exitValue), B_OK);
	EXPECT_EQ(exitValue, B_OK);
	EXPECT_EQ(read_port(port, &code, &byte, 1), 1);
	EXPECT_EQ(code, 2);

	// A reader waiting on an empty port learns of its deletion.
	thread_id reader = spawn_thread(
		[](void*) -> int32 {
			char readByte;
			int32 readCode;
			// Hands the read's result to the test as the thread's exit status.
			return (int32)read_port(port, &readCode, &readByte, 1);
		},
		"reader", 10, nullptr);
	resume_thread(reader);
	ASSERT_TRUE(WaitForState(reader, B_THREAD_RECEIVING));
	EXPECT_EQ(delete_port(port), B_OK);
	EXPECT_EQ(wait_for_thread(reader, &exitValue), B_OK);
	EXPECT_EQ(exitValue, B_BAD_PORT_ID);
}


TEST(PortTest, ManyMessagesAcrossThreadsArriveInOrder)
{
	static port_id port;
	// With eight slots for 5000 messages, the producer has to wait whenever it gets too far ahead
	// of the reader.
	port = create_port(8, "stream");
	const int32 kCount = 5000;
	thread_id producer = spawn_thread(
		[](void*) -> int32 {
			for (int32 i = 0; i < kCount; i++) {
				if (write_port(port, i, &i, sizeof(i)) != B_OK)
					return B_ERROR;
			}
			return B_OK;
		},
		"producer", 10, nullptr);
	resume_thread(producer);
	for (int32 i = 0; i < kCount; i++) {
		int32 code = -1;
		int32 value = -1;
		ASSERT_EQ(read_port(port, &code, &value, sizeof(value)),
			(ssize_t)sizeof(value));
		// Code and content both carry the running number, so a lost, doubled or swapped message
		// shows at once.
		ASSERT_EQ(code, i);
		ASSERT_EQ(value, i);
	}
	status_t exitValue = B_ERROR;
	EXPECT_EQ(wait_for_thread(producer, &exitValue), B_OK);
	EXPECT_EQ(exitValue, B_OK);
	delete_port(port);
}
