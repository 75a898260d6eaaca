/*
 * A window of the GTK host and nothing else: it opens at the frame asked
 * for, paints its buffer, and writes every event the host posts to it as
 * one line of a log, for the end-to-end tests to compare with what
 * xdotool did.
 *
 *   host_probe --log FILE [--frame L,T,R,B] [--limits MINW,MAXW,MINH,MAXH]
 *              [--title T] [--clipboard TEXT] [--popup L,T,R,B]
 *              [--popup-thread 1]
 *              [--drag-text TEXT --save-name NAME] [--drop L,T,R,B]
 *              [--cursor]
 *
 * With --popup-thread 1 the pop-up is made and painted in a thread of its
 * own before the main loop runs. Both windows paint again when the host
 * asks. With --drag-text, a press and a move with the button held in the
 * main window start a negotiated drag of a bookmark (B_COPY_TARGET with a
 * file type); replies to it are logged as "reply ...". With --drop, a second
 * window "Drop Probe" logs what is dropped on it. With --cursor, the
 * windows show a 16 x 16 cursor of the platform's format: black in the top
 * four rows of its left half, white in the next four, clear elsewhere, hot
 * spot at row 1, column 2.
 */
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <thread>

#include <glib-unix.h>

#include <AppDefs.h>
#include <Entry.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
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
		case host::kMsgHostDrop:
			return "DROP";
		case host::kMsgHostExposed:
			return "EXPOSED";
		case B_COPY_TARGET:
			return "COPY_TARGET";
		default:
			return "OTHER";
	}
}


// What was dropped: its code, its text and the names of its refs.
std::string
Describe(const BMessage& message)
{
	char code[5] = {(char)(message.what >> 24), (char)(message.what >> 16),
		(char)(message.what >> 8), (char)message.what, 0};
	std::string text = std::string("what=") + code;
	const void* bytes;
	ssize_t size;
	if (message.FindData("text/plain", B_MIME_TYPE, &bytes, &size) == B_OK)
		text += " text="
			+ std::string(
				(const char*)bytes, strnlen((const char*)bytes, size));
	entry_ref ref;
	for (int32 i = 0; message.FindRef("refs", i, &ref) == B_OK; i++)
		text += std::string(" ref=") + (ref.name != nullptr ? ref.name : "");
	const char* name;
	if (message.FindString("name", &name) == B_OK)
		text += std::string(" name=") + name;
	if (message.FindRef("directory", &ref) == B_OK)
		text += " directory=1";
	return text;
}


// Logs the replies to our drag, in its own thread.
class ReplyLooper : public BLooper {
public:
	ReplyLooper()
		: BLooper("drag replies")
	{
	}

	virtual void
	MessageReceived(BMessage* message) override
	{
		Log("reply %s", Describe(*message).c_str());
	}
};


const char* dragText = nullptr;
const char* saveName = nullptr;
BMessenger gReplies;


void Paint(host::HostWindow* window, BRect frame);


class LogClient : public host::HostWindowClient {
public:
	explicit LogClient(const char* tag)
		: name(tag)
	{
	}

	host::HostWindow* window = nullptr;
	// The frame it was painted at, painted again when the host asks.
	BRect painted;
	bool pressed = false;
	bool dragged = false;

	// A press and a move with a button held: the drag of a bookmark.
	void
	MaybeStartDrag(BMessage* message)
	{
		int32 buttons = 0;
		message->FindInt32("buttons", &buttons);
		if (message->what == B_MOUSE_DOWN)
			pressed = true;
		else if (message->what == B_MOUSE_UP)
			pressed = dragged = false;
		else if (message->what == B_MOUSE_MOVED && pressed && !dragged
			&& buttons != 0 && window != nullptr && name == "main") {
			dragged = true;
			host::DragParams params;
			params.message = new BMessage(B_MIME_DATA);
			params.message->AddInt32("be:actions", B_COPY_TARGET);
			params.message->AddString("be:types", "application/octet-stream");
			params.message->AddString(
				"be:filetypes", "application/x-vnd.Be-bookmark");
			params.message->AddString("be:clip_name", saveName);
			params.message->AddData(
				"text/plain", B_MIME_TYPE, dragText, strlen(dragText) + 1);
			params.image =
				cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 16);
			params.hotSpot = BPoint(5, 5);
			params.replyTo = gReplies;
			params.buttons = buttons;
			params.saveName = saveName;
			window->StartDrag(params);
			Log("%s DRAG_STARTED", name.c_str());
		}
	}

	virtual void
	PostHostEvent(BMessage* message) override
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
			snprintf(buffer, sizeof(buffer), " screen=%g,%g", point.x, point.y);
			line += buffer;
		}
		const char* ints[] = {"buttons", "clicks", "key", "modifiers",
			"raw_char", "be:old_modifiers"};
		for (const char* field : ints) {
			if (message->FindInt32(field, &value) == B_OK) {
				snprintf(
					buffer, sizeof(buffer), " %s=0x%x", field, (unsigned)value);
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
		BMessage dropped;
		if (message->FindMessage("message", &dropped) == B_OK)
			line += " " + Describe(dropped);
		if (message->HasMessage(host::kDragMessageField))
			line += " dragging=1";
		if (message->FindBool(host::kInterestField, &flag) == B_OK && flag)
			line += " interest=1";
		Log("%s", line.c_str());
		if (dragText != nullptr)
			MaybeStartDrag(message);
		if (message->what == B_QUIT_REQUESTED)
			g_main_loop_quit(gLoop);
		// Later, in the main loop, as a window's thread would.
		if (message->what == host::kMsgHostExposed && window != nullptr
			&& painted.IsValid()) {
			g_idle_add(
				[](gpointer self) -> gboolean {
					LogClient* client = static_cast<LogClient*>(self);
					Paint(client->window, client->painted);
					return G_SOURCE_REMOVE;
				},
				this);
		}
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
	bool popUpThread = false;
	BRect dropFrame;
	bool drop = false;
	bool cursor = false;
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
		else if (strcmp(argv[i], "--popup-thread") == 0)
			popUpThread = strcmp(argv[i + 1], "0") != 0;
		else if (strcmp(argv[i], "--limits") == 0)
			sscanf(argv[i + 1], "%f,%f,%f,%f", &limits[0], &limits[1],
				&limits[2], &limits[3]);
		else if (strcmp(argv[i], "--title") == 0)
			title = argv[i + 1];
		else if (strcmp(argv[i], "--clipboard") == 0)
			clipboard = argv[i + 1];
		else if (strcmp(argv[i], "--drag-text") == 0)
			dragText = argv[i + 1];
		else if (strcmp(argv[i], "--save-name") == 0)
			saveName = argv[i + 1];
		else if (strcmp(argv[i], "--cursor") == 0)
			cursor = strcmp(argv[i + 1], "0") != 0;
		else if (strcmp(argv[i], "--drop") == 0)
			drop = ParseRect(argv[i + 1], &dropFrame);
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
	g_unix_signal_add(
		SIGTERM,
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
	mainClient.window = window;
	if (dragText != nullptr) {
		if (saveName == nullptr)
			saveName = "Bookmark";
		ReplyLooper* replies = new ReplyLooper;
		replies->Run();
		gReplies = BMessenger(replies);
	}
	window->SetSizeLimits(limits[0], limits[1], limits[2], limits[3]);
	Paint(window, frame);
	mainClient.painted = frame;
	window->Show();

	LogClient tipClient("tip");
	host::HostWindow* tip = nullptr;
	auto makeTip = [&] {
		// A tool tip: borderless, never focused, watching the pointer and
		// the keyboard everywhere.
		host::WindowParams tipParams;
		tipParams.frame = popUpFrame;
		tipParams.look = B_BORDERED_WINDOW_LOOK;
		tipParams.feel = B_FLOATING_APP_WINDOW_FEEL;
		tipParams.flags = B_NOT_MOVABLE | B_AVOID_FOCUS;
		tip = display->CreateWindow(tipParams, &tipClient);
		tipClient.window = tip;
		Paint(tip, popUpFrame);
		tipClient.painted = popUpFrame;
		tip->SetInputInterest(true, true);
		tip->Show();
	};
	// Made in a thread of its own, as a window of the interface kit is:
	// it paints before the main loop has made its display window.
	if (popUp && popUpThread)
		std::thread(makeTip).join();
	else if (popUp)
		makeTip();
	LogClient dropClient("drop");
	host::HostWindow* dropWindow = nullptr;
	if (drop) {
		host::WindowParams dropParams;
		dropParams.frame = dropFrame;
		dropParams.title = "Drop Probe";
		dropWindow = display->CreateWindow(dropParams, &dropClient);
		Paint(dropWindow, dropFrame);
		dropWindow->Show();
	}
	if (clipboard != nullptr)
		display->SetClipboardText(clipboard);
	if (cursor) {
		uint8 data[68] = {16, 1, 1, 2};
		for (int row = 0; row < 8; row++) {
			if (row < 4)
				data[4 + 2 * row] = 0xff;
			data[36 + 2 * row] = 0xff;
		}
		display->SetCursor(data, false);
	}

	BRect screen = display->ScreenFrame();
	Log("READY screen=%g,%g", screen.right + 1, screen.bottom + 1);
	g_main_loop_run(gLoop);

	if (tip != nullptr)
		display->DestroyWindow(tip);
	if (dropWindow != nullptr)
		display->DestroyWindow(dropWindow);
	display->DestroyWindow(window);
	Log("DONE");
	return 0;
}
