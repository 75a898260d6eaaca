/*
 * BWindow: a window on the screen, with its own thread, queue and lock. It
 * holds a tree of views, routes the mouse and the keyboard to them and
 * repaints what they invalidate.
 */
#ifndef WINDOW_H
#define WINDOW_H

#include <InterfaceDefs.h>
#include <Looper.h>
#include <Rect.h>

class BMenuBar;
class BMessage;
class BMessageRunner;
class BView;

namespace BPrivate {
struct WindowAccess;
}


class BWindow : public BLooper {
public:
	// A new window is hidden and locked; the first Show starts its thread.
	BWindow(BRect frame, const char* title, window_type type, uint32 flags,
		uint32 workspace = B_CURRENT_WORKSPACE);
	BWindow(BRect frame, const char* title, window_look look, window_feel feel,
		uint32 flags, uint32 workspace = B_CURRENT_WORKSPACE);
	// Never delete a window: Quit it.
	virtual ~BWindow() override;

	// Hides the window, deletes its views and itself. From another thread
	// it returns once that is done.
	virtual void Quit() override;
	virtual bool QuitRequested() override;
	void
	Close()
	{
		Quit();
	}

	virtual void DispatchMessage(BMessage* message, BHandler* target) override;
	virtual void MessageReceived(BMessage* message) override;

	// The views directly in the window; their Parent() is NULL.
	void AddChild(BView* child, BView* before = NULL);
	bool RemoveChild(BView* child);
	int32 CountChildren() const;
	BView* ChildAt(int32 index) const;
	// The deepest visible view at point (window coordinates), NULL when
	// none.
	BView* FindView(BPoint point) const;
	BView* FindView(const char* name) const;
	BView* CurrentFocus() const;
	BView* LastMouseMovedView() const;

	// Show and Hide nest.
	virtual void Show();
	virtual void Hide();
	bool IsHidden() const;
	virtual void Minimize(bool minimize);
	bool IsMinimized() const;
	virtual void Zoom(BPoint origin, float width, float height);
	void Zoom();

	// The content area in screen coordinates; Bounds() is the same size at
	// (0, 0).
	BRect Frame() const;
	BRect Bounds() const;
	void MoveBy(float dx, float dy);
	void MoveTo(BPoint point);
	void MoveTo(float x, float y);
	void ResizeBy(float dx, float dy);
	void ResizeTo(float width, float height);
	// Limits in Width()/Height() terms. They bind the user and programmatic
	// resizes alike.
	void SetSizeLimits(
		float minWidth, float maxWidth, float minHeight, float maxHeight);
	void GetSizeLimits(
		float* minWidth, float* maxWidth, float* minHeight, float* maxHeight);
	void SetZoomLimits(float maxWidth, float maxHeight);
	void CenterOnScreen();

	const char* Title() const;
	void SetTitle(const char* title);

	window_look Look() const;
	status_t SetLook(window_look look);
	window_feel Feel() const;
	status_t SetFeel(window_feel feel);
	window_type Type() const;
	status_t SetType(window_type type);
	uint32 Flags() const;
	status_t SetFlags(uint32 flags);
	uint32 Workspaces() const;
	void SetWorkspaces(uint32 workspaces);

	// Makes the window active and frontmost (not while hidden).
	void Activate(bool active = true);
	bool IsActive() const;
	bool IsFront() const;

	virtual void FrameMoved(BPoint newPosition);
	virtual void FrameResized(float newWidth, float newHeight);
	virtual void WindowActivated(bool active);
	virtual void WorkspacesChanged(uint32 oldWorkspaces, uint32 newWorkspaces);
	virtual void WorkspaceActivated(int32 workspace, bool active);
	virtual void ScreenChanged(BRect screenSize, color_space depth);
	virtual void MenusBeginning();
	virtual void MenusEnded();

	// Batches drawing and view changes of a locked window.
	void BeginViewTransaction();
	void EndViewTransaction();
	void Flush() const;
	void Sync() const;
	// Repaints what is invalid now, in the calling thread (window locked).
	void UpdateIfNeeded();
	void DisableUpdates();
	void EnableUpdates();
	bool NeedsUpdate() const;

	// Command+key with modifiers sends message to target (the window by
	// default). The window owns the message.
	void AddShortcut(uint32 key, uint32 modifiers, BMessage* message);
	void AddShortcut(
		uint32 key, uint32 modifiers, BMessage* message, BHandler* target);
	void RemoveShortcut(uint32 key, uint32 modifiers);

	// The menu bar whose shortcuts the window offers, by default the first
	// one attached.
	void SetKeyMenuBar(BMenuBar* bar);
	BMenuBar* KeyMenuBar() const;

	void SetDefaultButton(BView* button);
	BView* DefaultButton() const;

	void SetPulseRate(bigtime_t rate);
	bigtime_t PulseRate() const;

	BPoint ConvertToScreen(BPoint windowPoint) const;
	void ConvertToScreen(BPoint* windowPoint) const;
	BPoint ConvertFromScreen(BPoint screenPoint) const;
	void ConvertFromScreen(BPoint* screenPoint) const;
	BRect ConvertToScreen(BRect windowRect) const;
	void ConvertToScreen(BRect* windowRect) const;
	BRect ConvertFromScreen(BRect screenRect) const;
	void ConvertFromScreen(BRect* screenRect) const;

	bool IsModal() const;
	bool IsFloating() const;

protected:
	virtual BHandler* MessageTarget(
		BMessage* message, BHandler* target, bool usePreferred) override;
	virtual void MessageHandled(bool queueEmpty) override;

private:
	friend class BView;
	friend class BBitmap;
	friend struct BPrivate::WindowAccess;

	struct Data;

	BWindow(const BWindow&) = delete;
	BWindow& operator=(const BWindow&) = delete;

	void Init(BRect frame, const char* title, window_look look,
		window_feel feel, uint32 flags, uint32 workspace);
	void HandleMouse(BMessage* message, BView* view);
	void HandleKeyDown(BMessage* message, BView* view);
	bool HandleShortcut(BMessage* message, uint32 modifiers);
	void HandleDrop(BMessage* message);
	void UpdateViewCursor(BView* under);
	void ApplyFrame(BRect frame, bool fromHost);

	Data* data;
};

#endif // WINDOW_H
