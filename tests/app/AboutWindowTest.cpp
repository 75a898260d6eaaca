/*
 * The About window on the headless host: its content in order, the logo at
 * its own size in the middle of its row, a new window for every request and
 * the frame stored under "About".
 */
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <memory>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include <Application.h>
#include <Bitmap.h>
#include <FindDirectory.h>
#include <Path.h>
#include <StringView.h>

#include "AboutWindow.h"
#include "host/HeadlessHost.h"
#include "IBitmapView.h"
#include "IHGroup.h"
#include "ILocale.h"
#include "interface/ResourceRegistry.h"
#include "ISpace.h"
#include "IStringView.h"
#include "IVGroup.h"
#include "IWindowPrefs.h"
#include "TestSupport.h"
#include "URLView.h"
#include "WindowList.h"

namespace {

const char* kTitle = "About KestraneSettings";
const int32 kLogoWidth = 324;
const int32 kLogoHeight = 79;


host::HeadlessHost*
Host()
{
	static host::HeadlessHost* host = host::HeadlessHost::Install();
	return host;
}


void
Settle()
{
	EXPECT_TRUE(Host()->Settle());
}


// The logo the executable's resources supply when the test is linked with
// them; otherwise an orange one of the same size. B_RGB32 keeps blue, green,
// red, alpha in memory.
void
RegisterLogo()
{
	BPrivate::ImageResource existing;
	if (BPrivate::ResourceRegistry::Find("Logo", &existing))
		return;
	static std::vector<uint8> bits;
	bits.resize(kLogoWidth * kLogoHeight * 4);
	for (size_t i = 0; i < bits.size(); i += 4) {
		bits[i] = 0;
		bits[i + 1] = 128;
		bits[i + 2] = 255;
		bits[i + 3] = 255;
	}
	BPrivate::ResourceRegistry::Add(
		{"Logo", kLogoWidth, kLogoHeight, B_RGB32, bits.data(), bits.size()});
}


// The services the application object makes before any window, and a
// window that stays registered so that closing the About windows does not
// quit the application between tests.
class AboutEnvironment : public ::testing::Environment {
public:
	virtual void
	SetUp() override
	{
		volume = std::make_unique<kstest::TempDir>("about-boot");
		setenv("BEOS_BOOT_VOLUME", volume->Path().c_str(), 1);
		setenv("KS_HOST", "headless", 1);
		ASSERT_NE(Host(), nullptr);
		RegisterLogo();
		app = new BApplication("application/x-vnd.kestrane-about-test");
		if (ILocale::cLocale == NULL)
			ILocale::cLocale = new ILocale();
		BPath path;
		find_directory(B_USER_SETTINGS_DIRECTORY, &path, true);
		path.Append("KestraneWindows");
		gWindowFrames = new IWindowPrefs(path);
		gWindowList = new WindowList();
		keeper = new IWindow("Keeper", "Keeper", BRect(0, 0, 10, 10),
			B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0);
		loop = std::thread([] { app->Run(); });
	}

	virtual void
	TearDown() override
	{
		if (keeper->Lock())
			keeper->Quit();
		app->PostMessage(B_QUIT_REQUESTED);
		loop.join();
		delete gWindowList;
		gWindowList = NULL;
		delete gWindowFrames;
		gWindowFrames = NULL;
		delete app;
	}

	static inline BApplication* app = nullptr;
	static inline IWindow* keeper = nullptr;
	std::unique_ptr<kstest::TempDir> volume;

private:
	std::thread loop;
};

static ::testing::Environment* const kAboutEnvironment =
	::testing::AddGlobalTestEnvironment(new AboutEnvironment);


// An About window as the application opens one: made and shown.
class ShownAbout {
public:
	ShownAbout()
	{
		window = new AboutWindow();
		window->Show();
		Settle();
		// The newest window of that title is the front one.
		std::vector<host::HeadlessHost::WindowInfo> windows = Host()->Windows();
		for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
			if (it->title == kTitle && it->shown) {
				info = *it;
				break;
			}
		}
	}

	~ShownAbout()
	{
		if (window->Lock())
			window->Quit();
		Settle();
	}

	BView*
	Root()
	{
		return window->ChildAt(0);
	}

	AboutWindow* window;
	host::HeadlessHost::WindowInfo info;
};


std::string
Describe(BView* view)
{
	if (view == nullptr)
		return "none";
	if (auto* link = dynamic_cast<URLView*>(view))
		return std::string("link ") + link->Text() + " -> " + link->URL();
	if (auto* label = dynamic_cast<IStringView*>(view))
		return std::string("label ") + label->Text();
	if (dynamic_cast<IBitmapView*>(view) != nullptr)
		return "bitmap";
	if (dynamic_cast<ISpace*>(view) != nullptr) {
		ILayoutPrefs prefs = dynamic_cast<ISpace*>(view)->prefs;
		char size[64];
		snprintf(
			size, sizeof(size), "space %gx%g", prefs.minWidth, prefs.minHeight);
		return size;
	}
	if (dynamic_cast<IHGroup*>(view) != nullptr) {
		std::string row = "row(";
		for (int32 i = 0; i < view->CountChildren(); i++)
			row += (i > 0 ? ", " : "") + Describe(view->ChildAt(i));
		return row + ")";
	}
	return "other";
}


TEST(AboutWindow, ShowsItsLinesAndLinksInOrder)
{
	ShownAbout about;
	ASSERT_TRUE(about.window->Lock());
	EXPECT_STREQ(about.window->Title(), kTitle);
	EXPECT_EQ(about.window->CountChildren(), 1);
	BView* root = about.Root();
	ASSERT_NE(dynamic_cast<IVGroup*>(root), nullptr);

	std::string home = KS_HOME_PAGE;
	std::string mail = KS_SUPPORT_EMAIL;
	std::vector<std::string> expected = {
		"space 1x8",
		"row(space 0x4, bitmap, space 0x4)",
		"label Version 2.2.1",
		"copyright",
		"space 1x8",
		"label Look for updates and additional information at",
		"link " + home + " -> " + home,
		"label Send comments, feature requests and bug reports to",
		"link " + mail + " -> mailto:" + mail,
		"space 1x8",
	};
	std::vector<std::string> seen;
	for (int32 i = 0; i < root->CountChildren(); i++)
		seen.push_back(Describe(root->ChildAt(i)));
	// The copyright line's wording is the build's: one line naming the
	// years and the holder.
	ASSERT_EQ(seen.size(), expected.size());
	EXPECT_EQ(seen[3].rfind("label Copyright ", 0), 0u) << seen[3];
	seen[3] = "copyright";
	EXPECT_EQ(seen, expected);

	// Every text is centred; both links are live, laid out by the layout
	// constructor, and nothing is set on the root's colour.
	for (int32 i = 0; i < root->CountChildren(); i++) {
		if (auto* text = dynamic_cast<BStringView*>(root->ChildAt(i))) {
			EXPECT_EQ(text->Alignment(), B_ALIGN_CENTER) << seen[i];
		}
		if (auto* link = dynamic_cast<URLView*>(root->ChildAt(i))) {
			EXPECT_TRUE(link->IsEnabled());
			EXPECT_TRUE(link->Flags() & B_FRAME_EVENTS);
		}
	}
	EXPECT_TRUE(dynamic_cast<URLView*>(root->ChildAt(6))->IsHTMLLink());
	EXPECT_TRUE(dynamic_cast<URLView*>(root->ChildAt(8))->IsEmailLink());
	EXPECT_EQ(dynamic_cast<URLView*>(root->ChildAt(8))->GetImportantURL(),
		mail.c_str());
	about.window->Unlock();
}


TEST(AboutWindow, LogoKeepsItsSizeInTheMiddle)
{
	ShownAbout about;
	ASSERT_TRUE(about.window->Lock());
	BView* row = about.Root()->ChildAt(1);
	ASSERT_NE(row, nullptr);
	BView* logo = row->ChildAt(1);
	ASSERT_NE(dynamic_cast<IBitmapView*>(logo), nullptr);
	BRect frame = logo->Frame();
	EXPECT_EQ(frame.Width() + 1, kLogoWidth);
	EXPECT_EQ(frame.Height() + 1, kLogoHeight);
	BRect rowBounds = row->Bounds();
	// The two free spaces share the spare width.
	float leftGap = frame.left - rowBounds.left;
	float rightGap = rowBounds.right - frame.right;
	EXPECT_NEAR(leftGap, rightGap, 2);
	BPoint centre = logo->ConvertToScreen(BPoint(kLogoWidth / 2, 39));
	about.window->Unlock();

	// The picture itself shows there: the window's pixel is the image's.
	BPrivate::ImageResource image;
	ASSERT_TRUE(BPrivate::ResourceRegistry::Find("Logo", &image));
	ASSERT_EQ(image.width, kLogoWidth);
	ASSERT_EQ(image.height, kLogoHeight);
	if (image.space == B_RGB32 || image.space == B_RGBA32) {
		const uint8* at = static_cast<const uint8*>(image.bits)
			+ (39 * kLogoWidth + kLogoWidth / 2) * 4;
		rgb_color pixel = Host()->Pixel(about.info.id,
			(int32)(centre.x - about.info.frame.left),
			(int32)(centre.y - about.info.frame.top));
		if (image.space == B_RGB32 || at[3] == 255) {
			EXPECT_EQ(pixel.red, at[2]);
			EXPECT_EQ(pixel.green, at[1]);
			EXPECT_EQ(pixel.blue, at[0]);
		}
	}

	// Wider windows keep it centred at its size.
	Host()->UserResize(about.info.id, about.info.frame.Width() + 200,
		about.info.frame.Height());
	Settle();
	ASSERT_TRUE(about.window->Lock());
	frame = logo->Frame();
	rowBounds = row->Bounds();
	EXPECT_EQ(frame.Width() + 1, kLogoWidth);
	EXPECT_NEAR(frame.left - rowBounds.left, rowBounds.right - frame.right, 2);
	EXPECT_GT(rowBounds.Width(), kLogoWidth + 150);
	about.window->Unlock();
}


TEST(AboutWindow, EveryRequestOpensAWindowAtTheStoredFrame)
{
	// Nothing stored yet: the default frame's corner.
	{
		ShownAbout first;
		ShownAbout second;
		EXPECT_NE(first.window, second.window);
		int32 count = 0;
		for (const auto& info : Host()->Windows()) {
			if (info.title == kTitle && info.shown) {
				count++;
				EXPECT_EQ(info.frame.LeftTop(), BPoint(100, 100));
			}
		}
		EXPECT_EQ(count, 2);
	}

	// A frame stored earlier places the next window; it sizes itself to its
	// content from there.
	gWindowFrames->StoreRect("About", BRect(240, 180, 740, 580));
	ShownAbout stored;
	EXPECT_EQ(stored.info.frame.LeftTop(), BPoint(240, 180));
	EXPECT_LT(stored.info.frame.Height(), 400);
}


// Keyboard alone: Tab and Shift+Tab go from link to link, Escape closes the
// window.
TEST(AboutWindow, TabReachesTheLinksAndEscapeCloses)
{
	const int32 kTab = 0x26;
	const int32 kEscape = 0x01;
	AboutWindow* window = new AboutWindow();
	window->Show();
	Settle();
	auto focused = [&] {
		EXPECT_TRUE(window->Lock());
		URLView* link = dynamic_cast<URLView*>(window->CurrentFocus());
		std::string url = link != nullptr ? link->URL() : "none";
		window->Unlock();
		return url;
	};
	std::string home = KS_HOME_PAGE;
	std::string mail = std::string("mailto:") + KS_SUPPORT_EMAIL;
	Host()->PressKey(kTab);
	Settle();
	EXPECT_EQ(focused(), home);
	Host()->PressKey(kTab);
	Settle();
	EXPECT_EQ(focused(), mail);
	Host()->PressKey(kTab, B_SHIFT_KEY);
	Settle();
	EXPECT_EQ(focused(), home);

	Host()->PressKey(kEscape);
	EXPECT_TRUE(kstest::WaitFor([] {
		for (const auto& info : Host()->Windows()) {
			if (info.title == kTitle)
				return false;
		}
		return true;
	})) << "the About window stayed";
}

} // namespace
