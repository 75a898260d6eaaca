/*
 * What the settings window's application tests share: the real App run on
 * the headless host in a helper thread, a private boot volume per test,
 * stand-in add-ons beside the test program, private preferred applications
 * (a fake browser and a fake mail program that log their arguments), the
 * user's clicks and keys injected through the host, and a writer of the
 * flattened message layout that is independent of the code under test.
 */
#ifndef SETTINGS_WINDOW_TEST_SUPPORT_H
#define SETTINGS_WINDOW_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <Application.h>
#include <Button.h>
#include <CheckBox.h>
#include <DataIO.h>
#include <Deskbar.h>
#include <File.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <Node.h>
#include <TextControl.h>
#include <TextView.h>
#include <View.h>
#include <Window.h>

#include "App.h"
#include "DesktopSupport.h"
#include "host/HeadlessHost.h"
#include "IHotKeyControl.h"
#include "interface/MenuPrivate.h"
#include "SettingsRecordBytes.h"
#include "TestSupport.h"
#include "WindowList.h"

namespace formtest {

using std::chrono::milliseconds;
using std::chrono::seconds;

inline host::HeadlessHost*
Host()
{
	static host::HeadlessHost* host = host::HeadlessHost::Install();
	return host;
}


using kstest::Lines;
using kstest::ReadBytes;
using kstest::WriteBytes;


// The folder of the running test program: the application's folder, where
// the add-ons and the documentation are looked for.
inline std::string
ProgramFolder()
{
	return std::filesystem::canonical("/proc/self/exe").parent_path();
}


// GIO reads its configuration once per process: the preferred applications
// are made once, before the first launch, and serve every test.
class DesktopEnvironment : public ::testing::Environment {
public:
	virtual void
	SetUp() override
	{
		desktop = std::make_unique<kstest::FakeDesktop>("form-desktop",
			std::vector<kstest::FakeDesktop::Program>{
				kstest::kFakeBrowser, kstest::kFakeMail});
		desktop->Install();
		setenv("KS_HOST", "headless", 1);
		ASSERT_NE(Host(), nullptr);
	}

	static std::string
	BrowserLog()
	{
		return desktop->Log("fake-browser");
	}
	static std::string
	MailLog()
	{
		return desktop->Log("fake-mail");
	}

	static inline std::unique_ptr<kstest::FakeDesktop> desktop;
};


// What the stand-in filter add-on carries; the input server lists it.
inline const char* const kFilterAttribute = "ks:test";
inline const char* const kFilterAttributeValue = "filter-from-the-test";

// Key numbers of the keyboard.
inline const int32 kKeyEnter = 0x47;
inline const int32 kKeyEnd = 0x35;
inline const int32 kKeyBackspace = 0x1e;


// One test: its own boot volume, add-ons beside the program, and the
// application started when the test asks for it.
class FormTest : public ::testing::Test {
protected:
	virtual void
	SetUp() override
	{
		std::filesystem::create_directories(SettingsFolder());
		PrepareAddOns(true);
	}

	virtual void
	TearDown() override
	{
		Stop();
	}

	std::string
	SettingsFolder() const
	{
		return volume / "home/config/settings";
	}
	std::string
	SettingsPath() const
	{
		return SettingsFolder() + "/KestraneSettings";
	}
	std::string
	FramesPath() const
	{
		return SettingsFolder() + "/KestraneWindows";
	}
	std::string
	InstalledFilter() const
	{
		return volume
			/ "home/config/add-ons/input_server/filters/KSServerFilter";
	}
	std::string
	InputServerLog() const
	{
		return volume / "var/log/input_server.log";
	}

	// The two add-ons and the documentation beside the program; the
	// replicant's add-on only when asked. Left as they are when the folder
	// cannot be written (an unprivileged rerun finds them made).
	static void
	PrepareAddOns(bool withReplicant)
	{
		std::string folder = ProgramFolder() + "/add-ons";
		std::error_code ignored;
		std::filesystem::create_directories(folder, ignored);
		if (access(folder.c_str(), W_OK) != 0)
			return;
		if (withReplicant)
			WriteBytes(folder + "/Kestrane", "replicant stand-in\n", 0644);
		else
			std::filesystem::remove(folder + "/Kestrane", ignored);
		WriteBytes(folder + "/KSServerFilter", "filter stand-in\n", 0644);
		BNode filter((folder + "/KSServerFilter").c_str());
		filter.WriteAttr(kFilterAttribute, B_STRING_TYPE, 0,
			kFilterAttributeValue, strlen(kFilterAttributeValue) + 1);
		WriteBytes(ProgramFolder() + "/ReadMe.html",
			"<html><body>Read me</body></html>\n", 0644);
	}

	void
	WriteSettings(const BMessage& message)
	{
		BMallocIO buffer;
		ASSERT_EQ(message.Flatten(&buffer), B_OK);
		WriteBytes(SettingsPath(),
			std::string((const char*)buffer.Buffer(), buffer.BufferLength()),
			0644);
	}

	BMessage
	StoredSettings()
	{
		BMessage stored;
		BFile file(SettingsPath().c_str(), B_READ_ONLY);
		EXPECT_EQ(file.InitCheck(), B_OK);
		EXPECT_EQ(stored.Unflatten(&file), B_OK);
		return stored;
	}

	// Starts the application and waits for the settings window's first
	// frame.
	void
	Start()
	{
		app = new App();
		ended = false;
		loop = std::thread([this] {
			app->Run();
			ended = true;
		});
		ASSERT_TRUE(kstest::WaitFor(
			[&] {
				return Host()->FindWindow("Kestrane Settings", &info)
					&& info.shown;
			},
			seconds(10)))
			<< "the settings window did not show";
		ASSERT_TRUE(Host()->Settle());
		window = gWindowList->WindowAt(0);
		ASSERT_NE(window, nullptr);
	}

	// Waits for the application to end by itself; false (and the
	// application made to quit) when it does not within the limit.
	bool
	WaitForEnd(milliseconds limit = seconds(10))
	{
		bool byItself = kstest::WaitFor([&] { return ended.load(); }, limit);
		if (!byItself)
			Stop();
		return byItself;
	}

	void
	Stop()
	{
		if (app == nullptr)
			return;
		if (!ended)
			app->PostMessage(B_QUIT_REQUESTED);
		if (!kstest::WaitFor([&] { return ended.load(); }, seconds(10)))
			ADD_FAILURE() << "the application did not quit";
		loop.join();
		delete app;
		app = nullptr;
		window = nullptr;
	}

	// The first view of the window for which match holds; the window is
	// locked around the walk. Views stay valid while the window lives.
	template <typename T>
	T*
	Find(const std::function<bool(T*)>& match)
	{
		T* found = nullptr;
		if (!window->Lock())
			return nullptr;
		std::function<void(BView*)> walk = [&](BView* view) {
			if (found != nullptr)
				return;
			if (T* candidate = dynamic_cast<T*>(view)) {
				if (match(candidate)) {
					found = candidate;
					return;
				}
			}
			for (int32 i = 0; i < view->CountChildren(); i++)
				walk(view->ChildAt(i));
		};
		for (int32 i = 0; i < window->CountChildren(); i++)
			walk(window->ChildAt(i));
		window->Unlock();
		return found;
	}

	template <typename T>
	T*
	Labelled(const char* label)
	{
		T* view = Find<T>([&](T* candidate) {
			return candidate->Label() != NULL
				&& strcmp(candidate->Label(), label) == 0;
		});
		EXPECT_NE(view, nullptr) << "no view labelled " << label;
		return view;
	}

	BCheckBox*
	Check(const char* label)
	{
		return Labelled<BCheckBox>(label);
	}
	BTextControl*
	Field(const char* label)
	{
		return Labelled<BTextControl>(label);
	}
	BMenuField*
	PopUp(const char* label)
	{
		return Labelled<BMenuField>(label);
	}
	BButton*
	Button(const char* label)
	{
		return Labelled<BButton>(label);
	}
	IHotKeyControl*
	HotKeyControl(const char* label)
	{
		BTextControl* text = Field(label);
		return text == nullptr ? nullptr
							   : dynamic_cast<IHotKeyControl*>(Locked<BView*>(
								   [&] { return text->Parent(); }));
	}

	// Runs what under the window's lock.
	template <typename R>
	R
	Locked(const std::function<R()>& what)
	{
		EXPECT_TRUE(window->Lock());
		R result = what();
		window->Unlock();
		return result;
	}

	bool
	Value(const char* label)
	{
		BCheckBox* box = Check(label);
		return box != nullptr
			&& Locked<bool>([&] { return box->Value() != 0; });
	}
	std::string
	Text(const char* label)
	{
		BTextControl* field = Field(label);
		return field == nullptr
			? "<none>"
			: Locked<std::string>([&] { return std::string(field->Text()); });
	}
	bool
	Enabled(const char* label)
	{
		BTextControl* field = Field(label);
		return field != nullptr
			&& Locked<bool>([&] { return field->IsEnabled(); });
	}
	int32
	Selected(const char* label)
	{
		BMenuField* field = PopUp(label);
		return field == nullptr ? -2 : Locked<int32>([&] {
			BMenu* menu = field->Menu();
			for (int32 i = 0; i < menu->CountItems(); i++) {
				if (menu->ItemAt(i)->IsMarked())
					return i;
			}
			return (int32)-1;
		});
	}
	std::string
	ButtonLabel(BButton* button)
	{
		return Locked<std::string>(
			[&] { return std::string(button->Label()); });
	}

	BPoint
	ScreenCenter(BView* view, BRect area)
	{
		return Locked<BPoint>([&] {
			BRect r = view->ConvertToScreen(area);
			return BPoint(
				floorf((r.left + r.right) / 2), floorf((r.top + r.bottom) / 2));
		});
	}

	BPoint
	ScreenCenter(BView* view)
	{
		return ScreenCenter(
			view, Locked<BRect>([&] { return view->Bounds(); }));
	}

	void
	Click(BPoint where)
	{
		Host()->Click(where);
		EXPECT_TRUE(Host()->Settle());
		// Clicks on one spot less than a double-click time apart would
		// count as one double click.
		Host()->MovePointer(where + BPoint(0, 1));
	}

	void
	Click(BView* view)
	{
		ASSERT_NE(view, nullptr);
		Click(ScreenCenter(view));
	}

	// Opens the menu whose title (or pop-up field) sits at where and
	// clicks its item.
	void
	ChooseFrom(BMenu* menu, BPoint where, int32 index)
	{
		Click(where);
		BWindow* open = nullptr;
		ASSERT_TRUE(kstest::WaitFor(
			[&] {
				return BPrivate::get_open_menu(menu, &open, nullptr, nullptr);
			},
			seconds(10)))
			<< "the menu did not open";
		ASSERT_TRUE(Host()->Settle());
		BRect frame;
		BPrivate::get_open_menu(menu, nullptr, &frame, nullptr);
		BRect item = menu->ItemAt(index)->Frame();
		Click(frame.LeftTop()
			+ BPoint(floorf((item.left + item.right) / 2),
				floorf((item.top + item.bottom) / 2)));
		EXPECT_TRUE(kstest::WaitFor([&] {
			return !BPrivate::get_open_menu(menu, nullptr, nullptr, nullptr);
		})) << "the menu stayed open";
		// The closing menu hands the chosen item to its window afterwards.
		EXPECT_TRUE(kstest::WaitFor(
			[] { return BPrivate::pending_menu_events() == 0; }));
		EXPECT_TRUE(Host()->Settle());
	}

	void
	Choose(const char* popUp, int32 index)
	{
		BMenuField* field = PopUp(popUp);
		ASSERT_NE(field, nullptr);
		BMenuBar* bar = Locked<BMenuBar*>([&] { return field->MenuBar(); });
		ChooseFrom(field->Menu(), ScreenCenter(bar), index);
		// The menu closes before its window hears of the choice; once the
		// item is marked, the item's command is queued behind it.
		EXPECT_TRUE(kstest::WaitFor([&] { return Selected(popUp) == index; }))
			<< popUp << " did not take item " << index;
		EXPECT_TRUE(Host()->Settle());
	}

	// An item of the window's menu bar: menu 0 "Project", 1 "Help".
	void
	MenuCommand(int32 menuIndex, int32 itemIndex)
	{
		BMenuBar* bar = Find<BMenuBar>([](BMenuBar* candidate) {
			return dynamic_cast<BMenuField*>(candidate->Parent()) == nullptr;
		});
		ASSERT_NE(bar, nullptr);
		BMenu* menu = nullptr;
		BRect title;
		Locked<bool>([&] {
			menu = bar->SubmenuAt(menuIndex);
			title = bar->ItemAt(menuIndex)->Frame();
			return true;
		});
		ASSERT_NE(menu, nullptr);
		ChooseFrom(menu, ScreenCenter(bar, title), itemIndex);
	}

	// Clicks into the text field, replaces its text by typing and, when
	// asked, confirms it with Enter.
	void
	TypeInto(const char* label, const char* text, bool enter)
	{
		BTextControl* field = Field(label);
		ASSERT_NE(field, nullptr);
		BTextView* textView =
			Locked<BTextView*>([&] { return field->TextView(); });
		Click(textView);
		Host()->PressKey(kKeyEnd);
		int32 length = Locked<int32>([&] { return textView->TextLength(); });
		for (int32 i = 0; i < length; i++)
			Host()->PressKey(kKeyBackspace);
		Host()->TypeText(text);
		if (enter)
			Host()->PressKey(kKeyEnter);
		EXPECT_TRUE(Host()->Settle());
	}

	bool
	DeskbarHasReplicant()
	{
		BDeskbar deskbar;
		return deskbar.HasItem("Kestrane");
	}

	kstest::TempDir volume{"form"};
	kstest::ScopedEnv boot{"BEOS_BOOT_VOLUME", volume.Path().c_str()};
	App* app = nullptr;
	BWindow* window = nullptr;
	host::HeadlessHost::WindowInfo info;
	std::atomic<bool> ended{false};
	std::thread loop;
};

} // namespace formtest

#endif // SETTINGS_WINDOW_TEST_SUPPORT_H
