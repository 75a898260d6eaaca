/*
 * HeadlessHost: the host without a display. Windows are their back
 * buffers on a virtual 1280 × 1024 screen; one virtual pointer and one
 * keyboard. Tests drive it through the calls below: they select it first
 * (Install, before any window exists), then find windows, inject input,
 * let the windows settle, and look at pixels, the clipboard, the cursor,
 * beeps and drags.
 *
 * Routing. Pointer events go to the topmost shown window under the
 * pointer; between a press and the release of all buttons to the window of
 * the press; besides, to every window that asked for the pointer
 * everywhere. Keys go to the active window and to windows that asked for
 * the keyboard. Showing a window that can take the focus activates it;
 * pop-ups never take it.
 *
 * File panels: the panel's seam belongs to the panel; it may keep its own
 * answer queue for tests here beside these calls.
 */
#ifndef HEADLESS_HOST_H
#define HEADLESS_HOST_H

#include <memory>
#include <string>
#include <vector>

#include <GraphicsDefs.h>
#include <Rect.h>

#include "host/AccessibleTree.h"
#include "host/Host.h"

class BMessage;

namespace host {

// The headless host, made on the first call (HostChoice.cpp picks it).
Host* CreateHeadlessHost();

class HeadlessHost : public Host {
public:
	// Selects the headless host for this process and returns it; NULL when
	// another host was chosen already.
	static HeadlessHost* Install();
	// The headless host when it is the process's host, else NULL.
	static HeadlessHost* Current();

	struct WindowInfo {
		int32 id = -1;
		std::string title;
		BRect frame;
		bool shown = false;
		bool active = false;
		bool popUp = false;
		// Width()/Height() limits as the window set them.
		float minWidth = 0;
		float maxWidth = 0;
		float minHeight = 0;
		float maxHeight = 0;
	};

	// Back to front.
	std::vector<WindowInfo> Windows();
	// The frontmost window with that title (shown ones first).
	bool FindWindow(const char* title, WindowInfo* info);
	bool GetWindow(int32 id, WindowInfo* info);

	// The pointer, in screen coordinates.
	void MovePointer(BPoint screenWhere);
	void PressButtons(uint32 buttons, int32 clicks = 1);
	void ReleaseButtons(uint32 buttons);
	// Move, press and release.
	void Click(BPoint screenWhere, uint32 buttons = 1, int32 clicks = 1);
	BPoint Pointer();

	// Keys by key number with the modifier bits held meanwhile (a generic
	// bit alone stands for the left key; lock bits are set with SetLocks).
	// PressKey is down and up.
	void PressKey(int32 key, uint32 modifiers = 0);
	void KeyDown(int32 key, uint32 modifiers = 0);
	void KeyUp(int32 key, uint32 modifiers = 0);
	// Types text of letters, digits, space and US punctuation.
	void TypeText(const char* text);
	void SetLocks(bool capsLock, bool numLock, bool scrollLock);

	// The user resizes, moves, closes or activates a window.
	void UserResize(int32 id, float width, float height);
	void UserMove(int32 id, BPoint leftTop);
	void UserClose(int32 id);
	void UserActivate(int32 id);

	// Waits until every window has handled what is queued and painted,
	// twice in a row with nothing left; false when timeout passed first.
	bool Settle(bigtime_t timeout = 5000000);

	// Pixels of a window's buffer (window coordinates); alpha is 255.
	rgb_color Pixel(int32 id, int32 x, int32 y);
	status_t SavePNG(int32 id, const char* path);

	std::string ClipboardText();
	bool HasClipboardText();
	// As if another program copied text.
	void SetClipboardTextFromOutside(const std::string& text);
	// The primary selection; empty when none was set.
	std::string PrimaryText();

	int32 BeepCount();

	// The cursor: 0 the default pointer, 1 the text pointer, 2 a custom
	// shape (CursorData holds its 68 bytes).
	int32 CursorKind();
	std::vector<uint8> CursorData();
	bool CursorHidden();

	// The drag in progress.
	bool IsDragging();
	// A copy of the dragged message; false when no drag.
	bool GetDragMessage(BMessage* message);
	BPoint DragHotSpot();
	// The image size (0 × 0 for an outline drag) and a pixel of it.
	BRect DragImageBounds();
	rgb_color DragImagePixel(int32 x, int32 y);
	drawing_mode DragMode();

	// A file manager takes the drag in progress into folder as name: it
	// checks that the drag offers B_COPY_TARGET, refuses names with "/",
	// "." and "..", creates the empty file, sends the B_COPY_TARGET reply
	// with "directory" (the folder's ref) and "name" to the drag's reply
	// address, and ends the drag as the release of the buttons would.
	// B_BAD_VALUE for a refused name, B_NOT_ALLOWED when the drag offers no
	// copy, B_ERROR without a drag, or the error of creating the file.
	status_t DropIntoFolder(const char* folder, const char* name);
	// A file manager drops files on the point: B_SIMPLE_DATA with "refs".
	status_t DropFiles(
		const std::vector<std::string>& paths, BPoint screenWhere);

	// Accessibility: windows publish their accessible trees while it is
	// on; the last tree a window published (NULL before any); a request of
	// an assistive technology for a node of it (host::kMsgHostAccessible).
	void SetAccessibilityActive(bool active);

	// What a window last told about typed text (HostWindow::SetTextInput):
	// whether its focus view takes text, and where its caret is (window
	// coordinates). False when it told nothing yet.
	struct TextInputInfo {
		bool enabled = false;
		BRect caret;
	};
	bool GetTextInput(int32 id, TextInputInfo* info);
	std::shared_ptr<const AccessibleTree> AccessibleTreeOf(int32 id);
	void PerformAccessible(
		int32 id, uint64 node, int32 action, const char* text = nullptr);

	// Host.
	virtual const char* Name() const override;
	virtual HostWindow* CreateWindow(
		const WindowParams& params, HostWindowClient* client) override;
	virtual void DestroyWindow(HostWindow* window) override;
	virtual BRect ScreenFrame() override;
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
	virtual void RunMainLoop(BLooper* app) override;
	virtual void QuitMainLoop() override;
	virtual bool AccessibilityActive() override;

	struct Data;
	class Window;

private:
	friend Host* CreateHeadlessHost();

	HeadlessHost();
	virtual ~HeadlessHost() override;

	Data* data;
};

} // namespace host

#endif // HEADLESS_HOST_H
