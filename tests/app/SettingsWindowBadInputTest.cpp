/*
 * The settings window against bad input: a settings file that is not a
 * message, one written in the other platform's format, one whose keys have
 * the wrong types, and a settings folder that cannot be written. The form
 * always opens, shows what it can use, and the file on disk is either the
 * old one, whole, or a complete new one.
 */
#include "SettingsWindowTestSupport.h"

#include <Alert.h>

#include <linux/capability.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <vector>

namespace formtest {
namespace {

const char* const kUnprivileged = "KS_FORM_UNPRIVILEGED";


class SettingsWindowBadInputTest : public FormTest {
protected:
	void
	ExpectBuiltInForm()
	{
		EXPECT_EQ(Text("Image path"), "");
		EXPECT_EQ(Text("Activation delay (10th/sec)"), "0");
		EXPECT_EQ(Text("Row size"), "4");
		EXPECT_EQ(Text("Tip or switch delay (10th/sec)"), "10");
		EXPECT_FALSE(Value("Activate on title only"));
		EXPECT_FALSE(Value("Always on top"));
		EXPECT_EQ(Selected("Switch"), 0);
		EXPECT_EQ(Selected("Second"), 1);
		EXPECT_EQ(Text("Name"), "1");
	}

	// Quits through the menu, as a user would, and waits for the end.
	void
	QuitByMenu()
	{
		MenuCommand(0, 7);
		EXPECT_TRUE(WaitForEnd()) << "Quit did not end the application";
	}
};


std::string
RandomBytes(size_t size, unsigned seed)
{
	std::mt19937 generator(seed);
	std::string bytes(size, '\0');
	for (char& c : bytes)
		c = (char)(generator() & 0xff);
	return bytes;
}


// A file that holds no usable message leaves the built-in form, and is not
// touched until the user saves; then it becomes a complete record.
TEST_F(SettingsWindowBadInputTest, UnreadableFileLeavesTheBuiltInForm)
{
	std::string valid = DefaultSettingsBytes();
	struct {
		const char* name;
		std::string bytes;
	} cases[] = {
		{"random bytes", RandomBytes(4096, 7)},
		{"random bytes behind the magic",
			std::string("\x31\x42\x4f\x46", 4) + RandomBytes(300, 11)},
		{"a record cut in the middle", valid.substr(0, valid.size() / 2)},
		{"an empty file", ""},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		WriteBytes(SettingsPath(), c.bytes, 0644);
		Start();
		ExpectBuiltInForm();
		QuitByMenu();
		Stop();
		EXPECT_EQ(ReadBytes(SettingsPath()), c.bytes)
			<< "opening and closing changed the file";

		Start();
		Click(Button("Save"));
		EXPECT_EQ(ReadBytes(SettingsPath()), DefaultSettingsBytes());
		Stop();
	}
}


// The layout the other platform writes: a 68-byte header, field records
// of 24 bytes, then the names and data. Little endian.
class HaikuWriter {
public:
	void
	Int32(const char* name, int32 value)
	{
		Add(name, 'LONG', true, 1, std::string((const char*)&value, 4));
	}

	void
	Bool(const char* name, bool value)
	{
		Add(name, 'BOOL', true, 1, std::string(1, value ? 1 : 0));
	}

	void
	Strings(const char* name, const std::vector<std::string>& values)
	{
		std::string items;
		for (const std::string& value : values) {
			uint32 length = value.size() + 1;
			items += std::string((const char*)&length, 4) + value
				+ std::string(1, '\0');
		}
		Add(name, 'CSTR', false, values.size(), items);
	}

	std::string
	Bytes() const
	{
		std::string header;
		auto put = [&](uint32 v) { header += std::string((const char*)&v, 4); };
		put('1FMH');
		put(0);          // what
		put(0);          // flags
		put((uint32)-1); // target
		put((uint32)-1); // current specifier
		put((uint32)-1); // area
		put((uint32)-1); // reply port
		put((uint32)-1); // reply target
		put((uint32)-1); // reply team
		put(data.size());
		put(count);
		put(5);
		for (int i = 0; i < 5; i++)
			put((uint32)-1);
		return header + records + data;
	}

private:
	void
	Add(const char* name, uint32 type, bool fixed, uint32 items,
		const std::string& bytes)
	{
		uint16 flags = fixed ? 0x3 : 0x1;
		uint16 nameLength = strlen(name) + 1;
		uint32 size = bytes.size();
		uint32 offset = data.size();
		int32 next = -1;
		records += std::string((const char*)&flags, 2);
		records += std::string((const char*)&nameLength, 2);
		records += std::string((const char*)&type, 4);
		records += std::string((const char*)&items, 4);
		records += std::string((const char*)&size, 4);
		records += std::string((const char*)&offset, 4);
		records += std::string((const char*)&next, 4);
		data += std::string(name) + std::string(1, '\0') + bytes;
		count++;
	}

	std::string records;
	std::string data;
	uint32 count = 0;
};


TEST_F(SettingsWindowBadInputTest, FileOfTheOtherFormatIsShown)
{
	HaikuWriter w;
	w.Int32("ks_rowsize", 7);
	w.Int32("ks_switchmode", 1);
	w.Bool("ks_autoback", true);
	w.Strings("ks_names", {"Alpha", "Beta"});
	WriteBytes(SettingsPath(), w.Bytes(), 0644);
	Start();
	EXPECT_EQ(Text("Row size"), "7");
	EXPECT_EQ(Selected("Switch"), 1);
	EXPECT_TRUE(Enabled("Row size"));
	EXPECT_TRUE(Value("Auto back"));
	EXPECT_EQ(Text("Name"), "Alpha");
	Choose("Workspace", 1);
	EXPECT_EQ(Text("Name"), "Beta");

	// Saving writes the platform's own format, with every key.
	Click(Button("Save"));
	std::string stored = ReadBytes(SettingsPath());
	ASSERT_GE(stored.size(), 4u);
	EXPECT_EQ(stored.substr(0, 4), std::string("\x31\x42\x4f\x46", 4));
	BMessage message = StoredSettings();
	int32 rowSize = 0;
	EXPECT_EQ(message.FindInt32("ks_rowsize", &rowSize), B_OK);
	EXPECT_EQ(rowSize, 7);
	const char* name = nullptr;
	EXPECT_EQ(message.FindString("ks_names", 31, &name), B_OK);
	EXPECT_STREQ(name, "32");
}


// A key of the wrong type is no value for its control; the keys beside it
// are still taken.
TEST_F(SettingsWindowBadInputTest, KeysOfTheWrongTypeAreSkipped)
{
	BMessage m;
	m.AddInt32("ks_image", 5);
	m.AddString("ks_rowsize", "9");
	m.AddInt32("ks_titleonly", 1);
	m.AddBool("ks_switchmode", true);
	m.AddString("ks_secondarybutton", "2");
	m.AddInt32("ks_names", 17);
	// Two of the three hot key fields right: the hot key is not taken.
	m.AddInt32("ks_next_modifiers", B_COMMAND_KEY);
	m.AddString("ks_next_code", "x");
	m.AddInt32("ks_next_key", 'x');
	m.AddInt32("ks_tertiarybutton", 0);
	// An index with no item leaves the pop-up as it was.
	m.AddInt32("ks_primarybutton", 3);
	m.AddBool("ks_menukey", true);
	WriteSettings(m);
	Start();
	ExpectBuiltInForm();
	IHotKeyControl* next = HotKeyControl("Next");
	ASSERT_NE(next, nullptr);
	EXPECT_EQ(Locked<int32>([&] { return next->HotKey().modifiers; }), 0);
	EXPECT_EQ(Selected("Third"), 0);
	EXPECT_EQ(Selected("First"), 0);

	// What the form could not use is replaced by a complete record.
	Click(Button("Save"));
	SettingsRecord expected;
	expected.menuKey = true;
	expected.tertiaryButton = 0;
	EXPECT_EQ(ReadBytes(SettingsPath()), expected.Bytes());
	EXPECT_TRUE(Value("Activate menu key"));
}


// Text that reached a numeric field other than by typing (a paste) may be
// any number: it is stored as a 32-bit strtol reads it, saturated at the
// 32-bit limits instead of cut to its low 32 bits.
TEST_F(SettingsWindowBadInputTest, NumbersBeyondThirtyTwoBitsSaturate)
{
	struct Case {
		const char* label;
		const char* text;
		const char* key;
		int32 stored;
	};
	const Case cases[] = {
		{"Activation delay (10th/sec)", "4294967297", "ks_deskbardelay",
			INT32_MAX},
		{"Row size", "-4294967297", "ks_rowsize", INT32_MIN},
		{"Tip or switch delay (10th/sec)", "  +2147483648x", "ks_switchdelay",
			INT32_MAX},
	};
	Start();
	for (const Case& c : cases) {
		BTextControl* field = Field(c.label);
		ASSERT_NE(field, nullptr);
		Locked<bool>([&] {
			field->SetText(c.text);
			return true;
		});
	}
	Click(Button("Save"));
	BMessage stored = StoredSettings();
	for (const Case& c : cases) {
		SCOPED_TRACE(c.label);
		int32 number = 0;
		EXPECT_EQ(stored.FindInt32(c.key, &number), B_OK);
		EXPECT_EQ(number, c.stored);
	}
}


// Root writes into a read-only folder: the check reruns this test without
// the capabilities that let root ignore permissions. Staying root keeps the
// test's own files reachable wherever the build tree is; a user of its own
// is the fallback where capabilities cannot be dropped.
static bool
DropPermissionOverrides()
{
	for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
		if (prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0)
			return false;
	}
	return true;
}


bool
RerunUnprivileged(const char* test, int* status)
{
	if (geteuid() != 0 || getenv(kUnprivileged) != nullptr)
		return false;
	std::string self = ProgramFolder() + "/"
		+ std::filesystem::canonical("/proc/self/exe").filename().string();
	std::string filter = std::string("--gtest_filter=") + test;
	// The child's environment is made here, for execve: this process's
	// threads read its own, which must not change under them.
	std::string marker = std::string(kUnprivileged) + "=1";
	std::vector<char*> envp;
	for (char** e = environ; *e != nullptr; e++)
		envp.push_back(*e);
	envp.push_back(marker.data());
	envp.push_back(nullptr);
	pid_t child = fork();
	if (child == 0) {
		// Dropped from the bounding set, the capabilities stay gone across
		// the exec below.
		if (!DropPermissionOverrides()
			&& (setgid(65534) != 0 || setuid(65534) != 0))
			_exit(126);
		char* argv[] = {self.data(), filter.data(), nullptr};
		execve(self.c_str(), argv, envp.data());
		_exit(127);
	}
	if (child < 0)
		return false;
	bool ended = kstest::WaitFor(
		[&] { return waitpid(child, status, WNOHANG) == child; }, seconds(120));
	if (!ended) {
		kill(child, SIGKILL);
		waitpid(child, status, 0);
	}
	return true;
}


TEST_F(SettingsWindowBadInputTest, ReadOnlySettingsFolderKeepsTheOldFile)
{
	int status = 0;
	if (RerunUnprivileged(
			"SettingsWindowBadInputTest.ReadOnlySettingsFolderKeepsTheOldFile",
			&status)) {
		ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
		EXPECT_EQ(WEXITSTATUS(status), 0)
			<< "the unprivileged run failed (126: no such user)";
		return;
	}

	BMessage m;
	m.AddInt32("ks_rowsize", 9);
	m.AddBool("ks_alwaysontop", true);
	WriteSettings(m);
	std::string old = ReadBytes(SettingsPath());
	chmod(SettingsFolder().c_str(), 0555);
	std::string probe = SettingsFolder() + "/probe";
	if (FILE* f = fopen(probe.c_str(), "w")) {
		fclose(f);
		GTEST_SKIP() << "the folder is writable after all";
	}

	Start();
	EXPECT_EQ(Text("Row size"), "9");
	Click(Button("Default"));
	Click(Button("Save"));
	Click(Check("Auto back"));
	Click(Button("Install"));
	EXPECT_EQ(ReadBytes(SettingsPath()), old);
	// Nothing half-written is left beside it.
	std::vector<std::string> entries;
	for (const auto& entry :
		std::filesystem::directory_iterator(SettingsFolder()))
		entries.push_back(entry.path().filename());
	std::sort(entries.begin(), entries.end());
	EXPECT_EQ(entries, (std::vector<std::string>{"KestraneSettings"}));

	// The form goes on working; the record it reloaded is still the old
	// file's, so Revert shows the old values.
	Click(Button("Revert"));
	EXPECT_EQ(Text("Row size"), "9");
	EXPECT_TRUE(Value("Always on top"));
	QuitByMenu();
	chmod(SettingsFolder().c_str(), 0755);
}

// A save that cannot be stored says so, with the reason, and leaves what
// was there; the form goes on and a later save that can be stored is
// silent.
TEST_F(SettingsWindowBadInputTest, ASaveThatCannotBeStoredSaysWhy)
{
	// A folder in the file's place refuses the store whoever runs.
	ASSERT_EQ(mkdir(SettingsPath().c_str(), 0755), 0);
	Start();
	Click(Button("Save"));

	BAlert* alert = nullptr;
	ASSERT_TRUE(kstest::WaitFor([&] {
		host::HeadlessHost::WindowInfo shown;
		if (!Host()->FindWindow("Save Warning", &shown) || !shown.shown)
			return false;
		for (int32 i = 0; i < be_app->CountWindows(); i++) {
			if (auto* found = dynamic_cast<BAlert*>(be_app->WindowAt(i)))
				alert = found;
		}
		return alert != nullptr;
	})) << "no warning after a failed save";
	ASSERT_TRUE(alert->Lock());
	EXPECT_STREQ(alert->TextView()->Text(),
		"The settings could not be saved: a folder has the file's name. The "
		"settings file was left as it was.");
	BButton* ok = alert->ButtonAt(0);
	ASSERT_NE(ok, nullptr);
	BPoint centre = ok->ConvertToScreen(
		BPoint(ok->Bounds().Width() / 2, ok->Bounds().Height() / 2));
	alert->Unlock();
	Click(centre);
	EXPECT_TRUE(kstest::WaitFor([] {
		host::HeadlessHost::WindowInfo shown;
		return !Host()->FindWindow("Save Warning", &shown) || !shown.shown;
	}));
	EXPECT_TRUE(std::filesystem::is_directory(SettingsPath()));

	std::filesystem::remove(SettingsPath());
	Click(Check("Auto back"));
	Click(Button("Save"));
	EXPECT_TRUE(Value("Auto back"));
	bool autoBack = false;
	EXPECT_EQ(StoredSettings().FindBool("ks_autoback", &autoBack), B_OK);
	EXPECT_TRUE(autoBack);
	host::HeadlessHost::WindowInfo shown;
	EXPECT_FALSE(Host()->FindWindow("Save Warning", &shown) && shown.shown);
	QuitByMenu();
}

} // namespace
} // namespace formtest


static ::testing::Environment* const kDesktop =
	::testing::AddGlobalTestEnvironment(new formtest::DesktopEnvironment);
