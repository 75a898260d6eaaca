/*
 * The replicant's and the hot-key service's arithmetic: stepping through
 * the workspaces wraps at both ends, the screen's edges lead to the
 * neighbours in the rows of workspaces, and a stored hot key maps back to
 * the X key and modifiers a keyboard sends.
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


TEST(WorkspaceEdges, LeadToTheNeighbourInTheRows)
{
	using namespace kestrane;
	struct {
		int32 current, count, rows;
		Edge edge;
		int32 expected;
	} cases[] = {
		// Four in two rows: 0 1 / 2 3.
		{0, 4, 2, kRightEdge, 1},
		{1, 4, 2, kRightEdge, -1},
		{1, 4, 2, kBottomEdge, 3},
		{3, 4, 2, kLeftEdge, 2},
		{2, 4, 2, kLeftEdge, -1},
		{2, 4, 2, kTopEdge, 0},
		{0, 4, 2, kTopEdge, -1},
		// Four workspaces in the built-in four rows: one column.
		{0, 4, 4, kRightEdge, -1},
		{0, 4, 4, kBottomEdge, 1},
		{3, 4, 4, kBottomEdge, -1},
		// Five in two rows: 0 1 2 / 3 4; no sixth below the third.
		{2, 5, 2, kBottomEdge, -1},
		{4, 5, 2, kRightEdge, -1},
		{4, 5, 2, kTopEdge, 1},
		// More rows than workspaces, or none: one column, one row.
		{1, 3, 32, kBottomEdge, 2},
		{1, 3, 0, kRightEdge, 2},
		{1, 3, 0, kBottomEdge, -1},
		// Nothing to go to.
		{0, 1, 1, kRightEdge, -1},
		{5, 4, 2, kLeftEdge, -1},
		{0, 4, 2, kNoEdge, -1},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(Neighbour(c.current, c.count, c.rows, c.edge), c.expected)
			<< c.current << " of " << c.count << " in " << c.rows
			<< " rows, edge " << c.edge;
	}

	struct {
		int x, y;
		Edge expected;
	} points[] = {
		{0, 500, kLeftEdge},
		{1279, 500, kRightEdge},
		{640, 0, kTopEdge},
		{640, 1023, kBottomEdge},
		{0, 0, kLeftEdge},
		{1, 1, kNoEdge},
		{1278, 1022, kNoEdge},
	};
	for (const auto& p : points)
		EXPECT_EQ(EdgeAt(p.x, p.y, 1280, 1024), p.expected)
			<< p.x << "," << p.y;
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
