/*
 * Helpers of the window and view tests: the headless host, a window shown
 * and settled, and pixel checks.
 */
#ifndef SCREEN_TEST_SUPPORT_H
#define SCREEN_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <atomic>
#include <functional>
#include <string>

#include <GraphicsDefs.h>
#include <View.h>
#include <Window.h>

#include "host/HeadlessHost.h"

namespace screentest {

inline host::HeadlessHost*
Host()
{
	static host::HeadlessHost* host = host::HeadlessHost::Install();
	return host;
}


inline std::string
UniqueTitle(const char* stem)
{
	static std::atomic<int> counter{0};
	return std::string(stem) + " " + std::to_string(++counter);
}


inline std::string
Describe(rgb_color c)
{
	char text[32];
	snprintf(text, sizeof(text), "(%d, %d, %d)", c.red, c.green, c.blue);
	return text;
}


inline rgb_color
Color(uint8 r, uint8 g, uint8 b)
{
	rgb_color c = {r, g, b, 255};
	return c;
}


// A window at frame, shown and settled; Quit when the test ends.
class ShownWindow {
public:
	ShownWindow(BRect frame, const std::function<void(BWindow*)>& build,
		uint32 flags = 0, window_look look = B_TITLED_WINDOW_LOOK,
		window_feel feel = B_NORMAL_WINDOW_FEEL)
		: title(UniqueTitle("test window"))
	{
		Host();
		window = new BWindow(frame, title.c_str(), look, feel, flags);
		if (build)
			build(window);
		window->Show();
		Settle();
		host::HeadlessHost::WindowInfo info;
		if (Host()->FindWindow(title.c_str(), &info))
			id = info.id;
	}

	~ShownWindow() { Quit(); }

	void
	Quit()
	{
		if (window == nullptr)
			return;
		if (window->Lock())
			window->Quit();
		window = nullptr;
		Settle();
	}

	// Runs action with the window locked, then lets it settle.
	void
	Locked(const std::function<void()>& action)
	{
		ASSERT_TRUE(window->Lock());
		action();
		window->Unlock();
		Settle();
	}

	static void
	Settle()
	{
		EXPECT_TRUE(Host()->Settle());
	}

	rgb_color
	Pixel(int32 x, int32 y) const
	{
		return Host()->Pixel(id, x, y);
	}

	// Screen coordinates of a window point.
	BPoint
	Screen(BPoint windowPoint) const
	{
		host::HeadlessHost::WindowInfo info;
		Host()->GetWindow(id, &info);
		return windowPoint + info.frame.LeftTop();
	}

	BWindow* window = nullptr;
	std::string title;
	int32 id = -1;
};


struct PixelCase {
	const char* what;
	int32 x;
	int32 y;
	rgb_color expected;
};


// tolerance: how far each channel may be off (for antialiased edges).
inline void
ExpectPixels(const ShownWindow& shown, const PixelCase* cases, size_t count,
	int tolerance = 0)
{
	for (size_t i = 0; i < count; i++) {
		rgb_color actual = shown.Pixel(cases[i].x, cases[i].y);
		rgb_color expected = cases[i].expected;
		bool near = abs(actual.red - expected.red) <= tolerance
			&& abs(actual.green - expected.green) <= tolerance
			&& abs(actual.blue - expected.blue) <= tolerance;
		EXPECT_TRUE(near) << cases[i].what << " at (" << cases[i].x << ", "
						  << cases[i].y << "): " << Describe(actual)
						  << " instead of " << Describe(cases[i].expected);
	}
}

} // namespace screentest

#endif // SCREEN_TEST_SUPPORT_H
