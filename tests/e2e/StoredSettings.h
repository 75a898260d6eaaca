/*
 * What the settings program stored, as the end-to-end tests wait for it.
 */
#ifndef E2E_STORED_SETTINGS_H
#define E2E_STORED_SETTINGS_H

#include <string>

#include <Message.h>

#include "XSession.h"

namespace e2e {

// Waits until the settings file at path is a flattened message whose bool
// field name is value.
inline bool
WaitForStoredBool(
	const std::string& path, const char* name, bool value, Milliseconds limit)
{
	return Poll(
		[&] {
			std::string bytes = ReadFile(path);
			BMessage stored;
			bool found = !value;
			return !bytes.empty()
				&& stored.Unflatten(bytes.data(), bytes.size()) == B_OK
				&& stored.FindBool(name, &found) == B_OK && found == value;
		},
		limit);
}

} // namespace e2e

#endif // E2E_STORED_SETTINGS_H
