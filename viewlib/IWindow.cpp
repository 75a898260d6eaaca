/*
 * IWindow: the self-sizing window base class, and ToolTipView, the text view
 * of its help tips.
 */
#include "IWindow.h"

#include <math.h>

#include <mutex>

#include <AppDefs.h>
#include <DisplayLoss.h>
#include <Message.h>
#include <MessageRunner.h>
#include <Screen.h>
#include <View.h>

#include "IView.h"
#include "IWindowPrefs.h"
#include "WindowList.h"


static const bigtime_t kHelpInterval = 200000;
// Pulses with the pointer at rest before a tip opens: 1.2 to 1.4 s.
static const int32 kStillPulsesForHelp = 6;

// Guards the link between a window and its open tip: the owner's helpWindow,
// helpTip and helpMessenger, and the tip's owner pointer. The tip closes
// itself in its own thread while the owner may drop it from another, so
// both sides change the link only under this lock, and the owner never
// addresses a tip that has already let go of it. Nothing else is done while
// holding it: no window lock is taken and no message is sent, so it cannot
// deadlock with either window's lock.
static std::mutex tipLock;


static rgb_color
Color(uint8 red, uint8 green, uint8 blue)
{
	rgb_color color;
	color.set_to(red, green, blue, 255);
	return color;
}


// The frame a window starts with: the stored one when there is one. A
// stored frame comes from a file and may be anything: one that is no frame
// at all (not finite, or of a negative size) gives the built-in frame, one
// larger than the screen is made to fit it, before any buffer is made for
// it. Where it lies is kept, off the screen too; the window's content
// brings it up to its minimum size when it is shown.
static BRect
InitialFrame(const char* key, BRect frame)
{
	if (gWindowFrames == NULL)
		return frame;
	BRect stored = gWindowFrames->GetRect(key, frame);
	if (!isfinite(stored.left) || !isfinite(stored.top)
		|| !isfinite(stored.right) || !isfinite(stored.bottom)
		|| !isfinite(stored.Width()) || !isfinite(stored.Height())
		|| stored.Width() < 0 || stored.Height() < 0)
		return frame;
	BRect screen = BScreen(B_MAIN_SCREEN_ID).Frame();
	if (screen.Width() > 0 && stored.Width() > screen.Width())
		stored.right = stored.left + screen.Width();
	if (screen.Height() > 0 && stored.Height() > screen.Height())
		stored.bottom = stored.top + screen.Height();
	return stored;
}


IWindow::IWindow(const char* key, const char* title, BRect frame,
	window_look look, window_feel feel, uint32 flags, uint32 workspace)
	: BWindow(InitialFrame(key, frame), i_translate(title), look, feel, flags,
		workspace),
	  frameKey(key),
	  helpRunner(NULL),
	  lastMouse(-1, -1),
	  stillPulses(0),
	  helpShown(false),
	  helpWindow(NULL),
	  parentWindow(NULL),
	  helpTip(NULL)
{
	if (gWindowList != NULL)
		gWindowList->AddWindow(this);
	BPrivate::SetDisplayLostHook(&IWindow::StoreFramesOnDisplayLoss);
}


IWindow::IWindow(BWindow* parent, const char* key, const char* title,
	BRect frame, window_look look, window_feel feel, uint32 flags,
	uint32 workspace)
	: IWindow(key, title, frame, look, feel, flags, workspace)
{
	parentWindow = parent;
}


IWindow::~IWindow()
{
	DropHelpWindow();
	delete helpRunner;
	helpRunner = NULL;
	// The registry asks the application to quit when this was its last
	// window.
	if (gWindowList != NULL)
		gWindowList->RemoveWindow(this);
}


IView*
IWindow::RootView() const
{
	return dynamic_cast<IView*>(ChildAt(0));
}


void
IWindow::MessageReceived(BMessage* message)
{
	if (message->what != kHelpPulse) {
		BWindow::MessageReceived(message);
		return;
	}

	// No tips for a window in the background.
	BView* root = ChildAt(0);
	if (!IsActive() || !IsFront() || root == NULL)
		return;

	BPoint where;
	uint32 buttons = 0;
	root->GetMouse(&where, &buttons, true);

	if (where == lastMouse && buttons == 0) {
		if (!helpShown)
			stillPulses++;
		if (stillPulses == kStillPulsesForHelp) {
			// The nearest view with help, from the deepest view under the
			// pointer up to the root. Without one, stillPulses counts on past
			// the threshold, so the search runs once per rest.
			BPoint inWindow = lastMouse + root->Frame().LeftTop();
			for (BView* view = FindView(inWindow); view != NULL;
				 view = view->Parent()) {
				IView* layoutView = dynamic_cast<IView*>(view);
				if (layoutView != NULL && layoutView->helpText != NULL) {
					ShowHelp(layoutView->helpText);
					stillPulses = 0;
					helpShown = true;
					break;
				}
			}
		}
	} else {
		stillPulses = 0;
		lastMouse = where;
		if (helpShown) {
			// The tip closes itself on the movement, or on the next one
			// after a button pressed at rest; the window only lets go.
			DropHelpWindow(false);
			helpShown = false;
		}
	}

	BWindow::MessageReceived(message);
}


void
IWindow::Quit()
{
	if (gWindowFrames != NULL)
		gWindowFrames->StoreRect(frameKey, Frame());
	StopHelpPulse();
	DropHelpWindow();
	BWindow::Quit();
}


void
IWindow::FrameResized(float, float)
{
	Layout();
}


void
IWindow::MenusBeginning()
{
	StopHelpPulse();
}


void
IWindow::MenusEnded()
{
	StartHelpPulse();
}


void
IWindow::WindowActivated(bool active)
{
	if (active)
		StartHelpPulse();
	else
		StopHelpPulse();
}


void
IWindow::Show()
{
	CalcLayout();

	// The help state is prepared before the window's thread runs: once
	// BWindow::Show has started it, a quit request may already have deleted
	// the window, so nothing may touch it after that call.
	if (Lock()) {
		DropHelpWindow();
		helpShown = false;
		stillPulses = 0;
		// Far away from any real position, so the first pulse counts as a
		// movement.
		lastMouse = BPoint(100000, 100000);
		StartHelpPulse();
		Unlock();
	}

	BWindow::Show();
}


// Runs in the main thread while the windows' threads may be waiting for
// it: nothing here waits for them for long.
void
IWindow::StoreFramesOnDisplayLoss()
{
	IWindowPrefs* store = gWindowFrames;
	if (store == NULL)
		return;
	WindowList* list = gWindowList;
	if (list != NULL && list->LockWithTimeout(500000) == B_OK) {
		for (int32 i = 0; BWindow* window = list->WindowAt(i); i++) {
			IWindow* layoutWindow = dynamic_cast<IWindow*>(window);
			if (layoutWindow != NULL)
				store->StoreRect(layoutWindow->frameKey, layoutWindow->Frame());
		}
		list->Unlock();
	}
	store->WriteFile();
}


void
IWindow::CalcLayout()
{
	IView* root = RootView();
	if (root == NULL)
		return;

	// The window lock is re-entrant; holding it keeps the window's thread
	// from drawing half-measured views when this runs again after Show.
	if (!Lock())
		return;

	ILayoutPrefs content = root->CalcLayout();
	// A window is a whole number of pixels: no fewer than the content needs
	// and no more than it accepts, unless both fall in one pixel.
	float minWidth = ceilf(content.minWidth);
	float minHeight = ceilf(content.minHeight);
	float maxWidth = fmaxf(floorf(content.maxWidth), minWidth);
	float maxHeight = fmaxf(floorf(content.maxHeight), minHeight);

	// Pixel counts here; BWindow sizes and limits are one less.
	BRect bounds = Bounds();
	float width = fminf(fmaxf(bounds.Width() + 1, minWidth), maxWidth);
	float height = fminf(fmaxf(bounds.Height() + 1, minHeight), maxHeight);

	SetSizeLimits(minWidth - 1, maxWidth - 1, minHeight - 1, maxHeight - 1);
	ResizeTo(width - 1, height - 1);
	Layout();

	if (parentWindow != NULL) {
		// The parent's frame is read without locking the parent. The
		// position is not rounded here; the window takes whole pixels.
		BRect parent = parentWindow->Frame();
		BRect frame = Frame();
		MoveTo(parent.left + (parent.Width() - frame.Width()) * 0.5f,
			parent.top + (parent.Height() - frame.Height()) * 0.5f);
	}

	Unlock();
}


void
IWindow::Layout()
{
	IView* root = RootView();
	if (root == NULL)
		return;

	if (!Lock())
		return;
	BRect bounds = Bounds();
	BeginViewTransaction();
	root->Layout(bounds);
	EndViewTransaction();
	Sync();
	Unlock();
}


void
IWindow::StartHelpPulse()
{
	if (helpRunner != NULL)
		return;
	BMessage pulse(kHelpPulse);
	helpRunner =
		new BMessageRunner(BMessenger(this), &pulse, kHelpInterval, -1);
}


void
IWindow::StopHelpPulse()
{
	delete helpRunner;
	helpRunner = NULL;
}


void
IWindow::DropHelpWindow(bool close)
{
	BMessenger tip;
	bool open = false;
	{
		std::lock_guard<std::mutex> lock(tipLock);
		if (helpWindow != NULL) {
			// The tip has not let go of this window yet, so it is still
			// alive; from now on it will not touch helpWindow again.
			helpTip->owner = NULL;
			tip = helpMessenger;
			open = true;
		}
		helpWindow = NULL;
		helpTip = NULL;
		helpMessenger = BMessenger();
	}

	// Fails harmlessly if the tip closed itself meanwhile.
	if (open && close)
		tip.SendMessage(B_QUIT_REQUESTED);
}


void
IWindow::ShowHelp(const char* text)
{
	BView* root = ChildAt(0);
	if (root == NULL)
		return;
	DropHelpWindow();

	BPoint pointer = root->ConvertToScreen(lastMouse);

	// The tip never takes the focus, so this window stays active.
	BWindow* tipWindow = new BWindow(BRect(0, 0, 1, 1), "",
		B_BORDERED_WINDOW_LOOK, B_FLOATING_APP_WINDOW_FEEL,
		B_NOT_MOVABLE | B_AVOID_FOCUS, B_CURRENT_WORKSPACE);
	ToolTipView* tip = new ToolTipView(&helpWindow, BRect(0, 0, 50, 50), "",
		BRect(2, 2, 48, 48), B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
	tip->MakeEditable(false);
	tip->MakeSelectable(false);
	tip->SetWordWrap(false);
	tip->SetLowColor(Color(240, 240, 150));
	tip->SetViewColor(Color(240, 240, 100));
	tip->SetHighColor(Color(0, 0, 0));

	tipWindow->AddChild(tip);
	// Line breaks make separate lines; long lines are not wrapped.
	tip->SetText(text);

	float height = tip->TextHeight(0, 2000000) + 4;
	float width = 0;
	for (int32 line = 0; line < tip->CountLines(); line++)
		width = fmaxf(width, truncf(tip->LineWidth(line)));

	tipWindow->ResizeTo(width + 4, height);
	tip->SetTextRect(BRect(2, 2, width + 2, height + 2));

	// Above the pointer; below it at the top of the screen; up again if that
	// reaches past the bottom; never past the right edge. The left edge is
	// not corrected.
	BRect screen = BScreen(B_MAIN_SCREEN_ID).Frame();
	BPoint where = pointer + BPoint(0, -height - 4);
	if (where.y < 0)
		where.y += height + 4 + 20;
	if (where.y + height > screen.bottom - 3)
		where.y -= height + 16 + 8;
	if (where.x + width + 4 > screen.right)
		where.x = screen.right - width - 4;
	tipWindow->MoveTo(where);

	{
		std::lock_guard<std::mutex> lock(tipLock);
		helpWindow = tipWindow;
		helpTip = tip;
		helpMessenger = BMessenger(tipWindow);
	}
	tipWindow->Show();
}


ToolTipView::ToolTipView(BWindow** ownerWindow, BRect frame, const char* name,
	BRect textRect, uint32 resizingMode, uint32 flags)
	: BTextView(frame, i_translate(name), textRect, resizingMode, flags),
	  owner(ownerWindow),
	  firstPoint(-1, -1)
{
}


ToolTipView::~ToolTipView()
{
	ForgetOwner();
}


void
ToolTipView::AttachedToWindow()
{
	BTextView::AttachedToWindow();
	SetEventMask(B_POINTER_EVENTS | B_KEYBOARD_EVENTS, 0);
}


void
ToolTipView::DetachedFromWindow()
{
	SetEventMask(0, 0);
	// However the tip window goes, its owner must not address it afterwards.
	ForgetOwner();
	BTextView::DetachedFromWindow();
}


void
ToolTipView::MouseMoved(BPoint where, uint32, const BMessage*)
{
	// The first event only tells where the pointer was when the tip opened.
	if (firstPoint.x == -1) {
		firstPoint = where;
		return;
	}
	if (where != firstPoint)
		CloseTip();
}


void
ToolTipView::GetAccessibleInfo(accessible_info* info) const
{
	BTextView::GetAccessibleInfo(info);
	info->role = B_ACCESSIBLE_TOOL_TIP;
	info->name = Text();
}

void
ToolTipView::KeyDown(const char*, int32)
{
	CloseTip();
}


void
ToolTipView::ForgetOwner()
{
	// Only the current tip of a window keeps an owner: the window cuts the
	// link of a tip it drops. So a set owner always points at this tip.
	std::lock_guard<std::mutex> lock(tipLock);
	if (owner != NULL)
		*owner = NULL;
	owner = NULL;
}


void
ToolTipView::CloseTip()
{
	ForgetOwner();
	if (Window() != NULL)
		Window()->PostMessage(B_QUIT_REQUESTED);
}
