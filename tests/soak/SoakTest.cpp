/*
 * Long use of the real application on the headless host: many About
 * windows, resizes, saves and tool tips in one run. Afterwards the settings
 * file holds exactly the last values saved, no window is left over, and
 * (under LeakSanitizer) nothing leaked.
 */
#include "SettingsWindowTestSupport.h"

#include <Messenger.h>

#include "IWindow.h"

namespace {

using namespace formtest;
using host::HeadlessHost;

const int kAboutWindows = 300;
const int kResizes = 2000;
const int kSaves = 300;
const int kTips = 300;
// A spot of the screen outside the settings window.
const BPoint kAway(1270, 1010);
const bigtime_t kSettleLimit = 60000000;
const char* const kDelay = "Activation delay (10th/sec)";


class SoakTest : public FormTest {
protected:
	// The shown windows other than the settings window: About windows,
	// tips, menus.
	std::vector<HeadlessHost::WindowInfo>
	Others()
	{
		std::vector<HeadlessHost::WindowInfo> others;
		for (const HeadlessHost::WindowInfo& w : Host()->Windows()) {
			if (w.id != info.id && w.shown)
				others.push_back(w);
		}
		return others;
	}

	// The host's windows, for failure messages.
	std::string
	Described()
	{
		std::string text;
		for (const HeadlessHost::WindowInfo& w : Host()->Windows()) {
			text += " [" + std::to_string(w.id) + " '" + w.title + "'"
				+ (w.shown ? " shown" : "") + (w.popUp ? " pop-up" : "") + "]";
		}
		return text;
	}

	int32
	Registered()
	{
		int32 count = 0;
		while (gWindowList->WindowAt(count) != NULL)
			count++;
		return count;
	}
};


TEST_F(SoakTest, ManyWindowsResizesSavesAndTipsLeaveOneSoundFileAndNoWindow)
{
	Start();
	int32 id = info.id;

	// Tool tips: the pointer rests on the Save button and the help pulse
	// comes as often as needed, so a tip opens; the tip notes the first
	// movement and closes on the next.
	BButton* save = Button("Save");
	ASSERT_NE(save, nullptr);
	BPoint onSave = ScreenCenter(save);
	for (int i = 0; i < kTips; i++) {
		BPoint rest = onSave + BPoint(i % 2, 0);
		Host()->MovePointer(rest);
		for (int32 p = 0; p < 8; p++)
			window->PostMessage(kHelpPulse);
		ASSERT_TRUE(kstest::WaitFor([&] {
			for (const HeadlessHost::WindowInfo& w : Others()) {
				if (w.popUp)
					return true;
			}
			return false;
		})) << "tip "
			<< i << " did not open";
		Host()->MovePointer(rest + BPoint(0, 1));
		window->PostMessage(kHelpPulse);
		ASSERT_TRUE(Host()->Settle());
		Host()->MovePointer(rest + BPoint(0, 2));
		ASSERT_TRUE(kstest::WaitFor([&] { return Others().empty(); }))
			<< "tip " << i << " did not close";
	}

	// About windows, opened and closed one after the other, and a last
	// batch open at the same time.
	for (int i = 0; i < kAboutWindows; i++) {
		be_app->PostMessage(B_ABOUT_REQUESTED);
		HeadlessHost::WindowInfo about;
		ASSERT_TRUE(kstest::WaitFor([&] {
			return Host()->FindWindow("About KestraneSettings", &about)
				&& about.shown;
		})) << "About window "
			<< i << " did not open";
		if (i >= kAboutWindows - 10)
			continue;
		Host()->UserClose(about.id);
		ASSERT_TRUE(kstest::WaitFor([&] { return Registered() == 1; }))
			<< "About window " << i << " stayed registered";
	}
	ASSERT_TRUE(kstest::WaitFor([&] { return Registered() == 11; }));
	std::vector<BMessenger> open;
	for (int i = 1; i < 11; i++)
		open.emplace_back(gWindowList->WindowAt(i));
	for (BMessenger& about : open)
		about.SendMessage(B_QUIT_REQUESTED);
	ASSERT_TRUE(kstest::WaitFor([&] { return Registered() == 1; }));
	ASSERT_TRUE(kstest::WaitFor([&] { return Others().empty(); }));
	// Nor is any left with the host, shown or not.
	EXPECT_TRUE(kstest::WaitFor([&] { return Host()->Windows().size() == 1; }))
		<< Host()->Windows().size() << " host windows are left";
	Host()->UserActivate(id);
	// The pointer off the window: a tip opening at rest would keep the
	// window from settling.
	Host()->MovePointer(kAway);

	// Resizes by the user, wider and narrower than the window's minimum.
	HeadlessHost::WindowInfo now;
	ASSERT_TRUE(Host()->GetWindow(id, &now));
	float baseW = now.frame.Width(), baseH = now.frame.Height();
	for (int i = 0; i < kResizes; i++) {
		Host()->UserResize(id, baseW + (i * 7) % 301, baseH + (i * 5) % 201);
		// Each resize lays out and repaints the whole form: in a sanitizer
		// build that takes a while.
		if (i % 20 == 19) {
			ASSERT_TRUE(Host()->Settle(kSettleLimit))
				<< "resize " << i << ", windows" << Described();
		}
	}
	Host()->UserResize(id, baseW + 120, baseH + 80);
	ASSERT_TRUE(Host()->Settle());
	ASSERT_TRUE(Host()->GetWindow(id, &now));
	EXPECT_EQ(now.frame.Width(), baseW + 120);
	// The form does not grow taller than its content.
	EXPECT_EQ(now.frame.Height(), std::min(baseH + 80, now.maxHeight));
	BPoint onSaveNow = ScreenCenter(Button("Save"));

	// Saves, each with other values.
	BCheckBox* autoBack = Check("Auto back");
	ASSERT_NE(autoBack, nullptr);
	BPoint onAutoBack = ScreenCenter(autoBack);
	for (int i = 0; i < kSaves; i++) {
		Click(onAutoBack);
		TypeInto(kDelay, std::to_string(i % 101).c_str(), false);
		Click(onSaveNow);
	}
	Host()->MovePointer(kAway);
	ASSERT_TRUE(Host()->Settle(kSettleLimit));
	EXPECT_TRUE(kstest::WaitFor([&] { return Others().empty(); }))
		<< "a tip stayed open";

	BMessage stored = StoredSettings();
	EXPECT_EQ(stored.CountNames(B_ANY_TYPE), 24);
	bool storedAutoBack = true;
	EXPECT_EQ(stored.FindBool("ks_autoback", &storedAutoBack), B_OK);
	EXPECT_EQ(storedAutoBack, kSaves % 2 == 1);
	int32 delay = -1;
	EXPECT_EQ(stored.FindInt32("ks_deskbardelay", &delay), B_OK);
	EXPECT_EQ(delay, (kSaves - 1) % 101);
	const char* name = nullptr;
	EXPECT_EQ(stored.FindString("ks_names", 31, &name), B_OK);
	EXPECT_STREQ(name, "32");

	EXPECT_EQ(Registered(), 1);
	EXPECT_TRUE(Others().empty());
	Host()->UserClose(id);
	ASSERT_TRUE(WaitForEnd());
	EXPECT_EQ(Registered(), 0);
	EXPECT_TRUE(Host()->Windows().empty() || [] {
		for (const auto& w : Host()->Windows()) {
			if (w.shown)
				return false;
		}
		return true;
	}());
}

::testing::Environment* const kDesktop =
	::testing::AddGlobalTestEnvironment(new formtest::DesktopEnvironment);

} // namespace
