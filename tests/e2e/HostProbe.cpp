/*
 * A window of the GTK host and nothing else: it opens at the frame asked
 * for, paints its buffer, and writes every event the host posts to it as
 * one line of a log, for the end-to-end tests to compare with what
 * xdotool did.
 *
 *   host_probe --log FILE [--frame L,T,R,B] [--limits MINW,MAXW,MINH,MAXH]
 *              [--title T] [--clipboard TEXT] [--popup L,T,R,B]
 */
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include <glib-unix.h>

#include <AppDefs.h>
#include <Message.h>
#include <Region.h>

#include "host/GtkHost.h"

namespace {

FILE* gLog = nullptr;
GMainLoop* gLoop = nullptr;


void
Log(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	vfprintf(gLog, format, args);
	va_end(args);
	fputc('\n', gLog);
	fflush(gLog);
}


const char*
NameOf(uint32 what)
{
	switch (what) {
		case B_MOUSE_DOWN:
			return "MOUSE_DOWN";
		case B_MOUSE_UP:
			return "MOUSE_UP";
		case B_MOUSE_MOVED:
			return "MOUSE_MOVED";
		case B_KEY_DOWN:
			return "KEY_DOWN";
		case B_KEY_UP:
			return "KEY_UP";
		case B_UNMAPPED_KEY_DOWN:
			return "UNMAPPED_KEY_DOWN";
		case B_UNMAPPED_KEY_UP:
			return "UNMAPPED_KEY_UP";
		case B_MODIFIERS_CHANGED:
			return "MODIFIERS_CHANGED";
		case B_WINDOW_ACTIVATED:
			return "ACTIVATED";
		case B_QUIT_REQUESTED:
			return "QUIT_REQUESTED";
		case B_MOUSE_WHEEL_CHANGED:
			return "WHEEL";
		case host::kMsgHostFrame:
			return "FRAME";
		default:
			return "OTHER";
	}
}


class LogClient : public host::HostWindowClient {
public:
	explicit LogClient(const char* tag)
		: name(tag)
	{
	}

	virtual void PostHostEvent(BMessage* message) override
	{
		std::string line = name + " " + NameOf(message->what);
		char buffer[256];
		BPoint point;
		BRect rect;
		int32 value;
		const char* text;
		bool flag;
		if (message->FindPoint("where", &point) == B_OK) {
			snprintf(buffer, sizeof(buffer), " where=%g,%g", point.x, point.y);
			line += buffer;
		}
		if (message->FindPoint("screen_where", &point) == B_OK) {
			snprintf(buffer, sizeof(buffer), " screen=%g,%g", point.x,
				point.y);
			line += buffer;
		}
		const char* ints[] = {"buttons", "clicks", "key", "modifiers",
			"raw_char", "be:old_modifiers"};
		for (const char* field : ints) {
			if (message->FindInt32(field, &value) == B_OK) {
				snprintf(buffer, sizeof(buffer), " %s=0x%x", field,
					(unsigned)value);
				line += buffer;
			}
		}
		if (message->FindString("bytes", &text) == B_OK) {
			line += " bytes=";
			for (const char* c = text; *c != '\0'; c++) {
				snprintf(buffer, sizeof(buffer), "%02x", (uint8)*c);
				line += buffer;
			}
		}
		if (message->FindRect("frame", &rect) == B_OK) {
			snprintf(buffer, sizeof(buffer), " frame=%g,%g,%g,%g", rect.left,
				rect.top, rect.right, rect.bottom);
			line += buffer;
		}
		if (message->FindBool("active", &flag) == B_OK)
			line += flag ? " active=1" : " active=0";
		Log("%s", line.c_str());
		if (message->what == B_QUIT_REQUESTED)
			g_main_loop_quit(gLoop);
		delete message;
	}

private:
	std::string name;
};


bool
ParseRect(const char* text, BRect* rect)
{
	float l, t, r, b;
	if (text == nullptr || sscanf(text, "%f,%f,%f,%f", &l, &t, &r, &b) != 4)
		return false;
	*rect = BRect(l, t, r, b);
	return true;
}


// Paints the buffer: a grey field with a dark blue square in its top-left
// corner, so that a screenshot shows where the content starts.
void
Paint(host::HostWindow* window, BRect frame)
{
	int32 width = (int32)frame.Width() + 1;
	int32 height = (int32)frame.Height() + 1;
	host::BackBuffer* buffer = window->Buffer(width, height);
	{
		std::lock_guard<std::mutex> guard(buffer->lock);
		cairo_t* cr = cairo_create(buffer->surface);
		cairo_set_source_rgb(cr, 216 / 255.0, 216 / 255.0, 216 / 255.0);
		cairo_paint(cr);
		cairo_set_source_rgb(cr, 0, 0, 0.5);
		cairo_rectangle(cr, 0, 0, 40, 40);
		cairo_fill(cr);
		cairo_destroy(cr);
		cairo_surface_flush(buffer->surface);
	}
	window->Present(BRegion(BRect(0, 0, width - 1, height - 1)));
}

} // namespace


int
main(int argc, char** argv)
{
	const char* logPath = nullptr;
	BRect frame(100, 120, 399, 319);
	BRect popUpFrame;
	bool popUp = false;
	float limits[4] = {0, 32766, 0, 32766};
	const char* title = "Host Probe";
	const char* clipboard = nullptr;
	for (int i = 1; i + 1 < argc; i += 2) {
		if (strcmp(argv[i], "--log") == 0)
			logPath = argv[i + 1];
		else if (strcmp(argv[i], "--frame") == 0)
			ParseRect(argv[i + 1], &frame);
		else if (strcmp(argv[i], "--popup") == 0)
			popUp = ParseRect(argv[i + 1], &popUpFrame);
		else if (strcmp(argv[i], "--limits") == 0)
			sscanf(argv[i + 1], "%f,%f,%f,%f", &limits[0], &limits[1],
				&limits[2], &limits[3]);
		else if (strcmp(argv[i], "--title") == 0)
			title = argv[i + 1];
		else if (strcmp(argv[i], "--clipboard") == 0)
			clipboard = argv[i + 1];
	}
	if (logPath == nullptr) {
		fprintf(stderr, "usage: host_probe --log FILE ...\n");
		return 2;
	}
	gLog = fopen(logPath, "w");
	if (gLog == nullptr)
		return 2;

	host::Host* display = host::CreateGtkHost();
	if (display == nullptr) {
		Log("NO_DISPLAY");
		return 1;
	}
	gLoop = g_main_loop_new(nullptr, FALSE);
	g_unix_signal_add(SIGTERM,
		[](gpointer) -> gboolean {
			g_main_loop_quit(gLoop);
			return G_SOURCE_REMOVE;
		},
		nullptr);

	LogClient mainClient("main");
	host::WindowParams params;
	params.frame = frame;
	params.title = title;
	host::HostWindow* window = display->CreateWindow(params, &mainClient);
	window->SetSizeLimits(limits[0], limits[1], limits[2], limits[3]);
	Paint(window, frame);
	window->Show();

	LogClient tipClient("tip");
	host::HostWindow* tip = nullptr;
	if (popUp) {
		// A tool tip: borderless, never focused, watching the pointer and
		// the keyboard everywhere.
		host::WindowParams tipParams;
		tipParams.frame = popUpFrame;
		tipParams.look = B_BORDERED_WINDOW_LOOK;
		tipParams.feel = B_FLOATING_APP_WINDOW_FEEL;
		tipParams.flags = B_NOT_MOVABLE | B_AVOID_FOCUS;
		tip = display->CreateWindow(tipParams, &tipClient);
		Paint(tip, popUpFrame);
		tip->SetInputInterest(true, true);
		tip->Show();
	}
	if (clipboard != nullptr)
		display->SetClipboardText(clipboard);

	BRect screen = display->ScreenFrame();
	Log("READY screen=%g,%g", screen.right + 1, screen.bottom + 1);
	g_main_loop_run(gLoop);

	if (tip != nullptr)
		display->DestroyWindow(tip);
	display->DestroyWindow(window);
	Log("DONE");
	return 0;
}
