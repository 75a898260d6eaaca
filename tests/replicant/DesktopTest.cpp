/*
 * The replicant's and the hot-key service's arithmetic: stepping through
 * the workspaces wraps at both ends, and a stored hot key maps back to the
 * X key and modifiers a keyboard sends.
 */
#include <gtest/gtest.h>

#include <InterfaceDefs.h>

// After the test framework: X defines None and Bool as macros.
#include "Desktop.h"


TEST(WorkspaceStep, WrapsAtBothEnds)
{
	struct {
		int32 current, count, delta, expected;
	} cases[] = {
		{0, 4, 1, 1},
		{3, 4, 1, 0},
		{0, 4, -1, 3},
		{2, 4, -1, 1},
		{0, 1, 1, 0},
		{0, 1, -1, 0},
		// A current index the desktop no longer has.
		{7, 4, 1, 0},
		{0, 0, 1, 0},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(kestrane::Step(c.current, c.count, c.delta), c.expected)
			<< c.current << " of " << c.count << " by " << c.delta;
	}
}


TEST(HotKeyToXKey, GivesTheKeycodeAndModifiersOfAPCKeyboard)
{
	struct {
		int32 modifiers, key;
		unsigned keycode, xModifiers;
	} cases[] = {
		// Control (left) F5; the lock bits do not count.
		{B_CONTROL_KEY | B_LEFT_CONTROL_KEY, 0x06, 71, ControlMask},
		{B_CONTROL_KEY | B_CAPS_LOCK | B_NUM_LOCK, 0x06, 71, ControlMask},
		// Command (Alt) and Shift with A.
		{B_COMMAND_KEY | B_LEFT_COMMAND_KEY | B_SHIFT_KEY | B_LEFT_SHIFT_KEY,
			0x3c, 38, Mod1Mask | ShiftMask},
		// Option (Super or AltGr) with Q; Right arrow alone.
		{B_OPTION_KEY | B_RIGHT_OPTION_KEY, 0x27, 24, Mod4Mask},
		{0, 0x63, 114, 0},
	};
	for (const auto& c : cases) {
		kestrane::XKey key;
		ASSERT_TRUE(kestrane::XKeyFor({c.modifiers, c.key}, &key)) << c.key;
		EXPECT_EQ(key.keycode, c.keycode) << c.key;
		EXPECT_EQ(key.modifiers, c.xModifiers) << c.key;
	}

	kestrane::XKey none;
	EXPECT_FALSE(kestrane::XKeyFor({B_CONTROL_KEY, 0}, &none));
	// No key of a PC keyboard has this number.
	EXPECT_FALSE(kestrane::XKeyFor({0, 0x7d}, &none));
}
