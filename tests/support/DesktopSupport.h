/*
 * A private desktop of preferred applications for the tests that launch
 * programs through the roster: fake programs that log each argument they
 * get on a line of their own, registered as the defaults for the types
 * given, in XDG folders of their own.
 */
#ifndef DESKTOP_SUPPORT_H
#define DESKTOP_SUPPORT_H

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"

namespace kstest {


class FakeDesktop {
public:
	struct Program {
		// The leaf of the program and of its log, "log.<name>".
		std::string name;
		// The name its desktop entry shows.
		std::string title;
		// The types it is the default for.
		std::vector<std::string> types;
		// Put before the program in the entry's Exec line, as a wrapper
		// ("env NAME=value ") is.
		std::string launcher = "";
	};

	FakeDesktop(const char* tag, const std::vector<Program>& programs)
		: root(tag)
	{
		for (const char* dir : {"data/applications", "config", "sys", "bin",
				 "empty", "home", "work"})
			std::filesystem::create_directories(root / dir);
		// The system's MIME database, so that GIO knows the types.
		std::filesystem::create_symlink("/usr/share/mime", root / "sys/mime");
		std::string defaults = "[Default Applications]\n";
		for (const Program& program : programs) {
			std::string binary = root / ("bin/" + program.name);
			WriteBytes(binary,
				"#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \""
					+ Log(program.name) + "\"; done\n",
				0755);
			std::string types;
			for (const std::string& type : program.types) {
				types += type + ";";
				defaults += type + "=" + program.name + ".desktop\n";
			}
			WriteBytes(
				root / ("data/applications/" + program.name + ".desktop"),
				"[Desktop Entry]\nType=Application\nName=" + program.title
					+ "\nExec=" + program.launcher + binary
					+ " %u\nMimeType=" + types + "\n",
				0644);
		}
		WriteBytes(root / "config/mimeapps.list", defaults, 0644);
	}

	FakeDesktop(const FakeDesktop&) = delete;
	FakeDesktop& operator=(const FakeDesktop&) = delete;

	// The XDG variables (and HOME) that make a program use this desktop,
	// as NAME=value for a child's environment.
	std::vector<std::string>
	Variables() const
	{
		return {"XDG_DATA_HOME=" + root / "data",
			"XDG_DATA_DIRS=" + root / "sys",
			"XDG_CONFIG_HOME=" + root / "config",
			"XDG_CONFIG_DIRS=" + root / "empty", "HOME=" + root / "home"};
	}

	// Points this process at the desktop (HOME stays). GIO reads its
	// configuration once per process: install before the first launch.
	void
	Install() const
	{
		for (const std::string& variable : Variables()) {
			size_t equals = variable.find('=');
			std::string name = variable.substr(0, equals);
			if (name != "HOME")
				setenv(name.c_str(), variable.c_str() + equals + 1, 1);
		}
		unsetenv("XDG_CURRENT_DESKTOP");
	}

	// The log of a program: its arguments, one a line.
	std::string
	Log(const std::string& program) const
	{
		return root / ("log." + program);
	}

	std::vector<std::string>
	LogLines(const std::string& program) const
	{
		return Lines(Log(program));
	}

	// Holds bin, data, config, sys, empty, home and work, a folder free
	// for the test.
	const TempDir&
	Root() const
	{
		return root;
	}

private:
	TempDir root;
};


// A web browser (text/html, http and https links) and a mail program
// (mailto links).
inline const FakeDesktop::Program kFakeBrowser = {"fake-browser",
	"Fake Browser",
	{"text/html", "x-scheme-handler/http", "x-scheme-handler/https"}};
inline const FakeDesktop::Program kFakeMail = {
	"fake-mail", "Fake Mail", {"x-scheme-handler/mailto"}};

} // namespace kstest

#endif // DESKTOP_SUPPORT_H
