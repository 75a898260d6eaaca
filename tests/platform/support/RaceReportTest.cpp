/*
 * The race checker still sees races on the platform's own objects and on a
 * back buffer's pixels, whatever the platform tells it to overlook in the
 * libraries it draws and reads fonts with. Each race is made on purpose in
 * a child process of this test; the test passes when the checker reported
 * it there. Only a ThreadSanitizer build has something to look at.
 */
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <cairo.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <Message.h>

#include "interface/Painter.h"
#include "TestSupport.h"

#if defined(__SANITIZE_THREAD__)
#define RACE_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define RACE_CHECKED 1
#endif
#endif

extern char** environ;

namespace {

const char* const kRaceVariable = "KS_RACE_ON_PURPOSE";


// Two threads that start at once, so that neither is ordered before the
// other by the thread's creation.
template <typename Work>
void
Race(Work work)
{
	std::atomic<int> ready(0);
	auto run = [&](int which) {
		ready++;
		while (ready.load() < 2) {
		}
		work(which);
	};
	std::thread a(run, 0);
	std::thread b(run, 1);
	a.join();
	b.join();
}


// The races themselves, run only in the child.
TEST(RaceOnPurpose, Child)
{
	const char* which = getenv(kRaceVariable);
	if (which == nullptr)
		GTEST_SKIP() << "only run as the child of the race report tests";
	std::string race = which;
	if (race == "message") {
		// Many writes on each side: with one each, both can fall in what
		// the start's handshake already ordered, and nothing is reported.
		BMessage message('none');
		Race([&](int i) {
			volatile uint32* what = &message.what;
			for (int n = 0; n < 1000; n++)
				*what = i == 0 ? 'aaaa' : 'bbbb';
		});
	} else if (race == "glib") {
		// One side runs as a callback of GLib's main loop, as everything
		// of the GTK host's main thread does.
		BMessage message('none');
		GMainContext* context = g_main_context_new();
		Race([&](int i) {
			if (i == 0) {
				message.what = 'aaaa';
				return;
			}
			GSource* idle = g_idle_source_new();
			g_source_set_callback(
				idle,
				[](gpointer data) -> gboolean {
					static_cast<BMessage*>(data)->what = 'bbbb';
					return G_SOURCE_REMOVE;
				},
				&message, nullptr);
			g_source_attach(idle, context);
			g_source_unref(idle);
			g_main_context_iteration(context, FALSE);
		});
		g_main_context_unref(context);
	} else if (race == "cairo") {
		// One side runs as a callback of cairo, as a buffer's own data is
		// released when the buffer goes.
		BMessage message('none');
		static cairo_user_data_key_t key;
		cairo_surface_t* buffer =
			cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
		cairo_surface_set_user_data(buffer, &key, &message,
			[](void* data) { static_cast<BMessage*>(data)->what = 'bbbb'; });
		Race([&](int i) {
			if (i == 0)
				message.what = 'aaaa';
			else
				cairo_surface_destroy(buffer);
		});
	} else {
		// A window's back buffer, painted by the platform from two threads
		// at once.
		cairo_surface_t* buffer =
			cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
		Race([&](int i) {
			rgb_color color = {uint8(i * 255), 0, 0, 255};
			BPrivate::FillPixels(buffer, 0, 0, 64, 64, color);
		});
		cairo_surface_destroy(buffer);
	}
}


// Runs the child for one race with the platform's own suppressions and
// returns what the checker wrote.
std::string
ReportOf(const char* which)
{
	kstest::TempDir dir("ks-race");
	std::string output = dir / "report";
	char self[4096];
	ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
	if (length <= 0)
		return "";
	self[length] = '\0';
	std::string filter = "--gtest_filter=RaceOnPurpose.Child";
	char* argv[] = {self, filter.data(), nullptr};
	std::vector<std::string> environment;
	for (char** e = environ; *e != nullptr; e++) {
		if (strncmp(*e, "TSAN_OPTIONS=", 13) != 0)
			environment.push_back(*e);
	}
	environment.push_back(std::string(kRaceVariable) + "=" + which);
	environment.push_back("TSAN_OPTIONS=halt_on_error=0:exitcode=66");
	std::vector<char*> envp;
	for (std::string& entry : environment)
		envp.push_back(entry.data());
	envp.push_back(nullptr);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(
		&actions, 2, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
	pid_t child;
	int spawned =
		posix_spawn(&child, self, &actions, nullptr, argv, envp.data());
	posix_spawn_file_actions_destroy(&actions);
	if (spawned != 0)
		return "";
	int status = 0;
	waitpid(child, &status, 0);
	std::ifstream in(output);
	std::string text(
		(std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	if (!WIFEXITED(status) || WEXITSTATUS(status) != 66)
		text += "\n(the child did not end with the checker's status)";
	return text;
}


TEST(RaceReport, ARaceOnAMessageIsReported)
{
#ifndef RACE_CHECKED
	GTEST_SKIP() << "not a ThreadSanitizer build";
#endif
	std::string report = ReportOf("message");
	EXPECT_NE(
		report.find("WARNING: ThreadSanitizer: data race"), std::string::npos)
		<< report;
	EXPECT_EQ(report.find("did not end"), std::string::npos) << report;
}


// Code of ours that GLib or cairo call back is checked like any other.
TEST(RaceReport, ARaceInsideALibrarysCallbackIsReported)
{
#ifndef RACE_CHECKED
	GTEST_SKIP() << "not a ThreadSanitizer build";
#endif
	for (const char* which : {"glib", "cairo"}) {
		std::string report = ReportOf(which);
		EXPECT_NE(report.find("WARNING: ThreadSanitizer: data race"),
			std::string::npos)
			<< which << ":\n"
			<< report;
	}
}


TEST(RaceReport, ARaceOnABackBuffersPixelsIsReported)
{
#ifndef RACE_CHECKED
	GTEST_SKIP() << "not a ThreadSanitizer build";
#endif
	std::string report = ReportOf("pixels");
	EXPECT_NE(
		report.find("WARNING: ThreadSanitizer: data race"), std::string::npos)
		<< report;
	EXPECT_NE(report.find("FillPixels"), std::string::npos) << report;
}

} // namespace
