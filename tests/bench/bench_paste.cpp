/*
 * A long text pasted into a one-line field on the headless host: the time
 * from Command+V until the window has handled and painted it, the time of
 * one typed letter after it, and the growth of the process's peak resident
 * memory over the text's size. Sizes in bytes as arguments (default 400000
 * and 4000000); one line of figures for each.
 */
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include <TextControl.h>
#include <TextView.h>

#include "ControlsTestSupport.h"

using kstest::TestWindow;

KSTEST_CONTROLS_APP();

namespace {

std::vector<size_t> gSizes;


long
StatusKiB(const char* field)
{
	std::ifstream status("/proc/self/status");
	std::string line;
	size_t length = strlen(field);
	while (std::getline(status, line)) {
		if (line.compare(0, length, field) == 0)
			return atol(line.c_str() + length + 1);
	}
	return -1;
}


// The peak is measured from here on.
void
ResetPeak()
{
	std::ofstream("/proc/self/clear_refs") << "5";
}


double
Ms(std::chrono::steady_clock::time_point since)
{
	return std::chrono::duration<double, std::milli>(
		std::chrono::steady_clock::now() - since)
		.count();
}


// Words of ordinary length, with the odd accented letter, on one line; the
// running numbers make every stretch of it different from the others.
std::string
Text(size_t size)
{
	static const char* const kWords[] = {"Arbeitsfläche ", "workspace ",
		"switch ", "Kestrane ", "é ", "desk ", "ünder ", "one "};
	std::string text;
	text.reserve(size + 16);
	for (size_t i = 0; text.size() < size; i++) {
		text += kWords[i % 8];
		if (i % 4 == 3)
			text += std::to_string(i) + " ";
	}
	text.resize(size);
	while (!text.empty() && (text.back() & 0xc0) == 0x80)
		text.pop_back();
	if (!text.empty() && (uchar)text.back() >= 0xc0)
		text.pop_back();
	return text;
}

} // namespace


TEST(PasteBench, LongTextIntoAField)
{
	for (size_t size : gSizes) {
		TestWindow window;
		BTextControl* field =
			new BTextControl(BRect(10, 10, 309, 30), "field", "Name", "", NULL);
		window.Add(field);
		window.Show();
		window.Locked([&] { field->TextView()->MakeFocus(true); });
		kstest::Settle();
		std::string text = Text(size);
		window.SetClipboardText(text);
		kstest::Settle();

		long before = StatusKiB("VmRSS:");
		ResetPeak();
		auto start = std::chrono::steady_clock::now();
		kstest::PressKey("v", B_COMMAND_KEY);
		double pasteMs = Ms(start);
		long peak = StatusKiB("VmHWM:");
		int32 length = window.Locked<int32>(
			[&] { return field->TextView()->TextLength(); });
		EXPECT_EQ((int32)text.size(), length);

		start = std::chrono::steady_clock::now();
		kstest::PressKey("x");
		double keyMs = Ms(start);
		printf("paste %zu bytes: %.1f ms, peak RSS +%.1f MB (%.1f bytes a "
			   "byte); one key after it: %.1f ms\n",
			text.size(), pasteMs, (peak - before) / 1024.0,
			(peak - before) * 1024.0 / text.size(), keyMs);
		fflush(stdout);
		window.Close();
		kstest::Settle();
	}
}


int
main(int argc, char** argv)
{
	::testing::InitGoogleTest(&argc, argv);
	for (int i = 1; i < argc; i++)
		gSizes.push_back(strtoul(argv[i], nullptr, 10));
	if (gSizes.empty())
		gSizes = {400000, 4000000};
	return RUN_ALL_TESTS();
}
