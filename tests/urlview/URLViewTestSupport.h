/*
 * What the hyperlink view's tests share: the application on the headless
 * host with a private boot volume, a private set of preferred applications
 * (a fake browser for web links and nothing for mail or FTP), and a window
 * that shows one link on a white background.
 */
#ifndef URL_VIEW_TEST_SUPPORT_H
#define URL_VIEW_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <math.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <Application.h>
#include <View.h>
#include <Window.h>

#include "host/HeadlessHost.h"
#include "TestSupport.h"
#include "URLView.h"

namespace urltest {

inline host::HeadlessHost*
Host()
{
	static host::HeadlessHost* host = host::HeadlessHost::Install();
	return host;
}


inline void
Settle()
{
	EXPECT_TRUE(Host()->Settle());
}


inline void
WriteFile(const std::string& path, const std::string& text, mode_t mode)
{
	std::ofstream(path) << text;
	chmod(path.c_str(), mode);
}


// GIO reads its configuration once per process, so the desktop is made once,
// before the first roster call, and serves every test of the program.
class LinkEnvironment : public ::testing::Environment {
public:
	virtual void
	SetUp() override
	{
		desktop = std::make_unique<kstest::TempDir>("urlview-desktop");
		volume = std::make_unique<kstest::TempDir>("urlview-boot");
		const kstest::TempDir& root = *desktop;
		for (const char* dir :
			{"data/applications", "config", "sys", "bin", "empty"})
			std::filesystem::create_directories(root / dir);
		std::filesystem::create_symlink("/usr/share/mime", root / "sys/mime");
		// Each argument on a line of its own.
		for (const char* program : {"fake-browser", "fake-viewer"}) {
			WriteFile(root / ("bin/" + std::string(program)),
				"#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \""
					+ Log(program) + "\"; done\n",
				0755);
		}
		// Web only: mail and FTP links find no application. Web addresses
		// and HTML documents go to different programs; the browser starts
		// through a wrapper, as many desktop entries do.
		WriteFile(root / "data/applications/fake-browser.desktop",
			"[Desktop Entry]\nType=Application\nName=Fake Browser\nExec=env "
			"KS_FAKE=1 "
				+ (root / "bin/fake-browser")
				+ " %u\nMimeType=x-scheme-handler/http;"
				  "x-scheme-handler/https;\n",
			0644);
		WriteFile(root / "data/applications/fake-viewer.desktop",
			"[Desktop Entry]\nType=Application\nName=Fake Viewer\nExec="
				+ (root / "bin/fake-viewer") + " %u\nMimeType=text/html;\n",
			0644);
		WriteFile(root / "config/mimeapps.list",
			"[Default Applications]\ntext/html=fake-viewer.desktop\n"
			"x-scheme-handler/http=fake-browser.desktop\n"
			"x-scheme-handler/https=fake-browser.desktop\n",
			0644);
		setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
		setenv("XDG_DATA_DIRS", (root / "sys").c_str(), 1);
		setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
		setenv("XDG_CONFIG_DIRS", (root / "empty").c_str(), 1);
		unsetenv("XDG_CURRENT_DESKTOP");
		setenv("BEOS_BOOT_VOLUME", volume->Path().c_str(), 1);
		setenv("KS_HOST", "headless", 1);

		ASSERT_NE(Host(), nullptr);
		app = new BApplication("application/x-vnd.kestrane-urlview-test");
		loop = std::thread([] { app->Run(); });
	}

	virtual void
	TearDown() override
	{
		app->PostMessage(B_QUIT_REQUESTED);
		loop.join();
		delete app;
		app = nullptr;
	}

	static std::string
	Log(const char* program)
	{
		return *desktop / ("log." + std::string(program));
	}

	static std::string
	BrowserLog()
	{
		return Log("fake-browser");
	}

	static std::vector<std::string>
	BrowserLines(const char* program = "fake-browser")
	{
		std::vector<std::string> lines;
		std::ifstream in(Log(program));
		std::string line;
		while (std::getline(in, line))
			lines.push_back(line);
		return lines;
	}

	static inline BApplication* app = nullptr;
	static inline std::unique_ptr<kstest::TempDir> desktop;
	static inline std::unique_ptr<kstest::TempDir> volume;

private:
	std::thread loop;
};


inline rgb_color
Opaque(rgb_color c)
{
	c.alpha = 255;
	return c;
}


inline bool
SameColor(rgb_color a, rgb_color b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue;
}


// A window of 400 x 100 at (100, 100) whose white background holds one link
// laid out at frame.
class LinkWindow {
public:
	LinkWindow(URLView* link, BRect frame = BRect(10, 20, 309, 49))
		: link(link)
	{
		static int counter = 0;
		title = "link window " + std::to_string(++counter);
		window = new BWindow(BRect(100, 100, 499, 199), title.c_str(),
			B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0);
		BView* background = new BView(
			window->Bounds(), "background", B_FOLLOW_ALL, B_WILL_DRAW);
		background->SetViewColor(255, 255, 255);
		window->AddChild(background);
		background->AddChild(link);
		link->CalcLayout();
		link->Layout(frame);
		window->Show();
		Settle();
		host::HeadlessHost::WindowInfo info;
		if (Host()->FindWindow(title.c_str(), &info))
			id = info.id;
	}

	~LinkWindow()
	{
		if (window->Lock())
			window->Quit();
		Settle();
	}

	// Runs action with the window locked.
	template <typename T>
	T
	Locked(const std::function<T()>& action)
	{
		window->Lock();
		T result = action();
		window->Unlock();
		return result;
	}

	BRect
	TextRect()
	{
		return Locked<BRect>([this] { return link->GetTextRect(); });
	}

	rgb_color
	HighColor()
	{
		return Locked<rgb_color>([this] { return link->HighColor(); });
	}

	// A point of the link view on the screen.
	BPoint
	Screen(BPoint where)
	{
		return Locked<BPoint>([&] { return link->ConvertToScreen(where); });
	}

	BPoint
	TextCentre()
	{
		BRect r = TextRect();
		return BPoint(
			floorf((r.left + r.right) / 2), floorf((r.top + r.bottom) / 2));
	}

	void
	MoveTo(BPoint where)
	{
		Host()->MovePointer(Screen(where));
		Settle();
	}

	void
	Press(uint32 buttons = B_PRIMARY_MOUSE_BUTTON)
	{
		Host()->PressButtons(buttons);
		Settle();
	}

	void
	Release(uint32 buttons = B_PRIMARY_MOUSE_BUTTON)
	{
		Host()->ReleaseButtons(buttons);
		Settle();
	}

	URLView* link;
	BWindow* window = nullptr;
	std::string title;
	int32 id = -1;
};

} // namespace urltest


#define URLTEST_ENVIRONMENT()                                                  \
	static ::testing::Environment* const kLinkEnvironment =                    \
		::testing::AddGlobalTestEnvironment(new ::urltest::LinkEnvironment)

#endif // URL_VIEW_TEST_SUPPORT_H
