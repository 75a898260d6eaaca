/*
 * The roster over the host's preferred applications, with a private set of
 * them: a fake browser for web pages and a fake mail program, each logging
 * the arguments it was started with. No handler is set up for FTP.
 */
#include <Entry.h>
#include <Roster.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "storage/BootVolume.h"
#include "TestSupport.h"

namespace {

void
WriteFile(const std::string& path, const std::string& text, mode_t mode)
{
	std::ofstream out(path);
	out << text;
	out.close();
	chmod(path.c_str(), mode);
}


// The private world of applications. GIO reads its configuration once
// per process, so it is made once, before the first roster call.
class FakeDesktop {
public:
	static FakeDesktop&
	Get()
	{
		static FakeDesktop* desktop = new FakeDesktop;
		return *desktop;
	}

	std::string
	Log(const char* program) const
	{
		return root / ("log." + std::string(program));
	}

	std::vector<std::string>
	Lines(const char* program) const
	{
		std::vector<std::string> lines;
		std::ifstream in(Log(program));
		std::string line;
		while (std::getline(in, line))
			lines.push_back(line);
		return lines;
	}

	std::string
	Bin(const char* program) const
	{
		return root / ("bin/" + std::string(program));
	}

	const kstest::TempDir&
	Root() const
	{
		return root;
	}
	const kstest::TempDir&
	Volume() const
	{
		return volume;
	}

private:
	FakeDesktop()
		: root("desktop"),
		  volume("boot")
	{
		for (const char* dir :
			{"data/applications", "config", "sys", "bin", "empty", "work"})
			std::filesystem::create_directories(root / dir);
		std::filesystem::create_symlink("/usr/share/mime", root / "sys/mime");

		// Each argument on a line of its own, so that a split or a shell
		// expansion shows.
		for (const char* program : {"fake-browser", "fake-mail"}) {
			WriteFile(Bin(program),
				"#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \""
					+ Log(program) + "\"; done\n",
				0755);
		}
		WriteFile(root / "data/applications/fake-browser.desktop",
			"[Desktop Entry]\nType=Application\nName=Fake Browser\nExec="
				+ Bin("fake-browser")
				+ " %u\nMimeType=text/html;x-scheme-handler/http;"
				  "x-scheme-handler/https;\n",
			0644);
		WriteFile(root / "data/applications/fake-mail.desktop",
			"[Desktop Entry]\nType=Application\nName=Fake Mail\nExec="
				+ Bin("fake-mail") + " %u\nMimeType=x-scheme-handler/mailto;\n",
			0644);
		WriteFile(root / "config/mimeapps.list",
			"[Default Applications]\ntext/html=fake-browser.desktop\n"
			"x-scheme-handler/http=fake-browser.desktop\n"
			"x-scheme-handler/https=fake-browser.desktop\n"
			"x-scheme-handler/mailto=fake-mail.desktop\n",
			0644);

		setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
		setenv("XDG_DATA_DIRS", (root / "sys").c_str(), 1);
		setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
		setenv("XDG_CONFIG_DIRS", (root / "empty").c_str(), 1);
		setenv("BEOS_BOOT_VOLUME", volume.Path().c_str(), 1);
		unsetenv("XDG_CURRENT_DESKTOP");
	}

	kstest::TempDir root;
	kstest::TempDir volume;
};


class RosterTest : public ::testing::Test {
protected:
	void
	SetUp() override
	{
		desktop = &FakeDesktop::Get();
	}

	// Launching returns before the program has run: wait for its log.
	bool
	WaitForLines(const char* program, size_t count)
	{
		return kstest::WaitFor(
			[&] { return desktop->Lines(program).size() >= count; },
			std::chrono::seconds(10));
	}

	FakeDesktop* desktop = NULL;
};


TEST_F(RosterTest, LaunchHandsTheArgumentToThePreferredApplication)
{
	struct Case {
		const char* type;
		const char* argument;
		const char* program;
	} cases[] = {
		{"text/html", "http://www.example.com/kestrane/", "fake-browser"},
		{"text/html", "https://www.example.com/a?b=1&c=2", "fake-browser"},
		{"text/x-email", "mailto:kestrane-support@example.com", "fake-mail"},
	};
	for (const Case& c : cases) {
		size_t before = desktop->Lines(c.program).size();
		const char* argv[] = {c.argument};
		team_id team = 0;
		EXPECT_EQ(B_OK, be_roster->Launch(c.type, 1, argv, &team))
			<< c.argument;
		EXPECT_EQ(-1, team);
		ASSERT_TRUE(WaitForLines(c.program, before + 1)) << c.argument;
		EXPECT_EQ(c.argument, desktop->Lines(c.program)[before]);
	}
}


TEST_F(RosterTest, ArgumentsNeverMeetAShell)
{
	std::string marker = desktop->Root() / "work/touched";
	std::string url = "http://www.example.com/a b;\"q\" 'x' $(touch " + marker
		+ ") `touch " + marker + "`";
	size_t before = desktop->Lines("fake-browser").size();
	const char* argv[] = {url.c_str()};
	ASSERT_EQ(B_OK, be_roster->Launch("text/html", 1, argv));
	ASSERT_TRUE(WaitForLines("fake-browser", before + 1));
	std::vector<std::string> lines = desktop->Lines("fake-browser");
	ASSERT_EQ(before + 1, lines.size());
	// One argument, whole: GIO may escape the spaces of a URI, but nothing
	// ran and nothing split.
	EXPECT_NE(std::string::npos, lines[before].find("touch"));
	EXPECT_FALSE(std::filesystem::exists(marker));
}


TEST_F(RosterTest, PathsBecomeFilesOnTheHost)
{
	// A page on the volume opens from its place on the host.
	std::string host = BPrivate::HostPathFor("/boot/home/ReadMe.html");
	std::filesystem::create_directories(
		std::filesystem::path(host).parent_path());
	WriteFile(host, "<html><body>Read me</body></html>\n", 0644);

	// As a path or as a file URL of the volume, the handler (it takes
	// URIs, %u) gets the file's place on the host, as a path or a URI.
	for (const char* argument :
		{"/boot/home/ReadMe.html", "file:///boot/home/ReadMe.html"}) {
		size_t before = desktop->Lines("fake-browser").size();
		const char* argv[] = {argument};
		ASSERT_EQ(B_OK, be_roster->Launch("text/html", 1, argv));
		ASSERT_TRUE(WaitForLines("fake-browser", before + 1));
		std::string got = desktop->Lines("fake-browser")[before];
		EXPECT_TRUE(got == host || got == "file://" + host)
			<< argument << " gave " << got;
	}
}


// The application is named as its desktop entry names it: its executable
// may be a wrapper that says nothing to a user.
TEST_F(RosterTest, FindAppNamesTheApplicationAsItsEntryDoes)
{
	entry_ref ref;
	ASSERT_EQ(B_OK, be_roster->FindApp("text/html", &ref));
	ASSERT_NE(nullptr, ref.name);
	EXPECT_STREQ("Fake Browser", ref.name);
	ASSERT_EQ(B_OK, be_roster->FindApp("text/x-email", &ref));
	EXPECT_STREQ("Fake Mail", ref.name);
	// The scheme's type finds what a launch of such a URL as text/html
	// starts.
	ASSERT_EQ(B_OK, be_roster->FindApp("application/x-vnd.Be.URL.https", &ref));
	EXPECT_STREQ("Fake Browser", ref.name);
}


TEST_F(RosterTest, NoPreferredApplication)
{
	entry_ref ref;
	EXPECT_EQ(B_LAUNCH_FAILED_NO_PREFERRED_APP,
		be_roster->FindApp("application/x-vnd.Be.URL.ftp", &ref));
	const char* argv[] = {"ftp://ftp.example.com/pub/"};
	team_id team = 0;
	EXPECT_EQ(B_LAUNCH_FAILED_NO_PREFERRED_APP,
		be_roster->Launch("application/x-vnd.Be.URL.ftp", 1, argv, &team));
	EXPECT_EQ(-1, team);
}


TEST_F(RosterTest, MalformedTypesAreRefused)
{
	entry_ref ref;
	const char* argv[] = {"http://www.example.com/"};
	for (const char* type : {(const char*)NULL, "", "text", "/html", "text/",
			 "text/ht ml", "text/html;x=1"}) {
		EXPECT_EQ(B_BAD_VALUE, be_roster->FindApp(type, &ref))
			<< (type ? type : "NULL");
		EXPECT_EQ(B_BAD_VALUE, be_roster->Launch(type, 1, argv))
			<< (type ? type : "NULL");
	}
	EXPECT_EQ(B_BAD_VALUE,
		be_roster->Launch("text/html", 1, (const char* const*)NULL));
}

} // namespace
