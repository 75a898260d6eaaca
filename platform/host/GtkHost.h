/*
 * GtkHost: the host on an X11 display through GTK 3. Windows are bare GDK
 * toplevels, and the program links GDK alone; GTK is loaded the first time
 * the clipboard, a drag or a file dialog needs it. All GDK and GTK calls run
 * on the main thread, which runs the application's loop inside the GLib
 * main loop; window threads post there and never make it wait.
 */
#ifndef GTK_HOST_H
#define GTK_HOST_H

#include <functional>
#include <string>

#include <gdk/gdk.h>

#include "host/Host.h"

class GtkKeyboard;

namespace host {

class AccessibleBridge;
class GtkHostWindow;


class GtkHost : public Host {
public:
	// Main thread. NULL when no display can be opened.
	static GtkHost* Create();
	virtual ~GtkHost() override;

	virtual const char* Name() const override;

	virtual void RunMainLoop(BLooper* app) override;
	virtual void QuitMainLoop() override;

	virtual HostWindow* CreateWindow(
		const WindowParams& params, HostWindowClient* client) override;
	virtual void DestroyWindow(HostWindow* window) override;

	virtual BRect ScreenFrame() override;
	// Device pixels per point of the screen's windows (GDK_SCALE, or the
	// desktop's setting), as the display opened.
	int ScreenScale() const;
	virtual void GetPointer(BPoint* screenWhere, uint32* buttons) override;
	virtual void GetKeyInfo(key_info* info) override;

	virtual void SetCursor(const uint8* data, bool textCursor) override;
	virtual void HideCursor(bool hide) override;

	virtual bool GetClipboardText(std::string* text) override;
	virtual void SetClipboardText(const std::string& text) override;
	virtual uint32 ClipboardChangeCount() override;
	virtual void SetPrimaryText(const std::string& text) override;
	virtual bool GetPrimaryText(std::string* text) override;

	virtual void Beep() override;
	virtual void CompleteStartup(const std::string& startupId) override;
	virtual bool TypeIcon(
		const char* contentType, int32 size, std::vector<uint8>* rgba) override;
	virtual bool AccessibilityActive() override;

	// For the host's windows.
	void PostToMain(std::function<void()> job);
	bool IsMainThread() const;
	GdkDisplay* Display() const;
	// Main thread.
	void WindowRealized(GtkHostWindow* window);
	void WindowGone(GtkHostWindow* window);
	// The live window made for client, or NULL.
	GtkHostWindow* WindowOfClient(const HostWindowClient* client) const;
	// Whether one of our windows has the keyboard focus.
	bool HasFocusedWindow() const;
	GdkCursor* CurrentCursor() const;
	void UpdatePointerWatch();
	void StartDrag(GtkHostWindow* source, DragParams& params);
	// Main thread: the windows on the accessibility bus; every window asked
	// to publish its accessible tree.
	AccessibleBridge* Accessible() const;
	void RequestAccessibleTrees();
	// Main thread: window's focus view takes text (HostWindow::SetTextInput).
	void SetTextInput(GtkHostWindow* window, bool enabled, BRect caret);

private:
	struct Data;

	GtkHost();
	bool Init();

	static void OnEvent(GdkEvent* event, gpointer self);
	void HandleEvent(GdkEvent* event);
	void HandleKey(GtkHostWindow* window, const GdkEventKey& event);
	void PostCommittedText(GdkWindow* window, const std::string& text);
	void PostPreedit(GdkWindow* window, const std::string& text, int cursor);
	void HandleButton(GtkHostWindow* window, const GdkEventButton& event);
	void HandleMotion(GtkHostWindow* window, double x, double y, double rootX,
		double rootY, uint32 state, guint32 time);
	void HandleScroll(GtkHostWindow* window, const GdkEventScroll& event);
	void PostPointerElsewhere(
		GtkHostWindow* except, BMessage* message, BPoint screenWhere);
	GtkHostWindow* OwnWindowUnder(
		GtkHostWindow* popUp, BPoint screenWhere, BPoint origin);
	void PostPointer(GtkHostWindow* window, double x, double y, BPoint origin,
		BPoint screenWhere, uint32 buttons, BMessage* message);
	void SetPointerCache(BPoint where, uint32 buttons);
	uint32 CurrentModifiers(uint32 state) const;
	// Sets or reads the text of a selection (CLIPBOARD, PRIMARY); what we
	// own comes from cached, without asking the server. Any thread.
	void SetSelectionText(
		GdkAtom selection, const std::string& text, std::string* cached);
	bool GetSelectionText(
		GdkAtom selection, const std::string* cached, std::string* text);
	static gboolean OnPointerWatch(gpointer self);

	Data* data;
};


// The GTK host, or NULL when no display can be opened. Main thread.
Host* CreateGtkHost();

} // namespace host

#endif // GTK_HOST_H
