/*
 * Dragging a link: the negotiated drag message, the half-transparent image
 * and its hot spot, and the files the view fills when a file manager takes
 * the drop: bookmarks and person files with their type and attributes, and
 * nothing at all for replies that name something outside the folder.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include <AppDefs.h>
#include <Entry.h>
#include <Font.h>
#include <Message.h>
#include <Messenger.h>
#include <Mime.h>

#include "URLViewTestSupport.h"

using namespace urltest;

URLTEST_ENVIRONMENT();

namespace {

const char* kWeb = "http://www.example.com/kestrane/";
const char* kMail = "support@example.com";


// The view's link as it is about to be dragged: pressed on the text centre,
// then moved 11 units to the right.
void
StartDrag(LinkWindow& shown, BPoint* where = nullptr)
{
	BPoint start = shown.TextCentre();
	shown.MoveTo(start);
	shown.Press();
	shown.MoveTo(start + BPoint(11, 0));
	if (where != nullptr)
		*where = start + BPoint(11, 0);
}


std::string
Str(const BMessage& message, const char* name)
{
	const char* text = nullptr;
	if (message.FindString(name, &text) != B_OK)
		return "<missing>";
	return text;
}


std::vector<std::string>
FieldNames(const BMessage& message)
{
	std::vector<std::string> names;
	char* name = nullptr;
	type_code type;
	for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type) == B_OK; i++)
		names.push_back(name);
	return names;
}


TEST(URLViewDrag, MessageOffersAFileOfTheLinksKind)
{
	struct Case {
		const char* label;
		const char* url;
		const char* fileType;
		const char* description;
		const char* text;
		bool hasURL;
	} cases[] = {
		{"Home page", kWeb, "application/x-vnd.Be-bookmark", "bookmark", kWeb,
			true},
		{"Write to us", kMail, "application/x-person", "person", kMail, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.url);
		LinkWindow shown(new URLView(c.label, c.url, B_ALIGN_LEFT, 1));
		StartDrag(shown);
		ASSERT_TRUE(Host()->IsDragging());
		BMessage drag;
		ASSERT_TRUE(Host()->GetDragMessage(&drag));
		EXPECT_EQ(drag.what, (uint32)B_MIME_DATA);

		std::vector<std::string> expected = {"be:actions", "be:types",
			"be:filetypes", "be:type_descriptions", "be:clip_name"};
		if (c.hasURL)
			expected.push_back("be:url");
		expected.push_back("text/plain");
		std::vector<std::string> names = FieldNames(drag);
		// The host may add "buttons" and its own bookkeeping after ours.
		ASSERT_GE(names.size(), expected.size());
		names.resize(expected.size());
		EXPECT_EQ(names, expected);

		int32 actions = 0;
		EXPECT_EQ(drag.FindInt32("be:actions", &actions), B_OK);
		EXPECT_EQ(actions, (int32)B_COPY_TARGET);
		EXPECT_EQ(Str(drag, "be:types"), "application/octet-stream");
		EXPECT_EQ(Str(drag, "be:filetypes"), c.fileType);
		EXPECT_EQ(Str(drag, "be:type_descriptions"), c.description);
		EXPECT_EQ(Str(drag, "be:clip_name"), c.label);
		EXPECT_EQ(Str(drag, "be:url"), c.hasURL ? c.url : "<missing>");
		const void* data = nullptr;
		ssize_t size = 0;
		ASSERT_EQ(drag.FindData("text/plain", B_MIME_TYPE, &data, &size), B_OK);
		EXPECT_EQ(std::string(static_cast<const char*>(data), size),
			std::string(c.text) + '\0');
		EXPECT_EQ(Host()->DragMode(), B_OP_ALPHA);
		shown.Release();
	}
}


// The font size at which the link's text rectangle is rows high, if any.
bool
SizeForTextHeight(LinkWindow& shown, float rows)
{
	for (float size = 6; size <= 24; size += 0.25) {
		BRect r = shown.Locked<BRect>([&] {
			shown.link->SetFontSize(size);
			return shown.link->GetTextRect();
		});
		if (r.bottom - r.top == rows)
			return true;
	}
	return false;
}


TEST(URLViewDrag, ImageHasRoomForTheIconAndAHotSpotBesideIt)
{
	struct Case {
		const char* url;
		icon_size set;
		float icon;
		int thickness;
		bool person;
	} cases[] = {
		{kWeb, B_MINI_ICON, 16, 1, false},
		{kWeb, B_LARGE_ICON, 32, 1, false},
		{kWeb, (icon_size)24, 32, 1, false},
		// A person's hot spot also counts the underline.
		{kMail, B_MINI_ICON, 16, 3, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.url) + " " + std::to_string(c.set));
		URLView* link = new URLView("Home page", c.url, B_ALIGN_LEFT, 1);
		link->SetIconSize(c.set);
		link->SetUnderlineThickness(c.thickness);
		LinkWindow shown(link);
		// The text rectangle is 12 units high at some font size, the
		// underline included.
		float rows = 12;
		ASSERT_TRUE(SizeForTextHeight(shown, rows));
		shown.Locked<bool>([&] {
			link->CalcLayout();
			link->Layout(BRect(10, 20, 309, 49));
			return true;
		});
		Settle();
		BRect r = shown.TextRect();
		ASSERT_EQ(r.bottom - r.top, rows);
		BPoint where;
		StartDrag(shown, &where);
		ASSERT_TRUE(Host()->IsDragging());
		BRect image = Host()->DragImageBounds();
		// Grown by trunc((icon - 12) / 2) + 1 at top and bottom: H = 18 for
		// 16-pixel icons, 34 for 32-pixel ones.
		float grow = truncf((c.icon - rows) * 0.5) + 1;
		EXPECT_EQ(image.Height(), rows + 2 * grow);
		EXPECT_EQ(image.Width(), r.right + c.icon + 4 - r.left);
		BPoint hot = Host()->DragHotSpot();
		EXPECT_EQ(hot.x, where.x - r.left + (int)(c.icon + 4) / 2);
		float height = image.Height();
		EXPECT_EQ(hot.y,
			c.person ? (height + c.thickness) * 0.5 + 2 : height * 0.5 + 2);
		shown.Release();
	}
}


TEST(URLViewDrag, ImageIsHalfTransparentInk)
{
	URLView* link = new URLView("Home page", kWeb, B_ALIGN_LEFT, 1);
	LinkWindow shown(link);
	StartDrag(shown);
	ASSERT_TRUE(Host()->IsDragging());
	BRect image = Host()->DragImageBounds();
	int32 inked = 0;
	int32 tooOpaque = 0;
	for (int32 y = 0; y <= (int32)image.bottom; y++) {
		for (int32 x = 20; x <= (int32)image.right; x++) {
			rgb_color p = Host()->DragImagePixel(x, y);
			if (p.alpha >= 120 && p.alpha <= 130)
				inked++;
			// Where a glyph and the underline overlap, two half-opaque
			// layers compose to about three quarters; never more.
			if (p.alpha > 200)
				tooOpaque++;
		}
	}
	// The text and its underline are there, half opaque; the corner stays
	// clear.
	EXPECT_GT(inked, 20);
	EXPECT_EQ(tooOpaque, 0);
	EXPECT_EQ(Host()->DragImagePixel((int32)image.right, 0).alpha, 0);
	shown.Release();
}


// The icon of the file type goes first in the image: the desktop's, or
// the program's own where the desktop has none (as on the headless host).
TEST(URLViewDrag, ImageShowsTheFileTypesIcon)
{
	struct Case {
		const char* url;
		icon_size size;
	} cases[] = {
		{kWeb, B_MINI_ICON},
		{kWeb, B_LARGE_ICON},
		{kMail, B_LARGE_ICON},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.url) + " " + std::to_string(c.size));
		URLView* link = new URLView("Home page", c.url, B_ALIGN_LEFT, 1);
		link->SetIconSize(c.size);
		LinkWindow shown(link);
		StartDrag(shown);
		ASSERT_TRUE(Host()->IsDragging());
		BRect image = Host()->DragImageBounds();
		int32 side = (int32)c.size;
		int32 seen = 0;
		for (int32 y = 0; y <= (int32)image.bottom; y++) {
			for (int32 x = 0; x < side; x++)
				seen += Host()->DragImagePixel(x, y).alpha > 0 ? 1 : 0;
		}
		// Most of the icon's square shows.
		EXPECT_GT(seen, side * side / 3);
		shown.Release();
	}
}


// The BeOS attributes of a file, read from the xattrs directly: name to
// (type, bytes).
std::map<std::string, std::pair<uint32, std::string>>
ReadAttributes(const std::string& path)
{
	std::map<std::string, std::pair<uint32, std::string>> result;
	char names[4096];
	ssize_t length = llistxattr(path.c_str(), names, sizeof(names));
	for (ssize_t at = 0; at < length; at += strlen(names + at) + 1) {
		std::string name = names + at;
		const std::string prefix = "user.haiku.";
		if (name.compare(0, prefix.size(), prefix) != 0)
			continue;
		char value[4096];
		ssize_t size =
			lgetxattr(path.c_str(), name.c_str(), value, sizeof(value));
		if (size < 4)
			continue;
		uint32 type;
		memcpy(&type, value, 4);
		result[name.substr(prefix.size())] = {
			type, std::string(value + 4, size - 4)};
	}
	return result;
}


// getfattr's text dump of the file, run without a shell.
std::string
GetFattr(const std::string& path)
{
	int pipeEnds[2];
	if (pipe(pipeEnds) != 0)
		return "";
	pid_t child = fork();
	if (child == 0) {
		dup2(pipeEnds[1], 1);
		close(pipeEnds[0]);
		int null = open("/dev/null", O_WRONLY);
		dup2(null, 2);
		execlp("getfattr", "getfattr", "-d", "-m", "-", "--absolute-names",
			path.c_str(), (char*)nullptr);
		_exit(127);
	}
	close(pipeEnds[1]);
	std::string out = kstest::ReadAll(pipeEnds[0]);
	close(pipeEnds[0]);
	waitpid(child, nullptr, 0);
	return out;
}


std::string
Zeroed(const char* text)
{
	return std::string(text) + '\0';
}


TEST(URLViewDrop, AcceptedDropsBecomeBookmarksAndPersons)
{
	struct Case {
		const char* label;
		const char* url;
		const char* type;
		const char* firstName;
		const char* firstValue;
		const char* secondName;
		const char* secondValue;
	} cases[] = {
		{"Home page", kWeb, "application/x-vnd.Be-bookmark", "META:title",
			"Home page", "META:url", kWeb},
		{"Write to us", kMail, "application/x-person", "META:name",
			"Write to us", "META:email", kMail},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.url);
		kstest::TempDir folder("urlview-drop");
		URLView* link = new URLView(c.label, c.url, B_ALIGN_LEFT, 1);
		link->AddAttribute("META:keyw", "kestrane");
		link->AddAttribute("META:group", "first");
		// Written in insertion order: the later value of a name stays.
		link->AddAttribute("META:group", "second");
		LinkWindow shown(link);
		StartDrag(shown);
		ASSERT_TRUE(Host()->IsDragging());
		ASSERT_EQ(Host()->DropIntoFolder(folder.Path().c_str(), c.label), B_OK);
		std::string file = folder / c.label;
		ASSERT_TRUE(kstest::WaitFor(
			[&] { return ReadAttributes(file).count("META:group") == 1; }));
		Settle();

		auto attributes = ReadAttributes(file);
		EXPECT_EQ(attributes.size(), 5u);
		EXPECT_EQ(attributes["BEOS:TYPE"].first, (uint32)B_MIME_STRING_TYPE);
		EXPECT_EQ(attributes["BEOS:TYPE"].second, Zeroed(c.type));
		EXPECT_EQ(attributes[c.firstName].first, (uint32)B_STRING_TYPE);
		EXPECT_EQ(attributes[c.firstName].second, Zeroed(c.firstValue));
		EXPECT_EQ(attributes[c.secondName].first, (uint32)B_STRING_TYPE);
		EXPECT_EQ(attributes[c.secondName].second, Zeroed(c.secondValue));
		EXPECT_EQ(attributes["META:keyw"].second, Zeroed("kestrane"));
		EXPECT_EQ(attributes["META:group"].second, Zeroed("second"));
		EXPECT_EQ(std::filesystem::file_size(file), 0u);

		// The same attributes as another tool of the platform reads them.
		std::string dump = GetFattr(file);
		EXPECT_NE(dump.find("user.haiku.BEOS:TYPE="), std::string::npos)
			<< dump;
		EXPECT_NE(dump.find(std::string("user.haiku.") + c.firstName + "="),
			std::string::npos)
			<< dump;
		EXPECT_NE(dump.find(std::string("user.haiku.") + c.secondName + "="),
			std::string::npos)
			<< dump;
	}
}


// Replies sent to the view as a file manager would, naming places that
// must stay untouched.
TEST(URLViewDrop, RepliesThatLeaveTheFolderWriteNothing)
{
	kstest::TempDir root("urlview-reply");
	std::string folder = root / "target";
	std::filesystem::create_directories(folder);
	std::string victim = root / "victim";
	std::ofstream(victim).close();
	std::string linked = root / "linked";
	std::ofstream(linked).close();
	std::filesystem::create_symlink(linked, folder + "/link");
	std::filesystem::create_directories(folder + "/sub");
	std::string plain = folder + "/plain";
	std::ofstream(plain).close();
	std::string other = folder + "/other";
	std::ofstream(other).close();

	URLView* link = new URLView("Home page", kWeb, B_ALIGN_LEFT, 1);
	LinkWindow shown(link);
	BMessenger messenger(link, shown.window);
	ASSERT_TRUE(messenger.IsValid());
	entry_ref directory;
	ASSERT_EQ(get_ref_for_path(folder.c_str(), &directory), B_OK);

	struct Case {
		uint32 what;
		const char* name;
		std::string untouched;
	} cases[] = {
		{B_COPY_TARGET, "../victim", victim},
		{B_COPY_TARGET, "sub/../../victim", victim},
		{B_COPY_TARGET, ".", folder},
		{B_COPY_TARGET, "..", root.Path()},
		{B_COPY_TARGET, "", folder},
		// A link in the folder leads elsewhere: its target is not filled.
		{B_COPY_TARGET, "link", linked},
		{B_COPY_TARGET, "sub", folder + "/sub"},
		// Other messages are not replies at all.
		{B_SIMPLE_DATA, "other", other},
		{'DDMV', "other", other},
	};
	for (const Case& c : cases) {
		BMessage reply(c.what);
		reply.AddRef("directory", &directory);
		reply.AddString("name", c.name);
		ASSERT_EQ(messenger.SendMessage(&reply), B_OK);
	}
	// A good reply last: once it is filled, the others have been handled.
	BMessage good(B_COPY_TARGET);
	good.AddRef("directory", &directory);
	good.AddString("name", "plain");
	// First the same file through a reply without a folder: ignored.
	BMessage noFolder(B_COPY_TARGET);
	noFolder.AddString("name", "plain");
	ASSERT_EQ(messenger.SendMessage(&noFolder), B_OK);
	ASSERT_EQ(messenger.SendMessage(&good), B_OK);
	ASSERT_TRUE(kstest::WaitFor(
		[&] { return ReadAttributes(plain).count("META:url") == 1; }));
	Settle();

	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_TRUE(ReadAttributes(c.untouched).empty()) << c.untouched;
	}
	// Nothing new appeared beside the folder or in it.
	int32 entries = 0;
	for (auto& entry : std::filesystem::directory_iterator(root.Path())) {
		(void)entry;
		entries++;
	}
	EXPECT_EQ(entries, 3);
	EXPECT_FALSE(std::filesystem::exists(root / "Home page"));
}


TEST(URLViewDrop, AReplyForAMissingFileCreatesNothing)
{
	kstest::TempDir folder("urlview-missing");
	URLView* link = new URLView("Home page", kWeb, B_ALIGN_LEFT, 1);
	LinkWindow shown(link);
	BMessenger messenger(link, shown.window);
	entry_ref directory;
	ASSERT_EQ(get_ref_for_path(folder.Path().c_str(), &directory), B_OK);
	BMessage reply(B_COPY_TARGET);
	reply.AddRef("directory", &directory);
	reply.AddString("name", "never made");
	ASSERT_EQ(messenger.SendMessage(&reply), B_OK);
	Settle();
	EXPECT_FALSE(std::filesystem::exists(folder / "never made"));
	EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

} // namespace
