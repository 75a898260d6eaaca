/*
 * A message's flattened bytes, for the tests that compare files with what
 * Flatten writes.
 */
#ifndef MESSAGE_BYTES_H
#define MESSAGE_BYTES_H

#include <gtest/gtest.h>

#include <string>

#include <Message.h>

namespace kstest {

inline std::string
Flattened(const BMessage& message)
{
	std::string bytes(message.FlattenedSize(), '\0');
	EXPECT_EQ(message.Flatten(bytes.data(), bytes.size()), B_OK);
	return bytes;
}

} // namespace kstest

#endif // MESSAGE_BYTES_H
