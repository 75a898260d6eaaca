/*
 * The settings window as the user meets it: the real App on the headless
 * host, driven by injected clicks and keys, checked through the controls,
 * the settings file, the Deskbar stand-in, the input server's log, the
 * launched applications and the frames file.
 */
#include "SettingsWindowTestSupport.h"

#include <algorithm>

#include <Rect.h>

#include "IHotKey.h"
#include "IWindowPrefs.h"

namespace formtest {
namespace {

int32
Int32Of(const BMessage& message, const char* name)
{
	int32 value = -1;
	message.FindInt32(name, &value);
	return value;
}


bool
BoolOf(const BMessage& message, const char* name)
{
	bool value = false;
	message.FindBool(name, &value);
	return value;
}


const char* const kCheckLabels[] = {"Activate on title only",
	"Activate on corner only", "Pointer to deskbar", "Always on top",
	"Auto back", "Activate menu key"};


class SettingsWindowTest : public FormTest {
protected:
	// A stored record in which every value differs from the built-in one,
	// both exclusive pairs are on and only three names are given.
	BMessage
	Unusual()
	{
		BMessage m;
		m.AddString("ks_image", "/boot/home/logo.png");
		m.AddInt32("ks_deskbardelay", 25);
		m.AddBool("ks_titleonly", true);
		m.AddBool("ks_corneronly", true);
		m.AddBool("ks_pointertodeskbar", true);
		m.AddBool("ks_alwaysontop", true);
		m.AddBool("ks_autoback", true);
		m.AddBool("ks_menukey", true);
		m.AddInt32("ks_rowsize", 40);
		m.AddInt32("ks_switchdelay", 7);
		m.AddInt32("ks_switchmode", 2);
		m.AddInt32("ks_primarybutton", 2);
		m.AddInt32("ks_secondarybutton", 0);
		m.AddInt32("ks_tertiarybutton", 1);
		m.AddInt32("ks_next_modifiers", B_COMMAND_KEY);
		m.AddInt32("ks_next_code", 0x63);
		m.AddInt32("ks_next_key", 0x1d);
		m.AddInt32("ks_prev_modifiers", B_COMMAND_KEY);
		m.AddInt32("ks_prev_code", 0x61);
		m.AddInt32("ks_prev_key", 0x1c);
		m.AddInt32("ks_desk_modifiers", B_CONTROL_KEY);
		m.AddInt32("ks_desk_code", 0x5e);
		m.AddInt32("ks_desk_key", ' ');
		m.AddString("ks_names", "Mail");
		m.AddString("ks_names", "Web");
		m.AddString("ks_names", "");
		return m;
	}

	void
	ExpectUnusualShown()
	{
		EXPECT_EQ(Text("Image path"), "/boot/home/logo.png");
		EXPECT_EQ(Text("Activation delay (10th/sec)"), "25");
		// Of each pair stored on, the first is kept.
		EXPECT_TRUE(Value("Activate on title only"));
		EXPECT_FALSE(Value("Activate on corner only"));
		EXPECT_TRUE(Value("Always on top"));
		EXPECT_FALSE(Value("Auto back"));
		EXPECT_TRUE(Value("Pointer to deskbar"));
		EXPECT_TRUE(Value("Activate menu key"));
		// Beyond the field's range, shown as stored.
		EXPECT_EQ(Text("Row size"), "40");
		EXPECT_EQ(Text("Tip or switch delay (10th/sec)"), "7");
		EXPECT_EQ(Selected("Switch"), 2);
		EXPECT_TRUE(Enabled("Row size"));
		EXPECT_TRUE(Enabled("Tip or switch delay (10th/sec)"));
		EXPECT_EQ(Selected("First"), 2);
		EXPECT_EQ(Selected("Second"), 0);
		EXPECT_EQ(Selected("Third"), 1);
		struct {
			const char* label;
			IHotKey expected;
		} keys[] = {
			{"Next", IHotKey(B_COMMAND_KEY, 0x63, 0x1d)},
			{"Previous", IHotKey(B_COMMAND_KEY, 0x61, 0x1c)},
			{"Hotkey", IHotKey(B_CONTROL_KEY, 0x5e, ' ')},
		};
		for (const auto& key : keys) {
			IHotKeyControl* control = HotKeyControl(key.label);
			ASSERT_NE(control, nullptr) << key.label;
			IHotKey shown = Locked<IHotKey>([&] { return control->HotKey(); });
			EXPECT_EQ(shown.modifiers, key.expected.modifiers) << key.label;
			EXPECT_EQ(shown.key, key.expected.key) << key.label;
			EXPECT_EQ(shown.rawChar, key.expected.rawChar) << key.label;
		}
		EXPECT_EQ(Selected("Workspace"), 0);
		EXPECT_EQ(Text("Name"), "Mail");
	}
};


TEST_F(SettingsWindowTest, FirstDisplayWithoutFileShowsTheBuiltInForm)
{
	Start();
	EXPECT_EQ(Text("Image path"), "");
	EXPECT_EQ(Text("Activation delay (10th/sec)"), "0");
	for (const char* label : kCheckLabels)
		EXPECT_FALSE(Value(label)) << label;
	EXPECT_EQ(Text("Tip or switch delay (10th/sec)"), "10");
	EXPECT_EQ(Text("Row size"), "4");
	// The switch mode is "Never": its two fields are off.
	EXPECT_EQ(Selected("Switch"), 0);
	EXPECT_FALSE(Enabled("Tip or switch delay (10th/sec)"));
	EXPECT_FALSE(Enabled("Row size"));
	EXPECT_TRUE(Enabled("Activation delay (10th/sec)"));
	EXPECT_EQ(Selected("First"), 0);
	EXPECT_EQ(Selected("Second"), 1);
	EXPECT_EQ(Selected("Third"), 2);
	for (const char* label : {"Next", "Previous", "Hotkey"}) {
		IHotKeyControl* control = HotKeyControl(label);
		ASSERT_NE(control, nullptr) << label;
		IHotKey shown = Locked<IHotKey>([&] { return control->HotKey(); });
		EXPECT_EQ(shown.modifiers, 0) << label;
		EXPECT_EQ(shown.key, 0) << label;
		EXPECT_EQ(shown.rawChar, 0) << label;
	}

	BMenuField* workspace = PopUp("Workspace");
	ASSERT_NE(workspace, nullptr);
	std::vector<std::string> items = Locked<std::vector<std::string>>([&] {
		std::vector<std::string> labels;
		for (int32 i = 0; i < workspace->Menu()->CountItems(); i++)
			labels.push_back(workspace->Menu()->ItemAt(i)->Label());
		return labels;
	});
	ASSERT_EQ(items.size(), 32u);
	for (int i = 0; i < 32; i++)
		EXPECT_EQ(items[i], std::to_string(i + 1));
	EXPECT_EQ(Selected("Workspace"), 0);
	EXPECT_EQ(Text("Name"), "1");
	EXPECT_NE(Button("Install"), nullptr);

	// The names behind the field are "1" to "32": the last one shows when
	// its workspace is chosen, and a Save without a file writes the whole
	// built-in record.
	Choose("Workspace", 31);
	EXPECT_EQ(Text("Name"), "32");
	EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
	Click(Button("Save"));
	EXPECT_EQ(ReadBytes(SettingsPath()), DefaultSettingsBytes());
}


TEST_F(SettingsWindowTest, StoredValuesShowAtTheFirstDisplay)
{
	WriteSettings(Unusual());
	Start();
	ExpectUnusualShown();
	// The names beyond the stored ones keep their numbers; an empty stored
	// name is empty.
	Choose("Workspace", 1);
	EXPECT_EQ(Text("Name"), "Web");
	Choose("Workspace", 2);
	EXPECT_EQ(Text("Name"), "");
	Choose("Workspace", 3);
	EXPECT_EQ(Text("Name"), "4");
}


TEST_F(SettingsWindowTest, UninstallShowsFirstWhenTheReplicantIsThere)
{
	{
		BDeskbar deskbar;
		entry_ref ref;
		ASSERT_EQ(get_ref_for_path(
					  (ProgramFolder() + "/add-ons/Kestrane").c_str(), &ref),
			B_OK);
		ASSERT_EQ(deskbar.AddItem(&ref), B_OK);
	}
	Start();
	EXPECT_NE(Button("Uninstall"), nullptr);
}


// The box just clicked wins over the other of its pair; a box turned off
// changes nothing, and the two boxes outside the pairs are independent.
TEST_F(SettingsWindowTest, ExclusivePairsKeepTheLastClicked)
{
	struct Case {
		std::vector<const char*> clicks;
		std::vector<const char*> on;
	} cases[] = {
		{{"Activate on title only", "Activate on corner only"},
			{"Activate on corner only"}},
		{{"Activate on corner only", "Activate on title only"},
			{"Activate on title only"}},
		{{"Always on top", "Auto back"}, {"Auto back"}},
		{{"Auto back", "Always on top"}, {"Always on top"}},
		{{"Activate on title only", "Activate on title only",
			 "Activate on corner only"},
			{"Activate on corner only"}},
		{{"Activate on title only", "Always on top", "Pointer to deskbar",
			 "Activate menu key"},
			{"Activate on title only", "Always on top", "Pointer to deskbar",
				"Activate menu key"}},
		{{"Pointer to deskbar", "Activate menu key", "Activate menu key"},
			{"Pointer to deskbar"}},
	};
	Start();
	for (const Case& c : cases) {
		std::string trace;
		for (const char* label : c.clicks) {
			Click(Check(label));
			trace += std::string(label) + "; ";
		}
		for (const char* label : kCheckLabels) {
			bool expected =
				std::find_if(c.on.begin(), c.on.end(),
					[&](const char* on) { return strcmp(on, label) == 0; })
				!= c.on.end();
			EXPECT_EQ(Value(label), expected) << label << " after " << trace;
		}
		// Back to all off for the next case, through the form itself.
		Click(Button("Default"));
	}
}


TEST_F(SettingsWindowTest, SwitchModeEnablesItsFields)
{
	Start();
	TypeInto("Activation delay (10th/sec)", "33", false);
	struct {
		int32 mode;
		bool enabled;
	} steps[] = {{1, true}, {0, false}, {2, true}, {1, true}, {0, false}};
	for (const auto& step : steps) {
		Choose("Switch", step.mode);
		EXPECT_EQ(Selected("Switch"), step.mode);
		EXPECT_EQ(Enabled("Tip or switch delay (10th/sec)"), step.enabled)
			<< "mode " << step.mode;
		EXPECT_EQ(Enabled("Row size"), step.enabled) << "mode " << step.mode;
		// The values stay as they are.
		EXPECT_EQ(Text("Tip or switch delay (10th/sec)"), "10");
		EXPECT_EQ(Text("Row size"), "4");
	}
	// The fields and pop-ups right of a pop-up take their own clicks (a
	// pop-up field is wider than the room it is laid out in).
	Choose("Switch", 2);
	TypeInto("Row size", "6", false);
	TypeInto("Tip or switch delay (10th/sec)", "25", false);
	Choose("Second", 0);
	Choose("Third", 1);
	EXPECT_EQ(Selected("First"), 0);
	Choose("Switch", 0);
	// Disabled fields are stored all the same.
	Click(Button("Save"));
	BMessage stored = StoredSettings();
	EXPECT_EQ(Int32Of(stored, "ks_switchmode"), 0);
	EXPECT_EQ(Int32Of(stored, "ks_switchdelay"), 25);
	EXPECT_EQ(Int32Of(stored, "ks_rowsize"), 6);
	EXPECT_EQ(Int32Of(stored, "ks_primarybutton"), 0);
	EXPECT_EQ(Int32Of(stored, "ks_secondarybutton"), 0);
	EXPECT_EQ(Int32Of(stored, "ks_tertiarybutton"), 1);
	EXPECT_EQ(Int32Of(stored, "ks_deskbardelay"), 33);
}


TEST_F(SettingsWindowTest, NamedWorkspaceKeepsItsNameAndIsSaved)
{
	Start();
	Choose("Workspace", 4);
	EXPECT_EQ(Text("Name"), "5");
	TypeInto("Name", "Mail", true);
	EXPECT_EQ(Text("Name"), "Mail");
	Choose("Workspace", 5);
	EXPECT_EQ(Text("Name"), "6");
	// Typed but not confirmed: the name does not reach workspace 6.
	TypeInto("Name", "Draft", false);
	Choose("Workspace", 4);
	EXPECT_EQ(Text("Name"), "Mail");
	// An emptied and confirmed name is stored empty.
	Choose("Workspace", 6);
	TypeInto("Name", "", true);

	Click(Button("Save"));
	BMessage stored = StoredSettings();
	const char* name = nullptr;
	ASSERT_EQ(stored.FindString("ks_names", 4, &name), B_OK);
	EXPECT_STREQ(name, "Mail");
	ASSERT_EQ(stored.FindString("ks_names", 5, &name), B_OK);
	EXPECT_STREQ(name, "6");
	ASSERT_EQ(stored.FindString("ks_names", 6, &name), B_OK);
	EXPECT_STREQ(name, "");
	ASSERT_EQ(stored.FindString("ks_names", 3, &name), B_OK);
	EXPECT_STREQ(name, "4");
}


TEST_F(SettingsWindowTest, DefaultThenSaveWritesTheBuiltInRecord)
{
	WriteSettings(Unusual());
	Start();
	Click(Button("Default"));
	EXPECT_FALSE(Enabled("Row size"));
	EXPECT_EQ(Text("Name"), "1");
	// Default alone writes nothing.
	BMessage before = StoredSettings();
	EXPECT_EQ(Int32Of(before, "ks_rowsize"), 40);
	Click(Button("Save"));
	EXPECT_EQ(ReadBytes(SettingsPath()), DefaultSettingsBytes());
}


TEST_F(SettingsWindowTest, DefaultThenRevertBringsBackTheLoadedValues)
{
	WriteSettings(Unusual());
	Start();
	Choose("Workspace", 1);
	Click(Button("Default"));
	EXPECT_EQ(Text("Image path"), "");
	EXPECT_FALSE(Value("Activate on title only"));
	Click(Button("Revert"));
	ExpectUnusualShown();
}


TEST_F(SettingsWindowTest, InstallStoresFirstAndRevertKeepsTheLoadedRecord)
{
	BMessage loaded;
	loaded.AddBool("ks_autoback", false);
	WriteSettings(loaded);
	Start();
	Click(Check("Auto back"));
	Click(Button("Install"));

	// The settings were stored before the Deskbar changed.
	EXPECT_TRUE(BoolOf(StoredSettings(), "ks_autoback"));
	EXPECT_TRUE(DeskbarHasReplicant());
	EXPECT_NE(Button("Uninstall"), nullptr);
	EXPECT_EQ(ReadBytes(InstalledFilter()), "filter stand-in\n");
	std::string log = ReadBytes(InputServerLog());
	EXPECT_NE(log.find("restart"), std::string::npos) << log;
	EXPECT_NE(log.find("KSServerFilter"), std::string::npos) << log;
	EXPECT_NE(log.find(kFilterAttributeValue), std::string::npos)
		<< "the filter lost its attributes:\n"
		<< log;

	// The record was not reloaded: Revert brings back what was loaded.
	Click(Button("Revert"));
	EXPECT_FALSE(Value("Auto back"));

	Click(Button("Uninstall"));
	EXPECT_FALSE(DeskbarHasReplicant());
	EXPECT_FALSE(std::filesystem::exists(InstalledFilter()));
	EXPECT_NE(Button("Install"), nullptr);
	std::string after = ReadBytes(InputServerLog());
	ASSERT_GT(after.size(), log.size());
	std::string second = after.substr(log.size());
	EXPECT_EQ(second.find("restart"), 0u) << after;
	// The second restart finds no filter any more.
	EXPECT_EQ(second.find("KSServerFilter"), std::string::npos) << after;
}


TEST_F(SettingsWindowTest, SaveAddsTheReplicantAndTheButtonThenUninstalls)
{
	Start();
	ASSERT_FALSE(DeskbarHasReplicant());
	Click(Button("Save"));
	EXPECT_TRUE(DeskbarHasReplicant());
	// Save touches neither the button, nor the filter, nor the server.
	BButton* install = Button("Install");
	ASSERT_NE(install, nullptr);
	EXPECT_FALSE(std::filesystem::exists(InputServerLog()));

	// The Deskbar decides the branch, not the label.
	Click(install);
	EXPECT_FALSE(DeskbarHasReplicant());
	EXPECT_EQ(ButtonLabel(install), "Install");
	EXPECT_NE(ReadBytes(InputServerLog()).find("restart"), std::string::npos);
}


TEST_F(
	SettingsWindowTest, InstallWithoutTheReplicantAddOnStillInstallsTheFilter)
{
	PrepareAddOns(false);
	Start();
	BButton* install = Button("Install");
	Click(install);
	EXPECT_FALSE(DeskbarHasReplicant());
	EXPECT_EQ(ReadBytes(InstalledFilter()), "filter stand-in\n");
	std::string log = ReadBytes(InputServerLog());
	EXPECT_NE(log.find("restart"), std::string::npos) << log;
	EXPECT_NE(log.find(kFilterAttributeValue), std::string::npos) << log;
	// Relabelled whatever the procedure achieved; the next click asks the
	// Deskbar again and installs once more.
	EXPECT_EQ(ButtonLabel(install), "Uninstall");
	Click(install);
	EXPECT_EQ(ButtonLabel(install), "Uninstall");
	EXPECT_TRUE(std::filesystem::exists(InstalledFilter()));
	PrepareAddOns(true);
}


TEST_F(SettingsWindowTest, HelpMenuLaunchesThePreferredApplications)
{
	size_t browserBefore = Lines(DesktopEnvironment::BrowserLog()).size();
	size_t mailBefore = Lines(DesktopEnvironment::MailLog()).size();
	Start();

	MenuCommand(1, 0);
	ASSERT_TRUE(kstest::WaitFor(
		[&] {
			return Lines(DesktopEnvironment::BrowserLog()).size()
				> browserBefore;
		},
		seconds(10)))
		<< "Documentation launched nothing";
	std::vector<std::string> browser = Lines(DesktopEnvironment::BrowserLog());
	EXPECT_EQ(std::filesystem::path(browser[browserBefore]),
		std::filesystem::path(ProgramFolder()) / "ReadMe.html");

	MenuCommand(1, 1);
	ASSERT_TRUE(kstest::WaitFor(
		[&] {
			return Lines(DesktopEnvironment::BrowserLog()).size()
				> browserBefore + 1;
		},
		seconds(10)))
		<< "the home page launched nothing";
	EXPECT_EQ(Lines(DesktopEnvironment::BrowserLog())[browserBefore + 1],
		KS_HOME_PAGE);

	MenuCommand(1, 3);
	ASSERT_TRUE(kstest::WaitFor(
		[&] {
			return Lines(DesktopEnvironment::MailLog()).size() > mailBefore;
		},
		seconds(10)))
		<< "mail launched nothing";
	EXPECT_EQ(Lines(DesktopEnvironment::MailLog())[mailBefore],
		std::string("mailto:") + KS_SUPPORT_EMAIL);
}


TEST_F(SettingsWindowTest, RestingPointerShowsTheHelpTip)
{
	Start();
	BButton* save = Button("Save");
	ASSERT_NE(save, nullptr);
	BPoint where = ScreenCenter(save);
	Host()->MovePointer(where);
	Host()->MovePointer(where + BPoint(1, 0));
	auto tips = [] {
		int count = 0;
		for (const auto& w : Host()->Windows())
			count += w.popUp && w.shown ? 1 : 0;
		return count;
	};
	EXPECT_TRUE(kstest::WaitFor([&] { return tips() == 1; }, seconds(5)))
		<< "no tip after resting on Save";
	std::string text;
	for (int32 i = 0; i < be_app->CountWindows(); i++) {
		BWindow* w = be_app->WindowAt(i);
		if (w == window || !w->Lock())
			continue;
		std::function<void(BView*)> walk = [&](BView* v) {
			if (BTextView* t = dynamic_cast<BTextView*>(v))
				text = t->Text();
			for (int32 c = 0; c < v->CountChildren(); c++)
				walk(v->ChildAt(c));
		};
		for (int32 c = 0; c < w->CountChildren(); c++)
			walk(w->ChildAt(c));
		w->Unlock();
	}
	EXPECT_EQ(text, "Save all changes and update replicant.");
}


// The Project menu's items reach the window (Save…, Default, Revert) and
// the application (About…, which opens one more window each time).
TEST_F(SettingsWindowTest, ProjectMenuCarriesOutTheCommands)
{
	BMessage loaded;
	loaded.AddInt32("ks_rowsize", 12);
	WriteSettings(loaded);
	Start();
	EXPECT_EQ(Text("Row size"), "12");
	// The menu closes before its window hears of the choice: wait for the
	// effect.
	MenuCommand(0, 2);
	EXPECT_TRUE(kstest::WaitFor([&] { return Text("Row size") == "4"; }))
		<< "Default did nothing";
	MenuCommand(0, 3);
	EXPECT_TRUE(kstest::WaitFor([&] { return Text("Row size") == "12"; }))
		<< "Revert did nothing";
	MenuCommand(0, 2);
	EXPECT_TRUE(kstest::WaitFor([&] { return Text("Row size") == "4"; }));
	MenuCommand(0, 0);
	EXPECT_TRUE(kstest::WaitFor([&] {
		return ReadBytes(SettingsPath()) == DefaultSettingsBytes();
	})) << "Save… did not store the built-in record";

	auto shownWindows = [] {
		int count = 0;
		for (const auto& w : Host()->Windows())
			count += w.shown && !w.popUp ? 1 : 0;
		return count;
	};
	int before = shownWindows();
	MenuCommand(0, 5);
	EXPECT_TRUE(kstest::WaitFor([&] { return shownWindows() == before + 1; }))
		<< "About… opened no window";
	// Back to the settings window for the second request.
	Host()->UserActivate(info.id);
	Host()->Settle();
	MenuCommand(0, 5);
	EXPECT_TRUE(kstest::WaitFor([&] { return shownWindows() == before + 2; }))
		<< "the second About… opened no window";
}


// Quit in the menu and closing the window both end the program; the frame
// the window had is in the frames file afterwards, and nothing else is
// written.
TEST_F(SettingsWindowTest, QuitOrCloseEndsTheProgramAndTheFrameIsRemembered)
{
	for (bool byMenu : {true, false}) {
		SCOPED_TRACE(byMenu ? "Quit in the menu" : "closing the window");
		std::filesystem::remove(FramesPath());
		Start();
		// A frame of the user's own, so that the default frame cannot
		// pass for it.
		BPoint leftTop(240 + (byMenu ? 0 : 17), 130);
		Host()->UserMove(info.id, leftTop);
		ASSERT_TRUE(Host()->Settle());
		ASSERT_TRUE(Host()->GetWindow(info.id, &info));
		BRect frame = info.frame;
		EXPECT_EQ(frame.LeftTop(), leftTop);
		if (byMenu)
			MenuCommand(0, 7);
		else
			Host()->UserClose(info.id);
		ASSERT_TRUE(WaitForEnd()) << "the application did not end";
		Stop();

		BMessage frames;
		BFile file(FramesPath().c_str(), B_READ_ONLY);
		ASSERT_EQ(file.InitCheck(), B_OK);
		ASSERT_EQ(frames.Unflatten(&file), B_OK);
		BRect stored;
		ASSERT_EQ(frames.FindRect("Settings", &stored), B_OK);
		EXPECT_EQ(stored, frame);
		EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
	}
}


// Each pop-up field's bar stays within the columns its row gives it: its
// shadow on the right is whole at any width, where a row spreads its fields
// apart and the space between them paints only the rows of its own height.
TEST_F(SettingsWindowTest, PopUpShadowsAreWholeAtAnyWidth)
{
	Start();
	rgb_color shadow =
		tint_color(ui_color(B_PANEL_BACKGROUND_COLOR), B_DARKEN_2_TINT);
	for (float width : {info.frame.Width(), 899.0f, 1023.0f}) {
		SCOPED_TRACE(width);
		Host()->UserResize(info.id, width, info.frame.Height());
		ASSERT_TRUE(Host()->Settle());
		for (const char* label : {"Switch", "First", "Second", "Third"}) {
			SCOPED_TRACE(label);
			BMenuField* field = PopUp(label);
			ASSERT_NE(field, nullptr);
			ASSERT_TRUE(window->Lock());
			BView* bar = field->ChildAt(0);
			BRect bounds = bar->Bounds();
			BPoint top = bar->ConvertToScreen(bounds.RightTop())
				- window->Frame().LeftTop();
			window->Unlock();
			int32 x = (int32)top.x;
			for (int32 y = (int32)top.y + 2;
				 y <= (int32)(top.y + bounds.Height()); y++) {
				rgb_color pixel = Host()->Pixel(info.id, x, y);
				EXPECT_TRUE(pixel.red == shadow.red
					&& pixel.green == shadow.green && pixel.blue == shadow.blue)
					<< "(" << x << ", " << y << ") is " << (int)pixel.red;
			}
		}
	}
}
} // namespace
} // namespace formtest


// The private desktop exists before the first launch of the process.
static ::testing::Environment* const kDesktop =
	::testing::AddGlobalTestEnvironment(new formtest::DesktopEnvironment);
