/*
 * BTextControl: a label and a one-line text field. The field is a private
 * text view that reports its focus changes, Enter and the user's edits back
 * to the control.
 */
#include <TextControl.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <AppDefs.h>
#include <Message.h>
#include <OS.h>
#include <TextView.h>
#include <Window.h>

#include "interface/ControlLook.h"
#include "interface/Navigation.h"

using namespace BPrivate;


// The sunken frame around the field takes two pixels on each side, and the
// text keeps one more pixel of air above and below.
static const float kFrame = 2;
static const float kAir = 2;


class BTextControl::InputView : public BTextView {
public:
	InputView(BTextControl* owner, BRect frame, uint32 flags)
		: BTextView(
			frame, "_input_", BRect(0, 0, 10, 10), B_FOLLOW_NONE, flags),
		  control(owner),
		  hadFocus(false)
	{
		SetWordWrap(false);
	}

	virtual void
	KeyDown(const char* bytes, int32 numBytes) override
	{
		if (numBytes == 1 && bytes[0] == B_ENTER) {
			control->InputEnter();
			return;
		}
		// One line: Tab moves the focus instead of typing.
		if (numBytes == 1 && bytes[0] == B_TAB) {
			BView::KeyDown(bytes, numBytes);
			return;
		}
		Watch([&] { BTextView::KeyDown(bytes, numBytes); });
	}

	virtual void
	MessageReceived(BMessage* message) override
	{
		Watch([&] { BTextView::MessageReceived(message); });
	}

	virtual void
	MakeFocus(bool focus) override
	{
		// Called with false also after another view took the focus, so the
		// change is judged by what the view had, not by IsFocus().
		bool byKeyboard = is_navigating();
		BTextView::MakeFocus(focus);
		bool now = IsFocus();
		if (now == hadFocus)
			return;
		hadFocus = now;
		control->InputFocusChanged(now, byKeyboard);
	}

	virtual void
	Paste(BClipboard* clipboard) override
	{
		Watch([&] { BTextView::Paste(clipboard); });
	}

	virtual void
	Cut(BClipboard* clipboard) override
	{
		Watch([&] { BTextView::Cut(clipboard); });
	}

protected:
	virtual void
	InsertText(const char* text, int32 length, int32 offset,
		const text_run_array* runs) override
	{
		// One line: pasted line breaks become spaces.
		char* flat = (char*)malloc(length > 0 ? length : 1);
		if (flat == nullptr)
			return;
		for (int32 i = 0; i < length; i++)
			flat[i] = text[i] == '\n' || text[i] == '\r' ? ' ' : text[i];
		BTextView::InsertText(flat, length, offset, runs);
		free(flat);
	}

private:
	// Runs a user action and tells the control when it changed the text.
	template <typename Action>
	void
	Watch(Action action)
	{
		size_t before = strlen(Text());
		char* old = strdup(Text());
		action();
		bool changed = strlen(Text()) != before
			|| (old != nullptr && strcmp(old, Text()) != 0);
		free(old);
		if (changed)
			control->InputModified();
	}

	BTextControl* control;
	bool hadFocus;
};


struct BTextControl::Data {
	InputView* input = nullptr;
	BMessage* modificationMessage = nullptr;
	float divider = 0;
	alignment labelAlignment;
	// The text when the field got the focus or was last invoked: Enter and
	// a focus loss invoke only when the text differs from it.
	char* committedText = nullptr;
};


BTextControl::BTextControl(BRect frame, const char* name, const char* label,
	const char* initialText, BMessage* message, uint32 resizingMode,
	uint32 flags)
	: BControl(frame, name, label, message, resizingMode,
		flags & ~(uint32)B_NAVIGABLE),
	  data(new Data)
{
	data->labelAlignment = B_ALIGN_LEFT;
	// The field, not the control, takes part in the keyboard navigation.
	uint32 inputFlags = B_WILL_DRAW | B_FRAME_EVENTS | (flags & B_NAVIGABLE);
	if (label != nullptr)
		data->divider = floorf(frame.Width() / 2);
	data->input = new InputView(this, BRect(0, 0, 10, 10), inputFlags);
	AddChild(data->input);
	data->input->SetText(initialText);
	data->committedText = strdup(data->input->Text());

	// The height follows the font.
	float height;
	GetPreferredSize(nullptr, &height);
	ResizeTo(Bounds().Width(), height - 1);
	PlaceInput();
}


BTextControl::~BTextControl()
{
	delete data->modificationMessage;
	free(data->committedText);
	delete data;
}


void
BTextControl::PlaceInput()
{
	BRect bounds = Bounds();
	float lineHeight = data->input->LineHeight();
	float fieldHeight = lineHeight + 2 * (kFrame + kAir);
	// A control given fewer rows than the field needs keeps its frame
	// inside them: the air gives way, never the frame.
	if (fieldHeight > bounds.Height() + 1)
		fieldHeight = bounds.Height() + 1;
	float top = floorf((bounds.Height() + 1 - fieldHeight) / 2);
	BRect field(data->divider, top, bounds.right, top + fieldHeight - 1);
	BRect inner = field.InsetByCopy(kFrame, kFrame);
	if (inner.right < inner.left)
		inner.right = inner.left;
	data->input->MoveTo(inner.left, inner.top);
	data->input->ResizeTo(inner.Width(), inner.Height());
	data->input->SetTextRect(
		BRect(2, kAir, inner.Width() - 2, kAir + lineHeight));
}


void
BTextControl::SetText(const char* text)
{
	data->input->SetText(text);
	if (data->input->IsFocus())
		data->input->SelectAll();
}


const char*
BTextControl::Text() const
{
	return data->input->Text();
}


void
BTextControl::SetModificationMessage(BMessage* message)
{
	delete data->modificationMessage;
	data->modificationMessage = message;
}


BMessage*
BTextControl::ModificationMessage() const
{
	return data->modificationMessage;
}


void
BTextControl::SetAlignment(alignment forLabel, alignment forText)
{
	data->labelAlignment = forLabel;
	data->input->SetAlignment(forText);
	Invalidate();
}


void
BTextControl::GetAlignment(alignment* forLabel, alignment* forText) const
{
	if (forLabel != nullptr)
		*forLabel = data->labelAlignment;
	if (forText != nullptr)
		*forText = data->input->Alignment();
}


void
BTextControl::SetDivider(float position)
{
	data->divider = floorf(position);
	PlaceInput();
	Invalidate();
}


float
BTextControl::Divider() const
{
	return data->divider;
}


void
BTextControl::Draw(BRect)
{
	BRect bounds = Bounds();
	rgb_color base = LowColor();
	if (base == B_TRANSPARENT_COLOR)
		base = panel_color();
	bool enabled = IsEnabled();

	BRect field = data->input->Frame().InsetByCopy(-kFrame, -kFrame);
	stroke_sunken_frame(this, field, base, enabled);
	if (data->input->IsFocus() && Window() != nullptr && Window()->IsActive()) {
		// The keyboard focus: the inner ring in the navigation colour.
		SetHighColor(navigation_color());
		StrokeRect(field.InsetByCopy(1, 1));
	}

	const char* text = Label();
	if (text == nullptr)
		return;
	font_height height;
	GetFontHeight(&height);
	// The label shares the field's baseline.
	float baseline = data->input->Frame().top + data->input->TextRect().top
		+ ceilf(height.ascent);
	float width = StringWidth(text);
	float x = 0;
	if (data->labelAlignment == B_ALIGN_RIGHT)
		x = data->divider - width - 3;
	else if (data->labelAlignment == B_ALIGN_CENTER)
		x = floorf((data->divider - width) / 2);
	SetLowColor(base);
	SetHighColor(label_color(base, enabled));
	DrawString(text, BPoint(x, baseline));
	(void)bounds;
}


void
BTextControl::MouseDown(BPoint where)
{
	// A click beside the field (on the label) focuses the field.
	if (IsEnabled() && !data->input->IsFocus())
		data->input->MakeFocus(true);
	(void)where;
}


void
BTextControl::AttachedToWindow()
{
	BControl::AttachedToWindow();
	// The field keeps its own white; the control blends into its parent.
	bool enabled = IsEnabled();
	rgb_color white = {255, 255, 255, 255};
	rgb_color base = LowColor();
	data->input->SetViewColor(
		enabled ? white : tint_color(base, B_LIGHTEN_1_TINT));
	data->input->SetLowColor(data->input->ViewColor());
	PlaceInput();
}


void
BTextControl::MakeFocus(bool focus)
{
	data->input->MakeFocus(focus);
}


void
BTextControl::SetValue(int32 newValue)
{
	BControl::SetValue(newValue);
}


void
BTextControl::SetEnabled(bool enabled)
{
	if (enabled == IsEnabled())
		return;
	BControl::SetEnabled(enabled);
	rgb_color base = LowColor();
	if (base == B_TRANSPARENT_COLOR)
		base = panel_color();
	rgb_color white = {255, 255, 255, 255};
	rgb_color black = {0, 0, 0, 255};
	rgb_color grey = tint_color(base, B_DISABLED_LABEL_TINT);
	// A disabled field shows its text greyed and can be neither edited nor
	// selected nor reached with Tab.
	data->input->MakeEditable(enabled);
	data->input->MakeSelectable(enabled);
	data->input->SetFontAndColor(nullptr, 0, enabled ? &black : &grey);
	data->input->SetViewColor(
		enabled ? white : tint_color(base, B_LIGHTEN_1_TINT));
	data->input->SetLowColor(data->input->ViewColor());
	if (enabled)
		data->input->SetFlags(data->input->Flags() | B_NAVIGABLE);
	else {
		if (data->input->IsFocus())
			data->input->MakeFocus(false);
		data->input->SetFlags(data->input->Flags() & ~(uint32)B_NAVIGABLE);
	}
	data->input->Invalidate();
	Invalidate();
}


void
BTextControl::SetLabel(const char* text)
{
	BControl::SetLabel(text);
}


void
BTextControl::FrameResized(float width, float height)
{
	PlaceInput();
	Invalidate();
	BControl::FrameResized(width, height);
}


void
BTextControl::WindowActivated(bool active)
{
	// The focus ring shows only in the active window.
	Invalidate();
	BControl::WindowActivated(active);
}


void
BTextControl::MessageReceived(BMessage* message)
{
	BControl::MessageReceived(message);
}


void
BTextControl::GetPreferredSize(float* width, float* height)
{
	if (width != nullptr) {
		float labelWidth = Label() != nullptr ? ceilf(StringWidth(Label())) : 0;
		float w = Bounds().Width();
		if (w < labelWidth + 40)
			w = labelWidth + 40;
		*width = w;
	}
	if (height != nullptr) {
		// The rows the field draws: a line of text, its air and its frame.
		// A control laid out at this height shows all of its frame.
		font_height fontHeight;
		GetFontHeight(&fontHeight);
		*height =
			ceilf(fontHeight.ascent + fontHeight.descent + fontHeight.leading)
			+ 2 * (kFrame + kAir);
	}
}


void
BTextControl::ResizeToPreferred()
{
	float width;
	float height;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height - 1);
}


BTextView*
BTextControl::TextView() const
{
	return data->input;
}


void
BTextControl::InputFocusChanged(bool focused, bool byKeyboard)
{
	if (focused) {
		free(data->committedText);
		data->committedText = strdup(data->input->Text());
		if (byKeyboard)
			data->input->SelectAll();
	} else {
		// Leaving the field commits a changed text.
		if (data->committedText == nullptr
			|| strcmp(data->committedText, Text()) != 0) {
			free(data->committedText);
			data->committedText = strdup(data->input->Text());
			Invoke();
		}
	}
	Invalidate();
}


void
BTextControl::InputModified()
{
	if (data->modificationMessage == nullptr)
		return;
	BMessage clone(*data->modificationMessage);
	clone.AddInt64("when", system_time());
	clone.AddPointer("source", this);
	Messenger().SendMessage(&clone, HandlerForReply());
}


void
BTextControl::InputEnter()
{
	if (data->committedText != nullptr
		&& strcmp(data->committedText, Text()) == 0)
		return;
	free(data->committedText);
	data->committedText = strdup(data->input->Text());
	Invoke();
}
