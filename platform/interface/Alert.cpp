/*
 * BAlert: an icon, a text and up to three buttons in a modal window.
 */
#include <Alert.h>

#include <math.h>
#include <string.h>

#include <condition_variable>
#include <mutex>

#include <Button.h>
#include <Font.h>
#include <Invoker.h>
#include <Message.h>
#include <Screen.h>
#include <TextView.h>
#include <View.h>

#include "interface/ControlLook.h"

using namespace BPrivate;


// Shows a modal window and reports which of up to three buttons was chosen. Build lays out the
// background, the text and the buttons; a button press comes back as kMsgAlertButton, and
// MessageReceived hands its index to Finish. There the path splits on data->synchronous: the
// blocking Go sleeps until Finish or QuitRequested stores an answer under data->lock and then
// closes the window itself, while the other Go returns at once and leaves it to Finish to call the
// invoker and quit.
static const uint32 kMsgAlertButton = 'ALTB';
static const float kWidth = 310;
static const float kStripeWidth = 30;
static const float kIconSize = 32;
static const float kMargin = 10;
static const float kButtonGap = 10;


// The background: the stripe down the left side and the icon over it.
class AlertView : public BView {
public:
	AlertView(BRect frame, alert_type which)
		: BView(frame, "_alert_", B_FOLLOW_ALL, B_WILL_DRAW),
		  type(which)
	{
		SetViewColor(panel_color());
	}

	virtual void
	Draw(BRect) override
	{
		if (type == B_EMPTY_ALERT)
			return;
		rgb_color base = panel_color();
		SetHighColor(tint_color(base, B_DARKEN_1_TINT));
		FillRect(BRect(0, 0, kStripeWidth - 1, Bounds().bottom));
		// With these constants the icon covers x 18 to 49, so it straddles the stripe's right edge
		// at 29 and has to be drawn after it.
		DrawIcon(BRect(18, 6, 18 + kIconSize - 1, 6 + kIconSize - 1));
	}

private:
	// Centres the glyph from its measured width and font height: in a 32 pixel icon a glyph 8 wide
	// starts at icon.left + (31 + 1 - 8) / 2 = icon.left + 12. The font is restored from a copy,
	// but the drawing mode ends as B_OP_COPY whatever it was before.
	void
	Mark(BRect icon, const char* glyph, rgb_color color)
	{
		BFont saved;
		GetFont(&saved);
		BFont bold(be_bold_font);
		bold.SetSize(20);
		SetFont(&bold);
		font_height height;
		GetFontHeight(&height);
		float width = StringWidth(glyph);
		SetHighColor(color);
		SetDrawingMode(B_OP_OVER);
		DrawString(glyph,
			BPoint(floorf(icon.left + (icon.Width() + 1 - width) / 2),
				floorf(icon.top
					+ (icon.Height() + 1 + height.ascent - height.descent)
						/ 2)));
		SetDrawingMode(B_OP_COPY);
		SetFont(&saved);
	}

	void
	DrawIcon(BRect icon)
	{
		rgb_color black = {0, 0, 0, 255};
		rgb_color white = {255, 255, 255, 255};
		switch (type) {
			case B_INFO_ALERT:
			{
				// A white page with a blue letter i.
				rgb_color blue = {40, 80, 200, 255};
				SetHighColor(white);
				FillRoundRect(icon.InsetByCopy(2, 0), 3, 3);
				SetHighColor(black);
				StrokeRoundRect(icon.InsetByCopy(2, 0), 3, 3);
				Mark(icon, "i", blue);
				break;
			}
			case B_IDEA_ALERT:
			{
				// A yellow bulb on a grey socket.
				rgb_color yellow = {255, 220, 40, 255};
				BRect bulb(
					icon.left + 5, icon.top, icon.right - 5, icon.top + 22);
				SetHighColor(yellow);
				FillEllipse(bulb);
				SetHighColor(black);
				StrokeEllipse(bulb);
				SetHighColor(120, 120, 120);
				FillRect(BRect(icon.left + 11, icon.top + 22, icon.right - 11,
					icon.bottom - 2));
				SetHighColor(black);
				StrokeRect(BRect(icon.left + 11, icon.top + 22, icon.right - 11,
					icon.bottom - 2));
				break;
			}
			case B_WARNING_ALERT:
			{
				// A yellow triangle with an exclamation mark.
				rgb_color yellow = {255, 203, 0, 255};
				BPoint top(floorf((icon.left + icon.right) / 2), icon.top);
				SetHighColor(yellow);
				FillTriangle(top, icon.LeftBottom(), icon.RightBottom());
				SetHighColor(black);
				StrokeTriangle(top, icon.LeftBottom(), icon.RightBottom());
				// Moved down 4 pixels, because the triangle is too narrow for the glyph near its
				// tip.
				Mark(icon.OffsetByCopy(0, 4), "!", black);
				break;
			}
			case B_STOP_ALERT:
			{
				// A red disc with a white exclamation mark.
				rgb_color red = {210, 30, 30, 255};
				SetHighColor(red);
				FillEllipse(icon);
				SetHighColor(black);
				StrokeEllipse(icon);
				Mark(icon, "!", white);
				break;
			}
			default:
				break;
		}
	}

	alert_type type;
};


// The answer lives in which and finished: the first writer sets both under lock, and later ones
// find finished set and leave them alone. The views belong to the window, so only the invoker is
// freed separately.
struct BAlert::Data {
	BButton* buttons[3] = {nullptr, nullptr, nullptr};
	char shortcuts[3] = {0, 0, 0};
	int32 count = 0;
	BTextView* textView = nullptr;
	BInvoker* invoker = nullptr;
	bool synchronous = false;
	std::mutex lock;
	std::condition_variable done;
	bool finished = false;
	int32 which = -1;
};


BAlert::BAlert(const char* title, const char* text, const char* button0,
	const char* button1, const char* button2, button_width width,
	alert_type type)
	: BWindow(BRect(100, 100, 100 + kWidth, 200), title, B_MODAL_WINDOW_LOOK,
		B_MODAL_APP_WINDOW_FEEL,
		B_NOT_RESIZABLE | B_NOT_CLOSABLE | B_NOT_ZOOMABLE | B_NOT_MINIMIZABLE
			| B_ASYNCHRONOUS_CONTROLS),
	  data(new Data)
{
	const char* labels[3] = {button0, button1, button2};
	Build(text, labels, width, type);
}


BAlert::~BAlert()
{
	// The alert owns the invoker given to Go, so a caller must allocate it with new and not delete
	// it.
	delete data->invoker;
	delete data;
}


void
BAlert::Build(const char* text, const char* const labels[3], button_width width,
	alert_type type)
{
	AlertView* background = new AlertView(Bounds(), type);
	AddChild(background);

	// The buttons first: their height decides the bottom of the alert.
	float widths[3] = {0, 0, 0};
	float widest = 0;
	float buttonHeight = 0;
	// The first null label ends the row: with button1 null, button2 is ignored even if it is
	// given.
	for (int32 i = 0; i < 3 && labels[i] != nullptr; i++) {
		BMessage* message = new BMessage(kMsgAlertButton);
		message->AddInt32("which", i);
		BButton* button = new BButton(BRect(0, 0, 10, 10), "_button_",
			labels[i], message, B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
		data->buttons[i] = button;
		data->count = i + 1;
		float w;
		float h;
		button->GetPreferredSize(&w, &h);
		// The preferred width never falls below 75. This mode drops that floor, so a label 30 wide
		// gives a button of 50.
		if (width == B_WIDTH_FROM_LABEL)
			w = 20 + ceilf(button->StringWidth(labels[i]));
		widths[i] = w;
		if (w > widest)
			widest = w;
		if (h > buttonHeight)
			buttonHeight = h;
	}
	if (width == B_WIDTH_FROM_WIDEST) {
		for (int32 i = 0; i < data->count; i++)
			widths[i] = widest;
	}

	float textLeft = type == B_EMPTY_ALERT ? kMargin : 55;
	float textWidth = kWidth - textLeft - kMargin;
	BRect textFrame(textLeft, 6, textLeft + textWidth, 6 + 20);
	data->textView =
		new BTextView(textFrame, "_tv_", BRect(0, 0, textWidth, 20),
			B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_WILL_DRAW);
	data->textView->SetViewColor(panel_color());
	data->textView->SetLowColor(panel_color());
	data->textView->MakeEditable(false);
	data->textView->MakeSelectable(false);
	data->textView->SetWordWrap(true);
	data->textView->SetText(text);
	// The text can be measured only after its width, wrapping and content are set; the 20 used for
	// the frame until now is a placeholder.
	float textHeight = data->textView->TextHeight(0, 0x7fffffff);
	data->textView->ResizeTo(textWidth, textHeight);
	background->AddChild(data->textView);

	float contentBottom = 6 + textHeight;
	if (type != B_EMPTY_ALERT && contentBottom < 6 + kIconSize)
		contentBottom = 6 + kIconSize;
	// The default button carries its heavier frame.
	float defaultExtra = data->count > 0 ? 6 : 0;
	float buttonTop = contentBottom + kMargin;
	// For example, text 40 high and buttons 26 high give a content bottom of 46, a button top of
	// 56 and a window height of 56 + 26 + 6 + 10 = 98.
	float windowHeight = buttonTop + buttonHeight + defaultExtra + kMargin;
	ResizeTo(kWidth, windowHeight);

	// Buttons are placed from right to left, the last one being the default. Its frame adds 3 on
	// each side, and the corrections by 3 keep margin and gap measured from its face. With widths
	// of 75, the default spans 222 to 303 with its face at 225 to 300; right then becomes 303 -
	// (81 + 10 - 3) = 215, which is 10 short of that face.
	float right = kWidth - kMargin + 3;
	for (int32 i = data->count - 1; i >= 0; i--) {
		BButton* button = data->buttons[i];
		bool isDefault = i == data->count - 1;
		// The sizes were asked for before MakeDefault, so the room for the default frame is not
		// yet in them and is added here.
		float w = widths[i] + (isDefault ? 6 : 0);
		float h = buttonHeight + (isDefault ? 6 : 0);
		float top = isDefault ? buttonTop : buttonTop + 3;
		button->MoveTo(right - w, top);
		button->ResizeTo(w, h);
		background->AddChild(button);
		if (isDefault)
			button->MakeDefault(true);
		right -= w + kButtonGap - (isDefault ? 3 : 0);
	}

	// A third of the spare height goes above the alert. Without a valid screen frame it stays at
	// the position set by the constructor.
	BRect screen = BScreen().Frame();
	if (screen.IsValid()) {
		MoveTo(floorf((screen.Width() - kWidth) / 2),
			floorf((screen.Height() - windowHeight) / 3));
	}
}


// Any index from 0 to 2 is stored, but DispatchMessage looks only at buttons that exist. A key of
// 0 removes the shortcut.
void
BAlert::SetShortcut(int32 index, char key)
{
	if (index >= 0 && index < 3)
		data->shortcuts[index] = key;
}


char
BAlert::Shortcut(int32 index) const
{
	return index >= 0 && index < 3 ? data->shortcuts[index] : 0;
}


// Blocks the calling thread until there is an answer, and returns the button's index or -1. The
// alert is deleted on the way out, so the caller's pointer is dead afterwards.
int32
BAlert::Go()
{
	// Set before Show, because the window's thread reads it as soon as a button is pressed.
	data->synchronous = true;
	Show();

	// A window that waits here keeps repainting.
	BWindow* caller =
		dynamic_cast<BWindow*>(BLooper::LooperForThread(find_thread(NULL)));
	int32 which;
	{
		std::unique_lock<std::mutex> guard(data->lock);
		while (!data->finished) {
			// The timeout wakes the loop every 50 ms so that the caller's window can repaint; a
			// notification ends the wait sooner.
			data->done.wait_for(guard, std::chrono::milliseconds(50));
			if (caller != nullptr && !data->finished) {
				// The lock is dropped while the caller draws so that Finish can store an answer
				// meanwhile. A notification in that gap is not lost, since the loop tests finished
				// before it waits again.
				guard.unlock();
				caller->UpdateIfNeeded();
				guard.lock();
			}
		}
		// Copied out now because data is deleted together with the window.
		which = data->which;
	}
	if (Lock())
		Quit();
	return which;
}


status_t
BAlert::Go(BInvoker* invoker)
{
	// May be null; Finish then just closes the window.
	data->invoker = invoker;
	data->synchronous = false;
	Show();
	return B_OK;
}


void
BAlert::Finish(int32 which)
{
	if (data->synchronous) {
		std::lock_guard<std::mutex> guard(data->lock);
		if (data->finished)
			return;
		data->which = which;
		data->finished = true;
		data->done.notify_all();
		return;
	}
	if (data->invoker != nullptr && which >= 0) {
		BMessage* model = data->invoker->Message();
		// Works on a copy so that the invoker's own message stays unchanged, or on a plain
		// kMsgAlertButton message if it has none.
		BMessage clone(model != nullptr ? *model : BMessage(kMsgAlertButton));
		// An existing "which" would otherwise stay first in the field, and a receiver reading the
		// first value would miss the button's index.
		clone.RemoveName("which");
		clone.AddInt32("which", which);
		data->invoker->Invoke(&clone);
	}
	// Quitting destroys the alert, so nothing may touch it after this.
	Quit();
}


void
BAlert::MessageReceived(BMessage* message)
{
	if (message->what == kMsgAlertButton) {
		int32 which = -1;
		message->FindInt32("which", &which);
		Finish(which);
		return;
	}
	BWindow::MessageReceived(message);
}


// Catches keys before the focused view gets them. Only single-byte characters are compared,
// exactly and with case; when two buttons share a shortcut, the lower index wins. Invoke sends the
// button's message, so a key takes the same path as a click.
void
BAlert::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (message->what == B_KEY_DOWN) {
		const char* bytes = nullptr;
		if (message->FindString("bytes", &bytes) == B_OK && bytes != nullptr
			&& bytes[0] != '\0' && bytes[1] == '\0') {
			for (int32 i = 0; i < data->count; i++) {
				if (data->shortcuts[i] != 0 && data->shortcuts[i] == bytes[0]) {
					data->buttons[i]->Invoke();
					return;
				}
			}
			// Escape dismisses an alert that has nothing to choose.
			if (bytes[0] == B_ESCAPE && data->count == 1) {
				data->buttons[0]->Invoke();
				return;
			}
		}
	}
	BWindow::DispatchMessage(message, handler);
}


bool
BAlert::QuitRequested()
{
	// Told to quit while Go waits: Go answers -1 and closes the alert.
	if (data->synchronous) {
		std::lock_guard<std::mutex> guard(data->lock);
		if (!data->finished) {
			data->which = -1;
			data->finished = true;
			data->done.notify_all();
			// Refusing keeps the window alive, since the waiting Go still has to read the answer
			// and quit the window itself.
			return false;
		}
	}
	return true;
}


BButton*
BAlert::ButtonAt(int32 index) const
{
	return index >= 0 && index < data->count ? data->buttons[index] : nullptr;
}


BTextView*
BAlert::TextView() const
{
	return data->textView;
}
