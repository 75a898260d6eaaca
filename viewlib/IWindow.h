/*
 * IWindow: the base class of every window of the application. It sizes
 * itself to its content through the layout protocol and limits resizing to
 * what the content accepts, reopens where it was last closed (the frame
 * store), registers itself in the window registry so that the application
 * ends with its last window, and shows the help text of the view under a
 * resting pointer as a tool tip.
 *
 * A subclass builds one tree of layout views in its constructor and adds its
 * root, an IView, as the window's only child; everything else happens in
 * Show.
 *
 * ToolTipView is the text view inside a tip window; it closes its own window
 * as soon as the pointer moves or a key is pressed.
 */
#ifndef IWINDOW_H
#define IWINDOW_H

#include <Messenger.h>
#include <TextView.h>
#include <Window.h>

class BMessageRunner;
class IView;
class ToolTipView;

// The help pulse: sent to the window every 0.2 s while it is active.
const uint32 kHelpPulse = 10000;


class IWindow : public BWindow {
public:
	// frameKey names the window in the frame store and must outlive the
	// window (the application passes literals). frame is used until a frame
	// was stored under that key.
	IWindow(const char* frameKey, const char* title, BRect frame,
		window_look look, window_feel feel, uint32 flags,
		uint32 workspace = B_CURRENT_WORKSPACE);
	// The same, centred over parent after every CalcLayout.
	IWindow(BWindow* parent, const char* frameKey, const char* title,
		BRect frame, window_look look, window_feel feel, uint32 flags,
		uint32 workspace = B_CURRENT_WORKSPACE);
	virtual ~IWindow() override;

	virtual void MessageReceived(BMessage* message) override;
	// Remembers the frame, stops the help pulse and closes an open tip.
	virtual void Quit() override;
	virtual void FrameResized(float width, float height) override;
	virtual void MenusBeginning() override;
	virtual void MenusEnded() override;
	virtual void WindowActivated(bool active) override;
	// Runs the preference pass, shows the window and starts the help pulse.
	virtual void Show() override;

	// Sizes the window to its content within the content's limits and lays
	// it out. Runs in the calling thread; call it again after changing the
	// content or the language.
	virtual void CalcLayout();
	// Lays the root view out in the window's bounds with the preferences of
	// the last CalcLayout. Locks the window itself.
	virtual void Layout();

	// Opens a tip window showing text next to the resting pointer. Runs in
	// the window's thread.
	void ShowHelp(const char* text);

protected:
	// The IView part of the first child, NULL without one.
	IView* RootView() const;

	const char* frameKey;
	// Owned; NULL while the help pulse is stopped.
	BMessageRunner* helpRunner;
	// Pointer position at the previous pulse, root-view coordinates.
	BPoint lastMouse;
	// Consecutive pulses with the pointer at rest.
	int32 stillPulses;
	// A tip was opened for the current rest.
	bool helpShown;
	// The open tip window, NULL when none. The tip clears it from its own
	// thread when it closes itself, so it is only read and written under the
	// tip lock (see IWindow.cpp).
	BWindow* helpWindow;
	BWindow* parentWindow;

private:
	// When the display is lost the process ends without its windows
	// quitting: stores the frames of the open ones, as quitting would, and
	// writes the frames file.
	static void StoreFramesOnDisplayLoss();

	void StartHelpPulse();
	void StopHelpPulse();
	// Cuts the link between the open tip, if any, and this window; close
	// also makes the tip quit, otherwise it closes itself on the next
	// movement or key.
	void DropHelpWindow(bool close = true);

	// The view inside helpWindow and a messenger to it; valid while
	// helpWindow is not NULL, under the tip lock.
	ToolTipView* helpTip;
	BMessenger helpMessenger;
};


class ToolTipView : public BTextView {
public:
	// owner is the address of the owning window's helpWindow, which the tip
	// clears when it closes itself.
	ToolTipView(BWindow** owner, BRect frame, const char* name, BRect textRect,
		uint32 resizingMode, uint32 flags);
	virtual ~ToolTipView() override;

	// The tip sees every pointer movement and key press, also outside its
	// own window.
	virtual void AttachedToWindow() override;
	virtual void DetachedFromWindow() override;
	virtual void MouseMoved(
		BPoint where, uint32 transit, const BMessage* dragMessage) override;
	virtual void KeyDown(const char* bytes, int32 numBytes) override;
	// A tool tip with its text, for assistive technologies.
	virtual void GetAccessibleInfo(accessible_info* info) const override;

private:
	friend class IWindow;

	void CloseTip();
	void ForgetOwner();

	BWindow** owner;
	// Position at the first mouse-moved event, (-1, -1) before it.
	BPoint firstPoint;
};

#endif // IWINDOW_H
