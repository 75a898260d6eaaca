/*
 * The whole platform on a real display: an application with one window and
 * one view that logs what it receives. The end-to-end tests drive it with
 * xdotool and read the log.
 *
 *   app_probe --log FILE --signature SIG [--frame L,T,R,B]
 *             [--limits MINW,MAXW,MINH,MAXH] [--title T] [--clipboard TEXT]
 *
 * Control+P makes the view read the clipboard and log its "text/plain".
 * The program is launched exclusively: a second start with the same
 * signature brings the running window to the front and exits.
 */
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <mutex>
#include <string>

#include <Application.h>
#include <Clipboard.h>
#include <Message.h>
#include <Roster.h>
#include <View.h>
#include <Window.h>

// Runs a one-window application and writes a line to a shared log for the input, window and
// clipboard events it handles, so that another process can follow it by reading the file. main
// opens the log and builds the application from the command line; ReadyToRun then creates the
// window, fills the clipboard if asked and logs READY. The view's and window's hooks log through
// Log, which takes a lock because they run outside the application's thread. Closing the window
// posts a quit to the application, so Run returns and DONE ends the log.
extern "C" const uint32 be_app_launch_flags = B_EXCLUSIVE_LAUNCH;

namespace {

FILE* gLog = nullptr;
std::mutex gLogLock;


void
Log(const char* format, ...)
{
	std::lock_guard<std::mutex> guard(gLogLock);
	if (gLog == nullptr)
		return;
	va_list args;
	va_start(args, format);
	vfprintf(gLog, format, args);
	va_end(args);
	fputc('\n', gLog);
	// Flushed per line, so a reader polling the file sees each event at once.
	fflush(gLog);
}


// A null message or a missing field gives 0, which the log can't tell from a real 0.
int32
IntField(const BMessage* message, const char* name)
{
	int32 value = 0;
	if (message != nullptr)
		message->FindInt32(name, &value);
	return value;
}


std::string
Hex(const char* bytes)
{
	std::string out;
	char buffer[4];
	for (const char* c = bytes; c != nullptr && *c != '\0'; c++) {
		// The cast keeps bytes above 0x7f from being sign-extended: 0xc3 gives "c3", where a
		// negative char would print as "ffffffc3", cut to fit the buffer.
		snprintf(buffer, sizeof(buffer), "%02x", (uint8)*c);
		out += buffer;
	}
	return out;
}


class LogView : public BView {
public:
	LogView(BRect frame)
		: BView(frame, "log", B_FOLLOW_ALL_SIDES, B_WILL_DRAW | B_NAVIGABLE)
	{
		SetViewColor(216, 216, 216);
	}

	virtual void
	AttachedToWindow() override
	{
		// Without the focus, keys would not reach KeyDown until something else gave it to the
		// view.
		MakeFocus(true);
	}

	virtual void
	Draw(BRect) override
	{
		SetHighColor(0, 0, 128);
		// Both edges count, so this covers 40 by 40 pixels.
		FillRect(BRect(0, 0, 39, 39));
		SetHighColor(0, 0, 0);
		DrawString("Kestrane end-to-end probe", BPoint(50, 25));
	}

	virtual void
	MouseDown(BPoint where) override
	{
		// The hook is passed only the point; buttons, clicks and modifiers come from the message
		// being handled.
		const BMessage* m = Window()->CurrentMessage();
		Log("VIEW MOUSE_DOWN where=%g,%g buttons=0x%x clicks=%d "
			"modifiers=0x%x",
			where.x, where.y, IntField(m, "buttons"), IntField(m, "clicks"),
			IntField(m, "modifiers"));
	}

	// Tells a test that the window has the pointer before it clicks.
	virtual void
	MouseMoved(BPoint where, uint32, const BMessage*) override
	{
		Log("VIEW MOUSE_MOVED where=%g,%g", where.x, where.y);
	}

	virtual void
	MouseUp(BPoint where) override
	{
		const BMessage* m = Window()->CurrentMessage();
		Log("VIEW MOUSE_UP where=%g,%g buttons=0x%x", where.x, where.y,
			IntField(m, "buttons"));
	}

	virtual void
	KeyDown(const char* bytes, int32) override
	{
		const BMessage* m = Window()->CurrentMessage();
		Log("VIEW KEY_DOWN key=0x%x modifiers=0x%x raw_char=0x%x bytes=%s",
			IntField(m, "key"), IntField(m, "modifiers"),
			IntField(m, "raw_char"), Hex(bytes).c_str());
		// Control+P: read the clipboard in the window's thread.
		if (bytes[0] == 0x10 && IntField(m, "raw_char") == 'p'
			&& be_clipboard->Lock()) {
			const void* text = nullptr;
			ssize_t size = 0;
			be_clipboard->Data()->FindData(
				"text/plain", B_MIME_TYPE, &text, &size);
			// Copied while the lock is held, because the pointer refers to data inside the
			// clipboard's message.
			std::string copy = text != nullptr
				? std::string((const char*)text, size)
				: std::string();
			be_clipboard->Unlock();
			// The size counts a terminating NUL but Hex stops at it: "hi" with its NUL logs size=3
			// text=6869.
			Log("CLIPBOARD read size=%d text=%s", (int)size,
				Hex(copy.c_str()).c_str());
		}
	}

	virtual void
	MessageReceived(BMessage* message) override
	{
		if (message->what == B_UNMAPPED_KEY_DOWN) {
			Log("VIEW UNMAPPED_KEY_DOWN key=0x%x modifiers=0x%x",
				IntField(message, "key"), IntField(message, "modifiers"));
			return;
		}
		BView::MessageReceived(message);
	}
};


class ProbeWindow : public BWindow {
public:
	ProbeWindow(BRect frame, const char* title)
		: BWindow(frame, title, B_TITLED_WINDOW, B_QUIT_ON_WINDOW_CLOSE)
	{
		AddChild(new LogView(Bounds()));
	}

	virtual void
	FrameResized(float width, float height) override
	{
		// Width and height are one less than the pixels covered: 300 pixels across logs width=299.
		BRect frame = Frame();
		Log("WINDOW RESIZED width=%g height=%g frame=%g,%g,%g,%g", width,
			height, frame.left, frame.top, frame.right, frame.bottom);
	}

	virtual void
	WindowActivated(bool active) override
	{
		Log("WINDOW ACTIVATED active=%d", active ? 1 : 0);
		BWindow::WindowActivated(active);
	}

	virtual bool
	QuitRequested() override
	{
		be_app->PostMessage(B_QUIT_REQUESTED);
		return true;
	}
};


class ProbeApp : public BApplication {
public:
	ProbeApp(const char* signature, BRect windowFrame, const float* sizeLimits,
		const char* windowTitle, const char* clipboardText)
		: BApplication(signature),
		  frame(windowFrame),
		  title(windowTitle),
		  clipboard(clipboardText != nullptr ? clipboardText : "")
	{
		// Copies four floats, in the order SetSizeLimits takes them: minimum and maximum width,
		// then minimum and maximum height.
		memcpy(limits, sizeLimits, sizeof(limits));
	}

	virtual void
	ReadyToRun() override
	{
		ProbeWindow* window = new ProbeWindow(frame, title.c_str());
		window->SetSizeLimits(limits[0], limits[1], limits[2], limits[3]);
		window->Show();
		// With no text given, the clipboard keeps what it holds.
		if (!clipboard.empty() && be_clipboard->Lock()) {
			be_clipboard->Clear();
			// The platform's text carries its terminating NUL.
			be_clipboard->Data()->AddData("text/plain", B_MIME_TYPE,
				clipboard.c_str(), clipboard.size() + 1);
			status_t status = be_clipboard->Commit();
			be_clipboard->Unlock();
			Log("CLIPBOARD committed status=%d", (int)status);
		}
		// Logged last, so the window has been shown and any commit logged by then.
		Log("READY");
	}

private:
	BRect frame;
	float limits[4];
	std::string title;
	std::string clipboard;
};


bool
ParseRect(const char* text, BRect* rect)
{
	float l, t, r, b;
	// Fewer than four numbers leave the rectangle untouched, so main's default frame stays.
	if (text == nullptr || sscanf(text, "%f,%f,%f,%f", &l, &t, &r, &b) != 4)
		return false;
	*rect = BRect(l, t, r, b);
	return true;
}

} // namespace


int
main(int argc, char** argv)
{
	const char* logPath = nullptr;
	const char* signature = "application/x-vnd.kestrane-e2e-probe";
	const char* title = "App Probe";
	const char* clipboard = nullptr;
	BRect frame(100, 120, 399, 319);
	float limits[4] = {0, 32766, 0, 32766};
	// Options are read in pairs: an unknown one is skipped with its value, and a last one without
	// a value is ignored.
	for (int i = 1; i + 1 < argc; i += 2) {
		if (strcmp(argv[i], "--log") == 0)
			logPath = argv[i + 1];
		else if (strcmp(argv[i], "--signature") == 0)
			signature = argv[i + 1];
		else if (strcmp(argv[i], "--frame") == 0)
			ParseRect(argv[i + 1], &frame);
		else if (strcmp(argv[i], "--limits") == 0)
			sscanf(argv[i + 1], "%f,%f,%f,%f", &limits[0], &limits[1],
				&limits[2], &limits[3]);
		else if (strcmp(argv[i], "--title") == 0)
			title = argv[i + 1];
		else if (strcmp(argv[i], "--clipboard") == 0)
			clipboard = argv[i + 1];
	}
	if (logPath == nullptr) {
		fprintf(stderr, "usage: app_probe --log FILE ...\n");
		return 2;
	}
	// Appending: a second instance writes to the same log before it exits.
	gLog = fopen(logPath, "a");
	if (gLog == nullptr)
		return 2;
	Log("START");

	ProbeApp app(signature, frame, limits, title, clipboard);
	app.Run();
	Log("DONE");
	return 0;
}
