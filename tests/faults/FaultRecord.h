/*
 * The recognisable settings records of the fault tests (see SaveLoop.cpp).
 */
#ifndef FAULT_RECORD_H
#define FAULT_RECORD_H

#include <string>

#include <Message.h>

#include "SettingsFile.h"

namespace faults {

// Name i of record n: its digits repeated to a length between 60 and
// about 1,900 bytes, so that neighbouring records differ in size.
inline std::string
RecordName(int32 n, int32 i)
{
	std::string unit = std::to_string(n) + "." + std::to_string(i) + ";";
	size_t length = 60 + (size_t)((n * 7 + i) % 5) * 450;
	std::string name;
	while (name.size() < length)
		name += unit;
	return name;
}


inline SettingsValues
RecordValues(int32 n)
{
	SettingsValues values;
	values.deskbarDelay = n;
	values.autoBack = n % 2 == 1;
	for (int32 i = 0; i < kWorkspaceCount; i++)
		values.names[i] = RecordName(n, i).c_str();
	return values;
}


// The number of the record the message holds whole, or -1 when it is not
// exactly one of the records.
inline int32
RecordNumber(const BMessage& message)
{
	int32 n = -1;
	if (message.CountNames(B_ANY_TYPE) != kSettingsKeyCount
		|| message.FindInt32(kSettingsDeskbarDelay, &n) != B_OK || n < 0)
		return -1;
	BMessage expected;
	RecordValues(n).AddTo(&expected);
	for (int32 i = 0; i < kWorkspaceCount; i++) {
		const char* name = nullptr;
		if (message.FindString(kSettingsNames, i, &name) != B_OK
			|| RecordName(n, i) != name)
			return -1;
	}
	bool autoBack = false;
	if (message.FindBool(kSettingsAutoBack, &autoBack) != B_OK
		|| autoBack != (n % 2 == 1))
		return -1;
	return n;
}

} // namespace faults

#endif // FAULT_RECORD_H
