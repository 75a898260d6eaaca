/*
 * BTextView: text laid out in lines within the text rectangle, with a caret,
 * a selection, editing keys and the clipboard.
 *
 * Offsets are byte offsets into UTF-8 text; the caret and the ends of the
 * selection always sit on character boundaries. The view scrolls its text
 * itself (no scroll bars): a one-line field follows the caret sideways.
 */
#include <TextView.h>

#include <math.h>
#include <string.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <pango/pango.h>

#include <AppDefs.h>
#include <Clipboard.h>
#include <Cursor.h>
#include <Font.h>
#include <Message.h>
#include <Window.h>

#include "host/Host.h"
#include "interface/ControlLook.h"
#include "interface/Navigation.h"
#include "interface/WindowPrivate.h"


namespace {

struct Line {
	// Bytes [start, end) including a closing newline.
	int32 start;
	int32 end;
	float width;
};


bool
is_continuation(uchar byte)
{
	return (byte & 0xc0) == 0x80;
}


bool
is_word_byte(uchar byte)
{
	return byte >= 0x80 || (byte >= '0' && byte <= '9')
		|| (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')
		|| byte == '_';
}


// Tells the host whether view takes typed text now, and where its caret is,
// when that changed: the host's input method composes for it then.
void
update_text_input(
	BView* view, bool wanted, BRect caret, bool* told, BRect* toldCaret)
{
	BWindow* window = view->Window();
	host::HostWindow* hostWindow = window != nullptr
		? BPrivate::WindowAccess::HostWindowOf(window)
		: nullptr;
	if (hostWindow == nullptr) {
		*told = false;
		return;
	}
	if (wanted == *told && (!wanted || caret == *toldCaret))
		return;
	*told = wanted;
	*toldCaret = caret;
	hostWindow->SetTextInput(wanted, caret);
}


// Where the caret may stop and where words begin and end, in byte offsets,
// from the Unicode text boundaries: a letter with its combining accents, a
// flag, an emoji with its modifiers are one step of the caret.
struct Boundaries {
	bool valid = false;
	// Ascending; 0 and the text's length included.
	std::vector<int32> cursor;
	std::vector<int32> wordStarts;
	std::vector<int32> wordEnds;
	// Backspace at these offsets takes one code point of the cluster before
	// (scripts whose clusters are typed a code point at a time).
	std::vector<int32> backspaceCharacter;

	void
	Compute(const std::string& text)
	{
		cursor.clear();
		wordStarts.clear();
		wordEnds.clear();
		backspaceCharacter.clear();
		valid = true;
		int32 length = (int32)text.size();
		if (!g_utf8_validate(text.data(), length, nullptr)) {
			// Not UTF-8: code points, as far as they can be told.
			for (int32 offset = 0; offset <= length; offset++) {
				if (offset == length || !is_continuation(text[offset]))
					cursor.push_back(offset);
			}
			return;
		}
		glong count = g_utf8_strlen(text.data(), length);
		std::vector<PangoLogAttr> attrs(count + 1);
		pango_get_log_attrs(text.data(), length, -1,
			pango_language_from_string("en"), attrs.data(), (int)count + 1);
		const char* p = text.data();
		int32 offset = 0;
		for (glong i = 0; i <= count; i++) {
			const PangoLogAttr& attr = attrs[i];
			if (attr.is_cursor_position || i == 0 || i == count)
				cursor.push_back(offset);
			if (attr.is_word_start)
				wordStarts.push_back(offset);
			if (attr.is_word_end)
				wordEnds.push_back(offset);
			if (attr.backspace_deletes_character)
				backspaceCharacter.push_back(offset);
			if (i < count) {
				const char* next = g_utf8_next_char(p);
				offset += (int32)(next - p);
				p = next;
			}
		}
	}

	// The last of stops before offset, else 0.
	static int32
	Before(const std::vector<int32>& stops, int32 offset)
	{
		auto found = std::lower_bound(stops.begin(), stops.end(), offset);
		return found == stops.begin() ? 0 : *(found - 1);
	}

	// The first of stops after offset, else end.
	static int32
	After(const std::vector<int32>& stops, int32 offset, int32 end)
	{
		auto found = std::upper_bound(stops.begin(), stops.end(), offset);
		return found == stops.end() ? end : *found;
	}
};


BClipboard*
system_clipboard(BClipboard* given)
{
	if (given != nullptr)
		return given;
	if (be_clipboard != nullptr)
		return be_clipboard;
	static BClipboard* fallback = new BClipboard("system");
	return fallback;
}


// The desktop's primary selection: what the user selected last, in any
// program, pasted with the middle button.
void
claim_primary(const std::string& text)
{
	host::Host::Get()->SetPrimaryText(text);
}


bool
primary_text(std::string* text)
{
	if (!host::Host::Get()->GetPrimaryText(text))
		return false;
	// A zero byte ends text, as on the clipboard.
	text->resize(strnlen(text->c_str(), text->size()));
	return !text->empty();
}

} // namespace


struct BTextView::Data {
	std::string text;
	std::vector<Line> lines;
	BRect textRect;
	// The fixed end of the selection and the moving one (the caret).
	int32 anchor = 0;
	int32 caret = 0;
	bool editable = true;
	bool selectable = true;
	bool wrap = true;
	bool autoindent = false;
	alignment align = B_ALIGN_LEFT;
	int32 maxBytes = 0x7fffffff;
	std::set<uint32> disallowed;
	rgb_color color = {0, 0, 0, 255};
	float scrollX = 0;
	float scrollY = 0;
	float lineHeight = 0;
	float ascent = 0;
	// Mouse selection: by characters (1), words (2) or lines (3).
	bool tracking = false;
	int32 clickMode = 1;
	int32 clickStart = 0;
	int32 clickEnd = 0;
	bool active = true;
	// What the host was last told: the view takes typed text, with its
	// caret there (window coordinates).
	bool textInput = false;
	BRect textInputCaret;
	// Of text; made again after every change.
	Boundaries boundaries;
	// What the input method is composing, shown at the caret but not part
	// of the text; the input method's cursor within it, in bytes.
	std::string preedit;
	int32 preeditCursor = 0;

	const Boundaries&
	Bounds()
	{
		if (!boundaries.valid)
			boundaries.Compute(text);
		return boundaries;
	}

	int32
	SelectionStart() const
	{
		return anchor < caret ? anchor : caret;
	}
	int32
	SelectionEnd() const
	{
		return anchor < caret ? caret : anchor;
	}
};


BTextView::BTextView(BRect frame, const char* name, BRect textRect,
	uint32 resizingMode, uint32 flags)
	: BView(frame, name, resizingMode, flags),
	  data(new Data)
{
	Init(textRect, nullptr, nullptr);
}


BTextView::BTextView(BRect frame, const char* name, BRect textRect,
	const BFont* initialFont, const rgb_color* initialColor,
	uint32 resizingMode, uint32 flags)
	: BView(frame, name, resizingMode, flags),
	  data(new Data)
{
	Init(textRect, initialFont, initialColor);
}


BTextView::~BTextView()
{
	delete data;
}


void
BTextView::Init(
	BRect textRect, const BFont* initialFont, const rgb_color* initialColor)
{
	BPrivate::install_navigation();
	data->textRect = textRect;
	if (initialFont != nullptr)
		SetFont(initialFont);
	if (initialColor != nullptr)
		data->color = *initialColor;
	SetViewColor(255, 255, 255);
	SetLowColor(255, 255, 255);
	Relayout();
}


void
BTextView::AttachedToWindow()
{
	BView::AttachedToWindow();
	// Text that can be selected shows the text pointer.
	SetViewCursor(data->selectable ? B_CURSOR_I_BEAM : NULL);
	Relayout();
}


void
BTextView::DetachedFromWindow()
{
	data->tracking = false;
	data->preedit.clear();
	if (data->textInput)
		update_text_input(
			this, false, BRect(), &data->textInput, &data->textInputCaret);
	BView::DetachedFromWindow();
}


// Lines: the text split at newlines and, with wrapping, before the word
// that would cross the right edge of the text rectangle.
void
BTextView::Relayout()
{
	font_height height;
	GetFontHeight(&height);
	// Whole pixels: a baseline between two rows blurs every glyph.
	data->ascent = ceilf(height.ascent);
	data->lineHeight = ceilf(height.ascent + height.descent + height.leading);

	const std::string& text = data->text;
	int32 length = (int32)text.size();
	float limit = data->textRect.Width() + 1;
	data->lines.clear();
	int32 start = 0;
	while (true) {
		int32 newline = start;
		while (newline < length && text[newline] != '\n')
			newline++;
		int32 paragraphEnd = newline;
		int32 lineStart = start;
		while (data->wrap && lineStart < paragraphEnd
			&& StringWidth(text.data() + lineStart, paragraphEnd - lineStart)
				> limit) {
			// Find the last break after a space that still fits; without
			// one, break inside the word.
			int32 breakAt = -1;
			int32 lastFit = lineStart;
			for (int32 i = lineStart + 1; i <= paragraphEnd; i++) {
				if (i < paragraphEnd && is_continuation(text[i]))
					continue;
				if (StringWidth(text.data() + lineStart, i - lineStart)
					> limit) {
					break;
				}
				lastFit = i;
				if (text[i - 1] == ' ')
					breakAt = i;
			}
			if (breakAt <= lineStart)
				breakAt =
					lastFit > lineStart ? lastFit : NextCharacter(lineStart);
			Line line = {lineStart, breakAt, 0};
			data->lines.push_back(line);
			lineStart = breakAt;
		}
		Line line = {lineStart, newline < length ? newline + 1 : length, 0};
		data->lines.push_back(line);
		if (newline >= length)
			break;
		start = newline + 1;
	}
	for (Line& line : data->lines) {
		int32 visible = line.end - line.start;
		if (visible > 0 && text[line.end - 1] == '\n')
			visible--;
		// Spaces where a line wrapped do not count.
		while (visible > 0 && line.end < length && text[line.end - 1] != '\n'
			&& text[line.start + visible - 1] == ' ')
			visible--;
		line.width = StringWidth(text.data() + line.start, visible);
	}
}


void
BTextView::InvalidateText()
{
	Invalidate();
}


static float
line_left(
	const BTextView* view, const BRect& rect, float width, alignment align)
{
	(void)view;
	switch (align) {
		case B_ALIGN_RIGHT:
			return rect.right + 1 - width;
		case B_ALIGN_CENTER:
			return floorf(rect.left + (rect.Width() + 1 - width) / 2);
		default:
			return rect.left;
	}
}


void
BTextView::Draw(BRect updateRect)
{
	const std::string& text = data->text;
	int32 selStart = data->SelectionStart();
	int32 selEnd = data->SelectionEnd();
	// Text being composed goes in at the caret, pushing the rest of its
	// line to the right.
	bool composing = !data->preedit.empty() && IsFocus() && data->editable;
	int32 composeLine = composing ? LineAt(data->caret) : -1;
	float composeWidth = composing
		? StringWidth(data->preedit.data(), (int32)data->preedit.size())
		: 0;
	bool showSelection = selStart != selEnd && data->selectable
		&& (IsFocus() || !data->editable) && !composing;
	rgb_color background = LowColor();
	rgb_color highlight = tint_color(
		ViewColor() == B_TRANSPARENT_COLOR ? background : ViewColor(),
		B_DARKEN_2_TINT);

	for (int32 i = 0; i < (int32)data->lines.size(); i++) {
		const Line& line = data->lines[i];
		float top = data->textRect.top + i * data->lineHeight - data->scrollY;
		if (top > updateRect.bottom || top + data->lineHeight < updateRect.top)
			continue;
		float left = line_left(this, data->textRect, line.width, data->align)
			- data->scrollX;
		int32 visible = line.end - line.start;
		if (visible > 0 && text[line.end - 1] == '\n')
			visible--;

		if (showSelection && selEnd > line.start && selStart < line.end) {
			int32 from = selStart > line.start ? selStart : line.start;
			int32 to =
				selEnd < line.start + visible ? selEnd : line.start + visible;
			float x0 =
				left + StringWidth(text.data() + line.start, from - line.start);
			float x1 =
				left + StringWidth(text.data() + line.start, to - line.start);
			// A selected newline shows as a little room past the line.
			if (selEnd > line.start + visible
				&& line.end > line.start + visible)
				x1 += 4;
			SetHighColor(highlight);
			FillRect(BRect(
				floorf(x0), top, ceilf(x1) - 1, top + data->lineHeight - 1));
		}

		SetHighColor(data->color);
		SetLowColor(background);
		// Over the selection's highlight and the view's own colour alike:
		// the glyphs' edges blend into what is beneath them.
		drawing_mode mode = DrawingMode();
		SetDrawingMode(B_OP_OVER);
		if (i == composeLine) {
			int32 before = data->caret - line.start;
			float x = left + StringWidth(text.data() + line.start, before);
			float baseline = top + data->ascent;
			if (before > 0)
				DrawString(
					text.data() + line.start, before, BPoint(left, baseline));
			DrawString(data->preedit.data(), (int32)data->preedit.size(),
				BPoint(x, baseline));
			StrokeLine(BPoint(floorf(x), baseline + 1),
				BPoint(ceilf(x + composeWidth) - 1, baseline + 1));
			if (visible > before)
				DrawString(text.data() + data->caret, visible - before,
					BPoint(x + composeWidth, baseline));
		} else if (visible > 0) {
			DrawString(text.data() + line.start, visible,
				BPoint(left, top + data->ascent));
		}
		SetDrawingMode(mode);
	}

	// The input method's candidate window follows the caret.
	if (data->textInput)
		UpdateTextInput();
	if (IsFocus() && data->editable && (selStart == selEnd || composing)
		&& data->active) {
		float height;
		BPoint caret = PointAt(data->caret, &height);
		if (composing)
			caret.x += StringWidth(data->preedit.data(), data->preeditCursor);
		SetHighColor(0, 0, 0);
		StrokeLine(BPoint(floorf(caret.x), caret.y),
			BPoint(floorf(caret.x), caret.y + height - 1));
	}
}


void
BTextView::MouseDown(BPoint where)
{
	if (!data->selectable) {
		BView::MouseDown(where);
		return;
	}
	int32 clicks = 1;
	int32 modifiers = 0;
	int32 buttons = B_PRIMARY_MOUSE_BUTTON;
	if (Window() != nullptr && Window()->CurrentMessage() != nullptr) {
		BMessage* message = Window()->CurrentMessage();
		message->FindInt32("clicks", &clicks);
		message->FindInt32("modifiers", &modifiers);
		message->FindInt32("buttons", &buttons);
	}
	if (buttons == B_TERTIARY_MOUSE_BUTTON) {
		PastePrimaryAt(where);
		return;
	}
	if (!IsFocus())
		MakeFocus(true);

	int32 offset = OffsetAt(where);
	data->clickMode = clicks >= 3 ? 3 : clicks == 2 ? 2 : 1;
	if (data->clickMode == 2) {
		SelectWordAt(offset);
	} else if (data->clickMode == 3) {
		int32 line = LineAt(offset);
		Select(data->lines[line].start, data->lines[line].end);
	} else if ((modifiers & B_SHIFT_KEY) != 0) {
		MoveCaret(offset, true);
	} else {
		Select(offset, offset);
	}
	data->clickStart = data->SelectionStart();
	data->clickEnd = data->SelectionEnd();
	data->tracking = true;
	SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
}


void
BTextView::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
	if (!data->tracking) {
		BView::MouseMoved(where, transit, dragMessage);
		return;
	}
	int32 offset = OffsetAt(where);
	int32 start = data->clickStart;
	int32 end = data->clickEnd;
	if (data->clickMode == 2) {
		// Drag by whole words from the word first clicked.
		int32 wordStart = offset;
		while (wordStart > 0 && is_word_byte(data->text[wordStart - 1]))
			wordStart--;
		int32 wordEnd = offset;
		while (wordEnd < TextLength() && is_word_byte(data->text[wordEnd]))
			wordEnd++;
		if (wordStart < start)
			start = wordStart;
		if (wordEnd > end)
			end = wordEnd;
		if (offset < data->clickStart)
			Select(end, start);
		else
			Select(start, end);
		return;
	}
	if (data->clickMode == 3) {
		int32 line = LineAt(offset);
		if (data->lines[line].start < start)
			start = data->lines[line].start;
		if (data->lines[line].end > end)
			end = data->lines[line].end;
		Select(start, end);
		return;
	}
	if (data->anchor != offset || data->caret != offset) {
		data->caret = offset;
		ScrollToOffset(offset);
		Invalidate();
	}
}


void
BTextView::MouseUp(BPoint where)
{
	if (!data->tracking) {
		BView::MouseUp(where);
		return;
	}
	data->tracking = false;
	// A selection the user made is the desktop's primary selection.
	int32 start = data->SelectionStart();
	int32 end = data->SelectionEnd();
	if (start != end)
		claim_primary(data->text.substr(start, end - start));
}


void
BTextView::PastePrimaryAt(BPoint where)
{
	if (!data->editable)
		return;
	// Read first: focusing may select, and a selection of ours would
	// replace what is to be pasted.
	std::string text;
	bool got = primary_text(&text);
	if (!IsFocus())
		MakeFocus(true);
	if (!got)
		return;
	int32 offset = OffsetAt(where);
	Select(offset, offset);
	ReplaceSelection(text.data(), (int32)text.size(), true);
}


void
BTextView::SelectWordAt(int32 offset)
{
	int32 start = offset;
	int32 end = offset;
	const std::string& text = data->text;
	if (offset < TextLength() && is_word_byte(text[offset])) {
		while (start > 0 && is_word_byte(text[start - 1]))
			start--;
		while (end < TextLength() && is_word_byte(text[end]))
			end++;
	} else if (offset > 0 && is_word_byte(text[offset - 1])) {
		while (start > 0 && is_word_byte(text[start - 1]))
			start--;
	} else if (offset < TextLength()) {
		end = NextCharacter(offset);
	}
	Select(start, end);
}


void
BTextView::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes <= 0 || (!data->editable && !data->selectable)) {
		BView::KeyDown(bytes, numBytes);
		return;
	}
	int32 modifiers = 0;
	if (Window() != nullptr && Window()->CurrentMessage() != nullptr)
		Window()->CurrentMessage()->FindInt32("modifiers", &modifiers);
	bool shift = (modifiers & B_SHIFT_KEY) != 0;
	bool extend = shift && data->selectable;

	// The clipboard keys, when the window left them to the view.
	if ((modifiers & B_COMMAND_KEY) != 0 && numBytes == 1) {
		switch (bytes[0]) {
			case 'x':
			case 'X':
				Cut(nullptr);
				return;
			case 'c':
			case 'C':
				Copy(nullptr);
				return;
			case 'v':
			case 'V':
				Paste(nullptr);
				return;
			case 'a':
			case 'A':
				SelectAll();
				return;
		}
		BView::KeyDown(bytes, numBytes);
		return;
	}

	int32 start = data->SelectionStart();
	int32 end = data->SelectionEnd();
	uchar key = (uchar)bytes[0];
	// Control (or Option) with an arrow moves by words: to the start of
	// the word before, to the end of the word after.
	bool byWord = (modifiers & (B_CONTROL_KEY | B_OPTION_KEY)) != 0;
	switch (key) {
		case B_LEFT_ARROW:
			if (byWord)
				MoveCaret(
					Boundaries::Before(data->Bounds().wordStarts, data->caret),
					extend);
			else if (!extend && start != end)
				MoveCaret(start, false);
			else
				MoveCaret(PreviousCharacter(data->caret), extend);
			return;
		case B_RIGHT_ARROW:
			if (byWord)
				MoveCaret(Boundaries::After(data->Bounds().wordEnds,
							  data->caret, TextLength()),
					extend);
			else if (!extend && start != end)
				MoveCaret(end, false);
			else
				MoveCaret(NextCharacter(data->caret), extend);
			return;
		case B_UP_ARROW:
		case B_DOWN_ARROW:
		{
			int32 line = LineAt(data->caret);
			int32 target = key == B_UP_ARROW ? line - 1 : line + 1;
			if (target < 0) {
				MoveCaret(0, extend);
				return;
			}
			if (target >= CountLines()) {
				MoveCaret(TextLength(), extend);
				return;
			}
			BPoint point = PointAt(data->caret);
			point.y += (target - line) * data->lineHeight;
			MoveCaret(OffsetAt(point), extend);
			return;
		}
		case B_HOME:
			MoveCaret(data->lines[LineAt(data->caret)].start, extend);
			return;
		case B_END:
		{
			const Line& line = data->lines[LineAt(data->caret)];
			int32 offset = line.end;
			if (offset > line.start && data->text[offset - 1] == '\n')
				offset--;
			MoveCaret(offset, extend);
			return;
		}
		case B_BACKSPACE:
			if (!data->editable)
				break;
			if (start == end) {
				const Boundaries& bounds = data->Bounds();
				start = PreviousCharacter(start);
				// Some scripts take back one code point of a cluster.
				if (std::binary_search(bounds.backspaceCharacter.begin(),
						bounds.backspaceCharacter.end(), end)) {
					int32 point = end - 1;
					while (point > start && is_continuation(data->text[point]))
						point--;
					start = point;
				}
			}
			if (start != end) {
				DeleteText(start, end);
				Select(start, start);
				ScrollToOffset(start);
			}
			return;
		case B_DELETE:
			if (!data->editable)
				break;
			if (start == end)
				end = NextCharacter(end);
			if (start != end) {
				DeleteText(start, end);
				Select(start, start);
				ScrollToOffset(start);
			}
			return;
		case B_ENTER:
			if (!data->editable)
				break;
			ReplaceSelection("\n", 1, true);
			return;
		case B_TAB:
			if (!data->editable)
				break;
			ReplaceSelection("\t", 1, true);
			return;
		case B_ESCAPE:
		case B_INSERT:
		case B_PAGE_UP:
		case B_PAGE_DOWN:
		case B_FUNCTION_KEY:
			break;
		default:
			if (key < B_SPACE || !data->editable)
				break;
			if (data->disallowed.count(key) != 0) {
				beep();
				return;
			}
			ReplaceSelection(bytes, numBytes, true);
			return;
	}
	BView::KeyDown(bytes, numBytes);
}


void
BTextView::FrameResized(float width, float height)
{
	Relayout();
	Invalidate();
	BView::FrameResized(width, height);
}


void
BTextView::MakeFocus(bool focus)
{
	BView::MakeFocus(focus);
	if (!focus)
		data->preedit.clear();
	UpdateTextInput();
	Invalidate();
}


void
BTextView::UpdateTextInput()
{
	bool wanted = data->editable && IsFocus();
	BRect caret;
	if (wanted && Window() != nullptr) {
		float height = 0;
		BPoint point = PointAt(data->caret, &height);
		caret = Window()->ConvertFromScreen(ConvertToScreen(
			BRect(point.x, point.y, point.x, point.y + height - 1)));
	}
	update_text_input(
		this, wanted, caret, &data->textInput, &data->textInputCaret);
}


void
BTextView::WindowActivated(bool active)
{
	data->active = active;
	Invalidate();
	BView::WindowActivated(active);
}


void
BTextView::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case B_CUT:
			Cut(nullptr);
			break;
		case B_COPY:
			Copy(nullptr);
			break;
		case B_PASTE:
			Paste(nullptr);
			break;
		case B_SELECT_ALL:
			SelectAll();
			break;
		case host::kMsgHostPreedit:
		{
			const char* text = nullptr;
			int32 cursor = 0;
			if (message->FindString("text", &text) != B_OK || text == nullptr)
				text = "";
			message->FindInt32("cursor", &cursor);
			data->preedit = text;
			if (cursor < 0 || cursor > (int32)data->preedit.size())
				cursor = (int32)data->preedit.size();
			while (cursor > 0 && cursor < (int32)data->preedit.size()
				&& is_continuation(data->preedit[cursor]))
				cursor--;
			data->preeditCursor = cursor;
			Invalidate();
			break;
		}
		default:
			BView::MessageReceived(message);
			break;
	}
}


void
BTextView::SetText(const char* text)
{
	SetText(text, text != nullptr ? (int32)strlen(text) : 0);
}


void
BTextView::SetText(const char* text, int32 length)
{
	if (!data->text.empty())
		DeleteText(0, TextLength());
	if (text != nullptr && length > 0)
		InsertText(text, length, 0, nullptr);
	data->anchor = data->caret = 0;
	data->scrollX = data->scrollY = 0;
	Invalidate();
}


void
BTextView::Insert(const char* text)
{
	Insert(text, text != nullptr ? (int32)strlen(text) : 0);
}


void
BTextView::Insert(const char* text, int32 length)
{
	Insert(data->SelectionStart(), text, length);
}


void
BTextView::Insert(int32 offset, const char* text, int32 length)
{
	if (text == nullptr || length <= 0)
		return;
	if (offset < 0)
		offset = 0;
	if (offset > TextLength())
		offset = TextLength();
	InsertText(text, length, offset, nullptr);
}


void
BTextView::Delete()
{
	Delete(data->SelectionStart(), data->SelectionEnd());
}


void
BTextView::Delete(int32 start, int32 end)
{
	if (start < 0)
		start = 0;
	if (end > TextLength())
		end = TextLength();
	if (start >= end)
		return;
	DeleteText(start, end);
}


void
BTextView::InsertText(
	const char* text, int32 length, int32 offset, const text_run_array*)
{
	int32 given = length;
	int32 room = data->maxBytes - TextLength();
	if (length > room)
		length = room;
	if (length <= 0)
		return;
	// Never split a character at the byte limit.
	while (length > 0 && length < given && is_continuation(text[length]))
		length--;
	if (length == 0)
		return;
	data->text.insert(offset, text, length);
	data->boundaries.valid = false;
	// Offsets behind the insertion move with the text.
	if (data->anchor >= offset)
		data->anchor += length;
	if (data->caret >= offset)
		data->caret += length;
	Relayout();
	InvalidateText();
}


void
BTextView::DeleteText(int32 fromOffset, int32 toOffset)
{
	if (fromOffset < 0)
		fromOffset = 0;
	if (toOffset > TextLength())
		toOffset = TextLength();
	if (fromOffset >= toOffset)
		return;
	data->text.erase(fromOffset, toOffset - fromOffset);
	data->boundaries.valid = false;
	auto adjust = [fromOffset, toOffset](int32& offset) {
		if (offset >= toOffset)
			offset -= toOffset - fromOffset;
		else if (offset > fromOffset)
			offset = fromOffset;
	};
	adjust(data->anchor);
	adjust(data->caret);
	Relayout();
	InvalidateText();
}


void
BTextView::ReplaceSelection(const char* text, int32 length, bool)
{
	int32 start = data->SelectionStart();
	int32 end = data->SelectionEnd();
	if (start != end)
		DeleteText(start, end);
	// InsertText moves the caret, which sat at start, behind the new text.
	InsertText(text, length, start, nullptr);
	int32 caret = data->caret;
	Select(caret, caret);
	ScrollToOffset(caret);
}


const char*
BTextView::Text() const
{
	return data->text.c_str();
}


int32
BTextView::TextLength() const
{
	return (int32)data->text.size();
}


void
BTextView::GetText(int32 offset, int32 length, char* buffer) const
{
	if (buffer == nullptr)
		return;
	if (offset < 0 || offset > TextLength() || length <= 0) {
		buffer[0] = '\0';
		return;
	}
	if (length > TextLength() - offset)
		length = TextLength() - offset;
	memcpy(buffer, data->text.data() + offset, length);
	buffer[length] = '\0';
}


uchar
BTextView::ByteAt(int32 offset) const
{
	if (offset < 0 || offset >= TextLength())
		return 0;
	return (uchar)data->text[offset];
}


int32
BTextView::CountLines() const
{
	return (int32)data->lines.size();
}


int32
BTextView::CurrentLine() const
{
	return LineAt(data->SelectionStart());
}


int32
BTextView::LineAt(int32 offset) const
{
	int32 count = (int32)data->lines.size();
	for (int32 i = 0; i < count; i++) {
		if (offset < data->lines[i].end)
			return i;
	}
	// The end of the text: the last line, unless it closed with a newline
	// (then the empty line after it already is the last one).
	return count - 1;
}


int32
BTextView::LineAt(BPoint point) const
{
	int32 line = (int32)floorf((point.y - data->textRect.top + data->scrollY)
		/ (data->lineHeight > 0 ? data->lineHeight : 1));
	if (line < 0)
		line = 0;
	if (line >= CountLines())
		line = CountLines() - 1;
	return line;
}


BPoint
BTextView::PointAt(int32 offset, float* height) const
{
	if (offset < 0)
		offset = 0;
	if (offset > TextLength())
		offset = TextLength();
	int32 index = LineAt(offset);
	const Line& line = data->lines[index];
	float left = line_left(this, data->textRect, line.width, data->align);
	float x = left
		+ StringWidth(data->text.data() + line.start, offset - line.start)
		- data->scrollX;
	float y = data->textRect.top + index * data->lineHeight - data->scrollY;
	if (height != nullptr)
		*height = data->lineHeight;
	return BPoint(x, y);
}


int32
BTextView::OffsetAt(BPoint point) const
{
	int32 index = LineAt(point);
	const Line& line = data->lines[index];
	int32 end = line.end;
	if (end > line.start && data->text[end - 1] == '\n')
		end--;
	else if (index < CountLines() - 1 && end > line.start) {
		// A wrapped line: its last character, not its last byte, stays off.
		end = PreviousCharacter(end);
		if (end < line.start)
			end = line.start;
	}
	float x = point.x + data->scrollX
		- line_left(this, data->textRect, line.width, data->align);
	if (x <= 0)
		return line.start;
	if (line.start >= end)
		return end;
	// The boundary nearest to x: past the middle of a character counts as
	// after it. Widths grow with the offset, so the first character whose
	// middle lies beyond x is found by halving: a long line is measured a
	// few dozen times, not once for each of its characters.
	const std::vector<int32>& stops = data->Bounds().cursor;
	auto inside = std::upper_bound(stops.begin(), stops.end(), line.start);
	size_t count =
		1 + (size_t)(std::lower_bound(inside, stops.end(), end) - inside);
	auto candidate = [&](size_t at) {
		return at == 0 ? line.start : *(inside + (at - 1));
	};
	auto width = [&](int32 offset) {
		return StringWidth(data->text.data() + line.start, offset - line.start);
	};
	size_t low = 0;
	size_t high = count;
	while (low < high) {
		size_t middle = low + (high - low) / 2;
		int32 offset = candidate(middle);
		int32 next = NextCharacter(offset);
		if (x < (width(offset) + width(next)) / 2)
			high = middle;
		else
			low = middle + 1;
	}
	return low < count ? candidate(low) : end;
}


int32
BTextView::OffsetAt(int32 line) const
{
	if (line < 0)
		return 0;
	if (line >= CountLines())
		return TextLength();
	return data->lines[line].start;
}


float
BTextView::LineWidth(int32 lineNumber) const
{
	if (lineNumber < 0 || lineNumber >= CountLines())
		return 0;
	return data->lines[lineNumber].width;
}


float
BTextView::LineHeight(int32) const
{
	return data->lineHeight;
}


float
BTextView::TextHeight(int32 startLine, int32 endLine) const
{
	int32 count = CountLines();
	if (startLine < 0)
		startLine = 0;
	if (endLine > count - 1)
		endLine = count - 1;
	if (startLine > endLine)
		return 0;
	return (endLine - startLine + 1) * data->lineHeight;
}


void
BTextView::Cut(BClipboard* clipboard)
{
	if (!data->editable)
		return;
	Copy(clipboard);
	int32 start = data->SelectionStart();
	int32 end = data->SelectionEnd();
	if (start != end) {
		DeleteText(start, end);
		Select(start, start);
	}
}


void
BTextView::Copy(BClipboard* clipboard)
{
	int32 start = data->SelectionStart();
	int32 end = data->SelectionEnd();
	if (start == end || !data->selectable)
		return;
	clipboard = system_clipboard(clipboard);
	if (!clipboard->Lock())
		return;
	clipboard->Clear();
	BMessage* clip = clipboard->Data();
	if (clip != nullptr) {
		clip->AddData(
			"text/plain", B_MIME_TYPE, data->text.data() + start, end - start);
		clipboard->Commit();
	}
	clipboard->Unlock();
}


void
BTextView::Paste(BClipboard* clipboard)
{
	if (!data->editable)
		return;
	clipboard = system_clipboard(clipboard);
	if (!clipboard->Lock())
		return;
	std::string text;
	BMessage* clip = clipboard->Data();
	const void* bytes = nullptr;
	ssize_t length = 0;
	if (clip != nullptr
		&& clip->FindData("text/plain", B_MIME_TYPE, &bytes, &length) == B_OK
		&& bytes != nullptr && length > 0) {
		// Some writers end the text with a zero byte; it is not text.
		text.assign((const char*)bytes, strnlen((const char*)bytes, length));
	}
	clipboard->Unlock();
	if (!text.empty())
		ReplaceSelection(text.data(), (int32)text.size(), true);
}


void
BTextView::Clear()
{
	if (!data->editable)
		return;
	Delete();
}


bool
BTextView::AcceptsPaste(BClipboard*)
{
	return data->editable;
}


void
BTextView::Select(int32 startOffset, int32 endOffset)
{
	if (!data->selectable) {
		startOffset = endOffset = 0;
	}
	int32 length = TextLength();
	if (startOffset < 0)
		startOffset = 0;
	if (startOffset > length)
		startOffset = length;
	if (endOffset < 0)
		endOffset = 0;
	if (endOffset > length)
		endOffset = length;
	if (data->anchor == startOffset && data->caret == endOffset)
		return;
	data->anchor = startOffset;
	data->caret = endOffset;
	Invalidate();
}


void
BTextView::SelectAll()
{
	Select(0, TextLength());
}


void
BTextView::GetSelection(int32* startOffset, int32* endOffset) const
{
	if (startOffset != nullptr)
		*startOffset = data->SelectionStart();
	if (endOffset != nullptr)
		*endOffset = data->SelectionEnd();
}


void
BTextView::MoveCaret(int32 offset, bool extend)
{
	if (offset < 0)
		offset = 0;
	if (offset > TextLength())
		offset = TextLength();
	if (extend)
		Select(data->anchor, offset);
	else
		Select(offset, offset);
	ScrollToOffset(offset);
}


int32
BTextView::PreviousCharacter(int32 offset) const
{
	if (offset <= 0)
		return 0;
	return Boundaries::Before(data->Bounds().cursor, offset);
}


int32
BTextView::NextCharacter(int32 offset) const
{
	int32 length = TextLength();
	if (offset >= length)
		return length;
	return Boundaries::After(data->Bounds().cursor, offset, length);
}


void
BTextView::SetTextRect(BRect rect)
{
	data->textRect = rect;
	Relayout();
	Invalidate();
}


BRect
BTextView::TextRect() const
{
	return data->textRect;
}


void
BTextView::SetFontAndColor(
	const BFont* font, uint32 mode, const rgb_color* color)
{
	if (font != nullptr)
		SetFont(font, mode);
	if (color != nullptr)
		data->color = *color;
	Relayout();
	Invalidate();
}


void
BTextView::MakeEditable(bool editable)
{
	data->editable = editable;
	UpdateTextInput();
	Invalidate();
}


bool
BTextView::IsEditable() const
{
	return data->editable;
}


void
BTextView::MakeSelectable(bool selectable)
{
	data->selectable = selectable;
	if (!selectable)
		data->anchor = data->caret = 0;
	SetViewCursor(selectable ? B_CURSOR_I_BEAM : NULL);
	Invalidate();
}


bool
BTextView::IsSelectable() const
{
	return data->selectable;
}


void
BTextView::SetWordWrap(bool wrap)
{
	data->wrap = wrap;
	Relayout();
	Invalidate();
}


bool
BTextView::DoesWordWrap() const
{
	return data->wrap;
}


void
BTextView::SetAlignment(alignment flag)
{
	data->align = flag;
	Invalidate();
}


alignment
BTextView::Alignment() const
{
	return data->align;
}


void
BTextView::SetMaxBytes(int32 max)
{
	data->maxBytes = max < 0 ? 0 : max;
	if (TextLength() > data->maxBytes)
		DeleteText(data->maxBytes, TextLength());
}


int32
BTextView::MaxBytes() const
{
	return data->maxBytes;
}


void
BTextView::DisallowChar(uint32 character)
{
	data->disallowed.insert(character);
}


void
BTextView::AllowChar(uint32 character)
{
	data->disallowed.erase(character);
}


void
BTextView::SetAutoindent(bool state)
{
	data->autoindent = state;
}


bool
BTextView::DoesAutoindent() const
{
	return data->autoindent;
}


void
BTextView::ScrollToOffset(int32 offset)
{
	// Only text that does not wrap can run past the right edge.
	if (data->wrap)
		return;
	BPoint point = PointAt(offset);
	float x = point.x + data->scrollX;
	const BRect& rect = data->textRect;
	float visibleRight =
		rect.right < Bounds().right ? rect.right : Bounds().right;
	float scroll = data->scrollX;
	if (x - scroll > visibleRight)
		scroll = x - visibleRight + 1;
	if (x - scroll < rect.left)
		scroll = x - rect.left;
	if (scroll < 0)
		scroll = 0;
	if (scroll != data->scrollX) {
		data->scrollX = scroll;
		Invalidate();
	}
}


void
BTextView::ScrollToSelection()
{
	ScrollToOffset(data->caret);
}


void
BTextView::GetPreferredSize(float* width, float* height)
{
	BRect bounds = Bounds();
	if (width != nullptr)
		*width = bounds.Width();
	if (height != nullptr)
		*height = bounds.Height();
}
