/*
 * The stand-in input server. "input_server -q" asks the server to restart;
 * this one records the restart and the filter add-ons a real server would
 * load now, with their attributes, in /boot/var/log/input_server.log. It
 * finds the boot volume as every program of the platform does, through the
 * environment it inherits.
 *
 * Then it restarts the filters' services: every one running stops, and
 * each filter in the folder that is one of the platform's own add-ons (the
 * folder's entry the user's, writable by nobody else) starts again, as the
 * platform's executable of that name, never the copy in the folder.
 */
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Node.h>
#include <TypeConstants.h>

#include "deskbar/ServiceProcess.h"
#include "storage/BootVolume.h"

namespace {

const char* const kFilters = "/boot/home/config/add-ons/input_server/filters";
const char* const kLogFolder = "/boot/var/log";
const char* const kLog = "/boot/var/log/input_server.log";


// Quoted, with anything unprintable written as an escape, so that one
// record stays on its lines whatever the names hold.
std::string
Quoted(const char* text, size_t length)
{
	std::string result("\"");
	for (size_t i = 0; i < length; i++) {
		unsigned char c = text[i];
		if (c == '"' || c == '\\') {
			result += '\\';
			result += c;
		} else if (c < 0x20 || c == 0x7f) {
			char escape[8];
			snprintf(escape, sizeof(escape), "\\x%02x", c);
			result += escape;
		} else {
			result += c;
		}
	}
	return result + "\"";
}


std::string
TypeName(uint32 type)
{
	char text[16];
	bool printable = true;
	for (int shift = 24; shift >= 0; shift -= 8) {
		unsigned char c = (type >> shift) & 0xff;
		if (c < 0x20 || c >= 0x7f || c == '\'')
			printable = false;
	}
	if (printable) {
		snprintf(text, sizeof(text), "'%c%c%c%c'", (char)(type >> 24),
			(char)(type >> 16), (char)(type >> 8), (char)type);
	} else {
		snprintf(text, sizeof(text), "0x%08x", (unsigned)type);
	}
	return text;
}


std::string
DescribeAttributes(BNode& node)
{
	std::vector<std::string> names;
	char name[B_ATTR_NAME_LENGTH];
	node.RewindAttrs();
	while (node.GetNextAttrName(name) == B_OK)
		names.push_back(name);
	std::sort(names.begin(), names.end());

	std::string text;
	for (const std::string& attribute : names) {
		attr_info info;
		if (node.GetAttrInfo(attribute.c_str(), &info) != B_OK)
			continue;
		text += "\tattribute " + Quoted(attribute.c_str(), attribute.size())
			+ " type " + TypeName(info.type) + " size "
			+ std::to_string(info.size);
		if (info.type == B_STRING_TYPE || info.type == B_MIME_STRING_TYPE) {
			std::vector<char> value(info.size);
			ssize_t read = node.ReadAttr(
				attribute.c_str(), info.type, 0, value.data(), value.size());
			if (read >= 0) {
				// The zero byte that ends a string is not part of it.
				size_t length = strnlen(value.data(), read);
				text += " value " + Quoted(value.data(), length);
			}
		}
		text += "\n";
	}
	return text;
}


std::string
RestartRecord()
{
	char when[32];
	time_t now = time(nullptr);
	struct tm utc;
	gmtime_r(&now, &utc);
	strftime(when, sizeof(when), "%Y-%m-%dT%H:%M:%SZ", &utc);

	std::string record =
		"restart pid " + std::to_string(getpid()) + " time " + when + "\n";

	BDirectory filters(kFilters);
	std::vector<std::string> names;
	BEntry entry;
	while (filters.GetNextEntry(&entry) == B_OK) {
		char name[B_FILE_NAME_LENGTH];
		if (entry.GetName(name) == B_OK)
			names.push_back(name);
	}
	std::sort(names.begin(), names.end());

	for (const std::string& name : names) {
		record += "filter " + Quoted(name.c_str(), name.size()) + "\n";
		BNode node(&filters, name.c_str());
		if (node.InitCheck() == B_OK)
			record += DescribeAttributes(node);
	}
	return record + "end\n";
}


const char* const kFilterServices = "input_server";
// Larger files are no copy of a filter of ours.
const off_t kMaxFilterSize = 64 * 1024 * 1024;


bool
SameContent(const std::string& a, const std::string& b)
{
	FILE* first = fopen(a.c_str(), "rbe");
	FILE* second = fopen(b.c_str(), "rbe");
	bool same = first != nullptr && second != nullptr;
	off_t total = 0;
	while (same) {
		char x[8192], y[8192];
		size_t n = fread(x, 1, sizeof(x), first);
		size_t m = fread(y, 1, sizeof(y), second);
		total += n;
		if (n != m || memcmp(x, y, n) != 0 || total > kMaxFilterSize)
			same = false;
		else if (n == 0)
			break;
	}
	if (first != nullptr)
		fclose(first);
	if (second != nullptr)
		fclose(second);
	return same;
}


void
RestartFilters()
{
	for (const std::string& name : BPrivate::RunningServices(kFilterServices))
		BPrivate::StopService(kFilterServices, name);

	BDirectory filters(kFilters);
	BEntry entry;
	while (filters.GetNextEntry(&entry) == B_OK) {
		char name[B_FILE_NAME_LENGTH];
		if (entry.GetName(name) != B_OK)
			continue;
		std::string installed =
			BPrivate::HostPathFor((std::string(kFilters) + "/" + name).c_str());
		struct stat st;
		if (lstat(installed.c_str(), &st) != 0 || !S_ISREG(st.st_mode)
			|| st.st_uid != geteuid()
			|| (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
			continue;
		// Only a copy of the platform's own filter stands for it.
		std::string executable = BPrivate::PlatformAddOn(name);
		if (!executable.empty() && SameContent(installed, executable))
			BPrivate::StartService(kFilterServices, name, executable);
	}
}

} // namespace


int
main(int argc, char** argv)
{
	if (argc != 2 || strcmp(argv[1], "-q") != 0) {
		fprintf(stderr, "usage: %s -q\n", argv[0]);
		return 2;
	}

	// The restart does not depend on the log: on a full disk, say, the
	// services of removed filters must still stop.
	int status = 0;
	create_directory(kLogFolder, 0755);
	BFile log(kLog, B_WRITE_ONLY | B_CREATE_FILE | B_OPEN_AT_END);
	if (log.InitCheck() != B_OK) {
		fprintf(stderr, "%s: cannot open the log\n", argv[0]);
		status = 1;
	} else {
		// One write per record: appends from two servers do not
		// interleave.
		std::string record = RestartRecord();
		if (log.Write(record.data(), record.size()) != (ssize_t)record.size()) {
			fprintf(stderr, "%s: cannot write the log\n", argv[0]);
			status = 1;
		}
	}
	RestartFilters();
	return status;
}
