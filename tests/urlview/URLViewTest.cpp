/*
 * The hyperlink view on the headless host: kinds and normalisation, the
 * drawing of text and underline for each alignment, pointer tracking (hover,
 * the link cursor, clicks, the drag threshold, presses beside the text), the
 * launch warning, the context menu and the clipboard.
 */
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <future>
#include <vector>

#include <Alert.h>
#include <Button.h>
#include <Clipboard.h>
#include <Cursor.h>
#include <Font.h>
#include <Menu.h>
#include <MenuItem.h>
#include <Message.h>
#include <PopUpMenu.h>
#include <TextView.h>

#include "URLViewTestSupport.h"

using namespace urltest;

URLTEST_ENVIRONMENT();

namespace {

const char* kWeb = "http://www.example.com/kestrane/";


TEST(URLViewKinds, ClassifiesAndNormalises)
{
	struct Case {
		const char* given;
		const char* stored;
		bool email;
		bool web;
		bool ftp;
		bool enabled;
		const char* important;
	} cases[] = {
		{"someone@example.com", "mailto:someone@example.com", true, false,
			false, true, "someone@example.com"},
		{"mailto:someone@example.com", "mailto:someone@example.com", true,
			false, false, true, "someone@example.com"},
		// A user name in a web or FTP URL keeps it a web or FTP link.
		{"http://user@example.com/", "http://user@example.com/", false, true,
			false, true, "http://user@example.com/"},
		{"ftp://user@ftp.example.com/", "ftp://user@ftp.example.com/", false,
			false, true, true, "ftp://user@ftp.example.com/"},
		{"https://example.com/a?b=1", "https://example.com/a?b=1", false, true,
			false, true, "https://example.com/a?b=1"},
		{"file:///boot/home/ReadMe.html", "file:///boot/home/ReadMe.html",
			false, true, false, true, "file:///boot/home/ReadMe.html"},
		// Prefixes are case-sensitive and found only at the start.
		{"HTTP://example.com/", "HTTP://example.com/", false, false, false,
			false, "HTTP://example.com/"},
		{"MAILTO:x", "MAILTO:x", false, false, false, false, "MAILTO:x"},
		{"see http://example.com/", "see http://example.com/", false, false,
			false, false, "see http://example.com/"},
		{"example.com", "example.com", false, false, false, false,
			"example.com"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.given);
		URLView view("label", c.given, B_ALIGN_LEFT, 1);
		EXPECT_STREQ(view.URL(), c.stored);
		EXPECT_EQ(view.IsEmailLink(), c.email);
		EXPECT_EQ(view.IsHTMLLink(), c.web);
		EXPECT_EQ(view.IsFTPLink(), c.ftp);
		EXPECT_EQ(view.IsEnabled(), c.enabled);
		EXPECT_STREQ(view.GetImportantURL().String(), c.important);
	}
}


TEST(URLViewKinds, ADisabledLinkStaysDisabledUntilEnabled)
{
	URLView view(BRect(0, 0, 99, 19), "link", "label", "nowhere");
	EXPECT_FALSE(view.IsEnabled());
	view.SetURL(kWeb);
	EXPECT_TRUE(view.IsHTMLLink());
	EXPECT_FALSE(view.IsEnabled());
	view.SetEnabled(true);
	EXPECT_TRUE(view.IsEnabled());
	// A known kind never enables or disables by itself.
	view.SetURL("a@b");
	EXPECT_TRUE(view.IsEnabled());
	EXPECT_STREQ(view.URL(), "mailto:a@b");
}


struct Underline {
	int32 row = -1;
	int32 left = -1;
	int32 right = -1;
};


// The extent of the one row of the window below the link text that is
// blue from end to end of the underline: the row with the most blue pixels.
// The text is drawn after the line, and where a descender crosses it the
// glyph's antialiased edges blend into the low colour: the row may have
// gaps, but no row of glyphs has as much solid blue.
Underline
FindUnderline(LinkWindow& shown, BRect frame, rgb_color ink = URLView::blue)
{
	Underline found;
	int32 most = 20;
	for (int32 y = (int32)frame.top; y <= (int32)frame.bottom; y++) {
		int32 count = 0;
		int32 first = -1;
		int32 last = -1;
		for (int32 x = (int32)frame.left; x <= (int32)frame.right; x++) {
			if (!SameColor(Host()->Pixel(shown.id, x, y), ink))
				continue;
			count++;
			if (first < 0)
				first = x;
			last = x;
		}
		if (count > most) {
			most = count;
			found.row = y;
			found.left = first;
			found.right = last;
		}
	}
	return found;
}


// Colour setters draw only on an enabled link in a window; otherwise they
// store the colour for the next enabling or attachment.
TEST(URLViewSetters, ColoursReachTheScreenOnlyWhenTheyMay)
{
	const rgb_color green = {0, 160, 0, 255};
	const rgb_color purple = {120, 0, 120, 255};
	URLView* link = new URLView("Home page", kWeb, B_ALIGN_LEFT, 1);
	link->SetEnabled(false);
	// Outside a window only the flag and the colour change.
	link->SetColor(green);
	EXPECT_FALSE(link->IsEnabled());
	LinkWindow shown(link);
	EXPECT_TRUE(SameColor(shown.HighColor(), URLView::gray));

	shown.Locked<bool>([&] {
		link->SetDisabledColor(purple);
		return true;
	});
	// Stored, not shown, until the next SetEnabled.
	EXPECT_TRUE(SameColor(shown.HighColor(), URLView::gray));
	shown.Locked<bool>([&] {
		link->SetEnabled(true);
		return true;
	});
	Settle();
	EXPECT_TRUE(SameColor(shown.HighColor(), green));
	Underline line = FindUnderline(shown, BRect(10, 20, 309, 49), green);
	EXPECT_GE(line.row, 0) << "enabling shows the underline";

	// The four-byte form goes through the colour form.
	shown.Locked<bool>([&] {
		link->SetColor(0, 0, 255, 0);
		return true;
	});
	EXPECT_TRUE(SameColor(shown.HighColor(), URLView::blue));
	shown.Locked<bool>([&] {
		link->SetEnabled(false);
		return true;
	});
	Settle();
	EXPECT_TRUE(SameColor(shown.HighColor(), purple));
	EXPECT_LT(FindUnderline(shown, BRect(10, 20, 309, 49)).row, 0);
}


TEST(URLViewLayout, WidthStretchesHeightDoesNot)
{
	URLView view("Home", kWeb, B_ALIGN_LEFT, 3);
	ILayoutPrefs prefs = view.CalcLayout();
	float width;
	float height;
	view.GetPreferredSize(&width, &height);
	EXPECT_EQ(prefs.minWidth, width);
	EXPECT_EQ(prefs.minHeight, height);
	EXPECT_EQ(prefs.maxWidth, kLayoutUnlimited);
	EXPECT_EQ(prefs.maxHeight, height);
	EXPECT_EQ(prefs.weight, 3);
	EXPECT_STREQ(view.Text(), "Home");
}


// The two constructors swap the click and hover colours: the layout form
// hovers red, the frame form dark blue.
TEST(URLViewTracking, HoverShowsItsColourAndTheHandCursor)
{
	struct Case {
		bool layoutForm;
		rgb_color hover;
	} cases[] = {{true, URLView::red}, {false, URLView::dark_blue}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.layoutForm);
		URLView* link = c.layoutForm
			? new URLView("Home page", kWeb, B_ALIGN_LEFT, 1)
			: new URLView(BRect(0, 0, 1, 1), "link", "Home page", kWeb);
		LinkWindow shown(link);
		shown.MoveTo(BPoint(299, 2));
		EXPECT_TRUE(SameColor(shown.HighColor(), URLView::blue));
		EXPECT_EQ(Host()->CursorKind(), 0);

		shown.MoveTo(shown.TextCentre());
		EXPECT_TRUE(SameColor(shown.HighColor(), c.hover));
		EXPECT_EQ(Host()->CursorKind(), 2);

		// Beside the text, still inside the view: back to normal.
		shown.MoveTo(BPoint(299, 2));
		EXPECT_TRUE(SameColor(shown.HighColor(), URLView::blue));
		EXPECT_EQ(Host()->CursorKind(), 0);
	}
}


// Each hover redraws the text over itself in another colour; the edges of
// its glyphs blend into the low colour, not into the text drawn before, so
// the link looks the same after any number of passes.
TEST(URLViewTracking, SixHoversLeaveTheLinkAsItWas)
{
	URLView* link = new URLView("Home page", kWeb, B_ALIGN_LEFT, 1);
	BRect frame(10, 20, 309, 49);
	LinkWindow shown(link, frame);
	auto pixels = [&] {
		std::vector<rgb_color> all;
		for (int32 y = (int32)frame.top; y <= (int32)frame.bottom; y++) {
			for (int32 x = (int32)frame.left; x <= (int32)frame.right; x++)
				all.push_back(Host()->Pixel(shown.id, x, y));
		}
		return all;
	};
	shown.MoveTo(BPoint(299, 2));
	std::vector<rgb_color> first = pixels();

	for (int pass = 1; pass <= 6; pass++) {
		SCOPED_TRACE(pass);
		shown.MoveTo(shown.TextCentre());
		ASSERT_TRUE(SameColor(shown.HighColor(), URLView::red));
		std::vector<rgb_color> hovered = pixels();
		EXPECT_FALSE(
			std::equal(first.begin(), first.end(), hovered.begin(), SameColor))
			<< "the hover colour shows";
		shown.MoveTo(BPoint(299, 2));
	}

	std::vector<rgb_color> last = pixels();
	int32 changed = 0;
	for (size_t i = 0; i < first.size(); i++)
		changed += SameColor(first[i], last[i]) ? 0 : 1;
	EXPECT_EQ(changed, 0) << "of " << first.size() << " pixels";
}


// The pointer over the link is the hand of this picture, finger tip at the
// hot spot: # black, o white, . transparent.
TEST(URLViewTracking, LinkCursorIsThePointingHand)
{
	const char* picture[16] = {"................", "..###...........",
		"..#oo#..........", "..#oo#..........", "...#oo#####.....",
		"...#oo#oo#o###..", "....#oo#oo#o#o#.", "....#oooooooooo#",
		"..####oooo#oooo#", ".#oo##ooo###ooo#", ".#oooo#oo###ooo#",
		"..##oooo#####oo#", "....##oo#####oo#", "......#oooooooo.",
		".......#ooooo...", "................"};
	LinkWindow shown(new URLView("Home page", kWeb, B_ALIGN_LEFT, 1));
	shown.MoveTo(shown.TextCentre());
	ASSERT_EQ(Host()->CursorKind(), 2);
	std::vector<uint8> data = Host()->CursorData();
	ASSERT_EQ(data.size(), 68u);
	EXPECT_EQ(data[0], 16);
	EXPECT_EQ(data[1], 1);
	EXPECT_EQ(data[2], 1);
	EXPECT_EQ(data[3], 2);
	for (int row = 0; row < 16; row++) {
		for (int column = 0; column < 16; column++) {
			int byte = row * 2 + column / 8;
			int bit = 7 - column % 8;
			bool image = (data[4 + byte] >> bit) & 1;
			bool mask = (data[36 + byte] >> bit) & 1;
			char seen = mask ? (image ? '#' : 'o') : (image ? '?' : '.');
			EXPECT_EQ(seen, picture[row][column])
				<< "row " << row << ", column " << column;
		}
	}
	shown.MoveTo(BPoint(299, 2));
}


TEST(URLViewDrawing, UnderlineSitsBelowTheBaselineForEachAlignment)
{
	const BRect frame(10, 20, 309, 49);
	struct Case {
		alignment align;
		const char* what;
	} cases[] = {{B_ALIGN_LEFT, "left"}, {B_ALIGN_RIGHT, "right"},
		{B_ALIGN_CENTER, "centre"}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		URLView* link = new URLView("Home page", kWeb, c.align, 1);
		LinkWindow shown(link, frame);
		float width =
			shown.Locked<float>([&] { return link->StringWidth("Home page"); });
		font_height height;
		shown.Locked<bool>([&] {
			link->GetFontHeight(&height);
			return true;
		});
		// The view is 300 pixels wide: bounds.right is 299.
		float x = 0;
		float end = 0;
		if (c.align == B_ALIGN_LEFT) {
			x = 0;
			end = width - 2;
		} else if (c.align == B_ALIGN_RIGHT) {
			x = 299 - width + 1;
			end = 298;
		} else {
			x = floorf((299 - width) * 0.5);
			end = x + width - 2;
		}
		Underline line = FindUnderline(shown, frame);
		ASSERT_GE(line.row, 0) << "no underline";
		// In window coordinates; the fill covers the pixels its edges
		// touch, so allow the rounding of fractional edges.
		EXPECT_NEAR(line.left, frame.left + x, 1);
		EXPECT_NEAR(line.right, frame.left + end, 1);
		EXPECT_NEAR(line.row, frame.top + 29 - height.descent, 1);
		// One pixel thick: nothing blue on the row below.
		EXPECT_FALSE(SameColor(
			Host()->Pixel(shown.id, (line.left + line.right) / 2, line.row + 1),
			URLView::blue));
	}
}


TEST(URLViewDrawing, ADisabledLinkIsGreyWithoutUnderline)
{
	const BRect frame(10, 20, 309, 49);
	URLView* link = new URLView("Home page", "nowhere", B_ALIGN_LEFT, 1);
	LinkWindow shown(link, frame);
	EXPECT_TRUE(SameColor(shown.HighColor(), URLView::gray));
	Underline line = FindUnderline(shown, frame);
	EXPECT_LT(line.row, 0);
	bool anyBlue = false;
	bool anyGray = false;
	be_app->SetCursor(B_HAND_CURSOR);
	for (int32 y = 20; y <= 49; y++) {
		for (int32 x = 10; x <= 120; x++) {
			rgb_color p = Host()->Pixel(shown.id, x, y);
			anyBlue |= p.blue > p.red + 50;
			// Glyph edges blend into the white: grey is any neutral shade
			// as dark as the colour or lighter.
			anyGray |= p.red == p.green && p.green == p.blue && p.red >= 100
				&& p.red < 200;
		}
	}
	EXPECT_FALSE(anyBlue);
	EXPECT_TRUE(anyGray);

	// Deaf to the mouse: no hover, no cursor, no launch.
	size_t before = LinkEnvironment::BrowserLines().size();
	shown.MoveTo(shown.TextCentre());
	EXPECT_EQ(Host()->CursorKind(), 0);
	shown.Press();
	shown.Release();
	EXPECT_TRUE(SameColor(shown.HighColor(), URLView::gray));
	kstest::WaitFor([] { return false; }, std::chrono::milliseconds(200));
	EXPECT_EQ(LinkEnvironment::BrowserLines().size(), before);
}


bool
WaitForBrowserLines(size_t count)
{
	return kstest::WaitFor(
		[count] { return LinkEnvironment::BrowserLines().size() >= count; });
}


TEST(URLViewTracking, AClickOnTheTextLaunchesOnceAndShowsTheHover)
{
	URLView* link = new URLView("Home page", kWeb, B_ALIGN_LEFT, 1);
	LinkWindow shown(link);
	size_t before = LinkEnvironment::BrowserLines().size();
	shown.MoveTo(shown.TextCentre());
	shown.Press();
	EXPECT_TRUE(SameColor(shown.HighColor(), URLView::dark_blue));
	shown.Release();
	ASSERT_TRUE(WaitForBrowserLines(before + 1));
	EXPECT_EQ(LinkEnvironment::BrowserLines()[before], kWeb);
	EXPECT_TRUE(SameColor(shown.HighColor(), URLView::red));
	kstest::WaitFor([] { return false; }, std::chrono::milliseconds(200));
	EXPECT_EQ(LinkEnvironment::BrowserLines().size(), before + 1);
	EXPECT_FALSE(Host()->IsDragging());

	// Primary and secondary together count as a primary press: a click.
	Host()->PressButtons(B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON);
	Settle();
	shown.Release(B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON);
	ASSERT_TRUE(WaitForBrowserLines(before + 2));
	shown.MoveTo(BPoint(299, 2));
}


TEST(URLViewTracking, APressBesideTheTextDoesNothing)
{
	URLView* link = new URLView("Home page", kWeb, B_ALIGN_LEFT, 1);
	LinkWindow shown(link);
	size_t before = LinkEnvironment::BrowserLines().size();
	BRect r = shown.TextRect();
	// Inside the view, right of the text.
	BPoint beside(r.right + 20, (r.top + r.bottom) / 2);
	shown.MoveTo(beside);
	shown.Press();
	EXPECT_TRUE(SameColor(shown.HighColor(), URLView::blue));
	shown.MoveTo(beside + BPoint(30, 0));
	EXPECT_FALSE(Host()->IsDragging());
	shown.Release();
	kstest::WaitFor([] { return false; }, std::chrono::milliseconds(200));
	EXPECT_EQ(LinkEnvironment::BrowserLines().size(), before);
	EXPECT_TRUE(SameColor(shown.HighColor(), URLView::blue));
}


TEST(URLViewTracking, DragStartsBeyondTenUnits)
{
	struct Case {
		BPoint offset;
		bool drags;
	} cases[] = {
		{BPoint(10, 0), false},
		{BPoint(-10, 0), false},
		{BPoint(11, 0), true},
		{BPoint(-11, 0), true},
		{BPoint(0, 10), false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(
			std::to_string(c.offset.x) + ", " + std::to_string(c.offset.y));
		URLView* link =
			new URLView("A long enough home page label", kWeb, B_ALIGN_LEFT, 1);
		// Tall enough that ten units down stay on the text.
		link->SetFontSize(40);
		LinkWindow shown(link, BRect(10, 5, 389, 94));
		BRect r = shown.TextRect();
		BPoint start = shown.TextCentre();
		ASSERT_TRUE(r.Contains(start + c.offset));
		shown.MoveTo(start);
		shown.Press();
		shown.MoveTo(start + c.offset);
		EXPECT_EQ(Host()->IsDragging(), c.drags);
		shown.Release();
		EXPECT_FALSE(Host()->IsDragging());
	}
}


TEST(URLViewTracking, ANonDraggableLinkFollowsThePointerAndStillLaunches)
{
	URLView* link = new URLView("Home page", kWeb, B_ALIGN_LEFT, 1);
	link->SetDraggable(false);
	LinkWindow shown(link);
	size_t before = LinkEnvironment::BrowserLines().size();
	BPoint on = shown.TextCentre();
	shown.MoveTo(on);
	shown.Press();
	EXPECT_TRUE(SameColor(shown.HighColor(), URLView::dark_blue));
	shown.MoveTo(BPoint(299, 2));
	EXPECT_FALSE(Host()->IsDragging());
	EXPECT_TRUE(SameColor(shown.HighColor(), URLView::blue));
	shown.MoveTo(on + BPoint(1, 0));
	EXPECT_TRUE(SameColor(shown.HighColor(), URLView::dark_blue));
	shown.Release();
	ASSERT_TRUE(WaitForBrowserLines(before + 1));
	shown.MoveTo(BPoint(299, 2));
}


TEST(URLViewTracking, LeavingTheTextWhileHeldStartsADragAtOnce)
{
	URLView* link = new URLView("Home page", kWeb, B_ALIGN_LEFT, 1);
	LinkWindow shown(link);
	shown.MoveTo(shown.TextCentre());
	shown.Press();
	// Three units: off the text but far below the threshold.
	BRect r = shown.TextRect();
	shown.MoveTo(BPoint(r.right + 3, (r.top + r.bottom) / 2));
	EXPECT_TRUE(Host()->IsDragging());
	EXPECT_TRUE(SameColor(shown.HighColor(), URLView::blue));
	shown.Release();
}


// Entering the text with the button already down (pressed elsewhere) shows
// neither the hover colour nor the hand.
TEST(URLViewTracking, EnteringWithAButtonHeldChangesNothing)
{
	URLView* link = new URLView("Home page", kWeb, B_ALIGN_LEFT, 1);
	LinkWindow shown(link, BRect(10, 20, 309, 49));
	Host()->MovePointer(shown.Screen(BPoint(0, -10)));
	Settle();
	shown.Press();
	shown.MoveTo(shown.TextCentre());
	EXPECT_TRUE(SameColor(shown.HighColor(), URLView::blue));
	EXPECT_EQ(Host()->CursorKind(), 0);
	shown.Release();
}


TEST(URLViewTracking, WithoutHoverTheCursorStillChanges)
{
	URLView* link = new URLView("Home page", kWeb, B_ALIGN_LEFT, 1);
	link->SetHoverEnabled(false);
	LinkWindow shown(link);
	shown.MoveTo(shown.TextCentre());
	EXPECT_EQ(Host()->CursorKind(), 2);
	EXPECT_TRUE(SameColor(shown.HighColor(), URLView::blue));
	shown.MoveTo(BPoint(299, 2));
}


TEST(URLViewTracking, LosingActivationDropsTheHover)
{
	URLView* link = new URLView("Home page", kWeb, B_ALIGN_LEFT, 1);
	LinkWindow shown(link);
	shown.MoveTo(shown.TextCentre());
	ASSERT_TRUE(SameColor(shown.HighColor(), URLView::red));
	{
		LinkWindow other(new URLView("Other", kWeb, B_ALIGN_LEFT, 1),
			BRect(10, 20, 109, 49));
		Host()->UserActivate(other.id);
		Settle();
		EXPECT_TRUE(SameColor(shown.HighColor(), URLView::blue));
	}
}


// The alert a launch shows when no application takes the link; found among
// the application's windows.
BAlert*
WaitForAlert(const char* title)
{
	BAlert* found = nullptr;
	kstest::WaitFor([&] {
		host::HeadlessHost::WindowInfo info;
		if (!Host()->FindWindow(title, &info) || !info.shown)
			return false;
		for (int32 i = 0; i < be_app->CountWindows(); i++) {
			BAlert* alert = dynamic_cast<BAlert*>(be_app->WindowAt(i));
			if (alert != nullptr && strcmp(alert->Title(), title) == 0)
				found = alert;
		}
		return found != nullptr;
	});
	// The link's window waits inside the launch and cannot settle: give
	// the alert a moment to paint instead.
	kstest::WaitFor([] { return false; }, std::chrono::milliseconds(100));
	return found;
}


TEST(URLViewLaunch, NoMailProgramShowsTheWarningUntilDismissed)
{
	URLView* link = new URLView(
		"support@example.com", "support@example.com", B_ALIGN_LEFT, 1);
	LinkWindow shown(link);
	shown.MoveTo(shown.TextCentre());
	Host()->PressButtons(B_PRIMARY_MOUSE_BUTTON);
	Host()->ReleaseButtons(B_PRIMARY_MOUSE_BUTTON);

	BAlert* alert = WaitForAlert("E-mail Warning");
	ASSERT_NE(alert, nullptr);
	ASSERT_TRUE(alert->Lock());
	EXPECT_STREQ(alert->TextView()->Text(),
		"There is no e-mail program on your machine that is configured as "
		"the default program to send e-mail.");
	EXPECT_EQ(alert->ButtonAt(1), nullptr);
	BButton* ok = alert->ButtonAt(0);
	ASSERT_NE(ok, nullptr);
	EXPECT_STREQ(ok->Label(), "Ok");
	BPoint centre = ok->ConvertToScreen(
		BPoint(ok->Bounds().Width() / 2, ok->Bounds().Height() / 2));
	alert->Unlock();

	Host()->Click(centre);
	EXPECT_TRUE(kstest::WaitFor([] {
		host::HeadlessHost::WindowInfo info;
		return !Host()->FindWindow("E-mail Warning", &info) || !info.shown;
	}));
	Settle();
	EXPECT_TRUE(shown.window->Lock());
	shown.window->Unlock();
}


TEST(URLViewLaunch, NoFTPClientWarnsWithItsOwnTexts)
{
	URLView* link =
		new URLView("ftp", "ftp://ftp.example.com/", B_ALIGN_LEFT, 1);
	LinkWindow shown(link);
	auto launched = std::async(std::launch::async, [&] {
		shown.window->Lock();
		link->LaunchURL();
		shown.window->Unlock();
	});
	BAlert* alert = WaitForAlert("FTP Warning");
	ASSERT_NE(alert, nullptr);
	ASSERT_TRUE(alert->Lock());
	EXPECT_STREQ(alert->TextView()->Text(),
		"There is no FTP client on your machine that is configured as the "
		"default program to connect to an FTP server.");
	EXPECT_EQ(launched.wait_for(std::chrono::milliseconds(100)),
		std::future_status::timeout);
	BButton* ok = alert->ButtonAt(0);
	BPoint centre = ok->ConvertToScreen(
		BPoint(ok->Bounds().Width() / 2, ok->Bounds().Height() / 2));
	alert->Unlock();
	Host()->Click(centre);
	EXPECT_EQ(
		launched.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}


// The launch item names the application by its desktop entry's Name, not
// its executable (here "env"), and names the one a click starts: for a web
// address the scheme's handler, for an HTML file the viewer of HTML.
TEST(URLViewMenu, OffersTheLaunchOnlyWithAPreferredApplication)
{
	struct Case {
		const char* url;
		std::vector<std::string> items;
	} cases[] = {
		{kWeb,
			{"Open this link using Fake Browser",
				"Copy this link to the clipboard"}},
		{"https://www.example.com/",
			{"Open this link using Fake Browser",
				"Copy this link to the clipboard"}},
		{"file:///boot/home/ReadMe.html",
			{"Open this link using Fake Viewer",
				"Copy this link to the clipboard"}},
		{"support@example.com", {"Copy this link to the clipboard"}},
		{"ftp://ftp.example.com/", {"Copy this link to the clipboard"}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.url);
		URLView view("label", c.url, B_ALIGN_LEFT, 1);
		BPopUpMenu* menu = view.CreatePopupMenu();
		EXPECT_STREQ(menu->Name(), "URLView Popup");
		std::vector<std::string> items;
		for (int32 i = 0; i < menu->CountItems(); i++) {
			items.push_back(menu->ItemAt(i)->Label());
			EXPECT_EQ(menu->ItemAt(i)->Message(), nullptr);
		}
		EXPECT_EQ(items, c.items);
		delete menu;
	}
}


// The data of the system clipboard's "text/plain" field, with its length.
std::string
ClipboardData()
{
	BClipboard clipboard("system");
	std::string result = "<locked out>";
	if (clipboard.Lock()) {
		const void* data = nullptr;
		ssize_t size = 0;
		result = "<none>";
		if (clipboard.Data()->FindData("text/plain", B_MIME_TYPE, &data, &size)
			== B_OK)
			result.assign(static_cast<const char*>(data), size);
		clipboard.Unlock();
	}
	return result;
}


TEST(URLViewClipboard, CopiesTheAddressProperWithItsZeroByte)
{
	struct Case {
		const char* url;
		const char* copied;
	} cases[] = {
		{"mailto:support@example.com", "support@example.com"},
		{kWeb, kWeb},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.url);
		// Whatever was there goes.
		{
			BClipboard clipboard("system");
			ASSERT_TRUE(clipboard.Lock());
			clipboard.Clear();
			clipboard.Data()->AddData("text/plain", B_MIME_TYPE, "old", 4);
			clipboard.Data()->AddInt32("other", 7);
			clipboard.Commit();
			clipboard.Unlock();
		}
		URLView view("label", c.url, B_ALIGN_LEFT, 1);
		view.CopyToClipboard();
		EXPECT_EQ(ClipboardData(), std::string(c.copied) + '\0');
		EXPECT_EQ(Host()->ClipboardText(), c.copied);
		BClipboard clipboard("system");
		ASSERT_TRUE(clipboard.Lock());
		EXPECT_FALSE(clipboard.Data()->HasInt32("other"));
		clipboard.Unlock();
	}
}


void
Pause()
{
	kstest::WaitFor([] { return false; }, std::chrono::milliseconds(150));
}


// The open pop-up window on the headless host, if any.
bool
FindPopUp(host::HeadlessHost::WindowInfo* found)
{
	for (const auto& info : Host()->Windows()) {
		if (info.popUp && info.shown) {
			*found = info;
			return true;
		}
	}
	return false;
}


TEST(URLViewMenu, TheSecondaryButtonOpensTheMenuAndCopyWorks)
{
	URLView* link = new URLView(
		"support@example.com", "support@example.com", B_ALIGN_LEFT, 1);
	LinkWindow shown(link);
	Host()->SetClipboardTextFromOutside("before");
	BPoint on = shown.TextCentre();
	// The window is busy with the menu later: ask it now.
	BPoint release = shown.Screen(on);
	shown.MoveTo(on);
	shown.Press(B_SECONDARY_MOUSE_BUTTON);
	Host()->ReleaseButtons(B_SECONDARY_MOUSE_BUTTON);

	host::HeadlessHost::WindowInfo menu;
	bool opened = kstest::WaitFor([&] { return FindPopUp(&menu); });
	ASSERT_TRUE(opened);
	// The link's window waits inside the menu and cannot settle.
	Pause();
	// Opened 6 units above the release point.
	EXPECT_NEAR(menu.frame.left, release.x, 1);
	EXPECT_NEAR(menu.frame.top, release.y - 6, 1);
	// Only the copy item: no mail program. Its middle is the menu's.
	Host()->Click(BPoint((menu.frame.left + menu.frame.right) / 2,
		(menu.frame.top + menu.frame.bottom) / 2));
	bool closed = kstest::WaitFor([&] { return !FindPopUp(&menu); });
	ASSERT_TRUE(closed);
	Settle();
	EXPECT_EQ(Host()->ClipboardText(), "support@example.com");
	// No launch, so no warning either.
	host::HeadlessHost::WindowInfo info;
	EXPECT_FALSE(Host()->FindWindow("E-mail Warning", &info));
	shown.MoveTo(BPoint(299, 2));
}


TEST(URLViewMenu, DismissingTheMenuNeitherLaunchesNorCopies)
{
	URLView* link = new URLView("Home page", kWeb, B_ALIGN_LEFT, 1);
	LinkWindow shown(link);
	size_t before = LinkEnvironment::BrowserLines().size();
	Host()->SetClipboardTextFromOutside("untouched");
	shown.MoveTo(shown.TextCentre());
	shown.Press(B_SECONDARY_MOUSE_BUTTON);
	Host()->ReleaseButtons(B_SECONDARY_MOUSE_BUTTON);
	host::HeadlessHost::WindowInfo menu;
	ASSERT_TRUE(kstest::WaitFor([&] { return FindPopUp(&menu); }));
	// The link's window waits inside the menu and cannot settle.
	Pause();
	// A click far away closes it.
	Host()->Click(BPoint(1200, 1000));
	ASSERT_TRUE(kstest::WaitFor([&] { return !FindPopUp(&menu); }));
	Settle();
	kstest::WaitFor([] { return false; }, std::chrono::milliseconds(200));
	EXPECT_EQ(LinkEnvironment::BrowserLines().size(), before);
	EXPECT_EQ(Host()->ClipboardText(), "untouched");
}


TEST(URLViewMenu, ChoosingOpenLaunchesTheBrowser)
{
	URLView* link = new URLView("Home page", kWeb, B_ALIGN_LEFT, 1);
	LinkWindow shown(link);
	size_t before = LinkEnvironment::BrowserLines().size();
	shown.MoveTo(shown.TextCentre());
	shown.Press(B_SECONDARY_MOUSE_BUTTON);
	Host()->ReleaseButtons(B_SECONDARY_MOUSE_BUTTON);
	host::HeadlessHost::WindowInfo menu;
	ASSERT_TRUE(kstest::WaitFor([&] { return FindPopUp(&menu); }));
	// The link's window waits inside the menu and cannot settle.
	Pause();
	// Two items of equal height: the first is in the upper quarter.
	Host()->Click(BPoint((menu.frame.left + menu.frame.right) / 2,
		menu.frame.top + menu.frame.Height() / 4));
	ASSERT_TRUE(WaitForBrowserLines(before + 1));
	EXPECT_EQ(LinkEnvironment::BrowserLines()[before], kWeb);
	// The program the menu named, not the viewer of HTML documents.
	EXPECT_TRUE(LinkEnvironment::BrowserLines("fake-viewer").empty());
	shown.MoveTo(BPoint(299, 2));
}

} // namespace
