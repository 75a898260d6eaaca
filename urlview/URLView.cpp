/*
 * URLView: a hyperlink label. Kinds and launching, drawing and pointer
 * tracking, the context menu and the clipboard, and the negotiated drag that
 * turns the link into a bookmark or person file.
 */
#include "URLView.h"

#include <fcntl.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <Alert.h>
#include <AppDefs.h>
#include <Application.h>
#include <Bitmap.h>
#include <CLibrary.h>
#include <Clipboard.h>
#include <Cursor.h>
#include <Entry.h>
#include <File.h>
#include <Font.h>
#include <fs_attr.h>
#include <List.h>
#include <MenuItem.h>
#include <Message.h>
#include <MimeType.h>
#include <NodeInfo.h>
#include <Path.h>
#include <PopUpMenu.h>
#include <Roster.h>
#include <StorageDefs.h>
#include <TypeConstants.h>
#include <Window.h>


// Shows a text label that opens a mail, web or FTP address when clicked or activated from the
// keyboard. SetURL stores the address in url, and the kind predicates read it to choose the
// program launched, the menu wording and the file type offered in a drag. MouseDown, MouseMoved
// and MouseUp share the flags pressed, contextPressed, dragging and hovering, and MouseUp ends a
// press by clearing the first three. Draw paints text in the current high colour, so a state
// change sets that colour and then draws. A drag only makes an offer: the receiver's reply arrives
// in MessageReceived, which fills in the file's attributes.
const rgb_color URLView::blue = {0, 0, 255, 0};
const rgb_color URLView::red = {255, 0, 0, 0};
const rgb_color URLView::dark_blue = {0, 0, 120, 0};
const rgb_color URLView::gray = {100, 100, 100, 0};


// A pointing hand with its finger tip at the hot spot (row 1, column 2).
static const unsigned char url_cursor[68] = {16, 1, 1, 2,
	// image
	0x00, 0x00, 0x38, 0x00, 0x24, 0x00, 0x24, 0x00, 0x13, 0xe0, 0x12, 0x5c,
	0x09, 0x2a, 0x08, 0x01, 0x3c, 0x21, 0x4c, 0x71, 0x42, 0x71, 0x30, 0xf9,
	0x0c, 0xf9, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00,
	// mask
	0x00, 0x00, 0x38, 0x00, 0x3c, 0x00, 0x3c, 0x00, 0x1f, 0xe0, 0x1f, 0xfc,
	0x0f, 0xfe, 0x0f, 0xff, 0x3f, 0xff, 0x7f, 0xff, 0x7f, 0xff, 0x3f, 0xff,
	0x0f, 0xff, 0x03, 0xfe, 0x01, 0xf8, 0x00, 0x00};

// How far a held pointer may wander before the press becomes a drag.
static const float kDragThreshold = 10;

// SetURL puts this in front of a bare address and GetImportantURL cuts off exactly its length, so
// both have to use the same string.
static const char* kMailPrefix = "mailto:";
// Offered as be:types, which tells the receiver it may ask for a file; be:filetypes then says
// which type of file.
static const char* kFileMimeType = "application/octet-stream";
static const char* kBookmarkType = "application/x-vnd.Be-bookmark";
static const char* kPersonType = "application/x-person";

// MouseUp recognises this item by the word "Copy" in its label. The label must keep that word and
// must not contain "Open", "Send" or "Connect", which are tested first.
static const char* kCopyItem = "Copy this link to the clipboard";


// One extra attribute for the files a drag creates. Both strings are the view's own copies or
// NULL, freed in the destructor.
struct URLView::AttributePair {
	char* name;
	char* value;
};


static bool
begins_with(const char* text, const char* prefix)
{
	return text != NULL && strncmp(text, prefix, strlen(prefix)) == 0;
}


static rgb_color
make_color(uchar red, uchar green, uchar blue, uchar alpha)
{
	rgb_color color = {red, green, blue, alpha};
	return color;
}


// A leaf name a file manager may hand back: it must stay inside the folder.
static bool
is_plain_leaf(const char* name)
{
	return name != NULL && name[0] != '\0' && strchr(name, '/') == NULL
		&& strcmp(name, ".") != 0 && strcmp(name, "..") != 0;
}


// The label keeps the text as given, because CalcLayout translates from it at every pass. The url
// field has to be NULL before Init runs, since SetURL frees the old value first.
URLView::URLView(BRect frame, const char* name, const char* text,
	const char* target, uint32 resizingMode, uint32 flags)
	: IView(1.0),
	  BStringView(frame, name, text, resizingMode, flags),
	  color(blue),
	  clickColor(red),
	  hoverColor(dark_blue),
	  disabledColor(gray),
	  label(text)
{
	Init(target);
}


// For use in a layout: the 1 by 1 frame is a placeholder that Layout replaces. Click and hover
// colours are the other way round from the first constructor, and B_NAVIGABLE lets the link take
// the keyboard focus.
URLView::URLView(
	const char* text, const char* target, alignment align, float weight)
	: IView(weight),
	  BStringView(BRect(0, 0, 1, 1), NULL, text, 0,
		  B_WILL_DRAW | B_FULL_UPDATE_ON_RESIZE | B_FRAME_EVENTS | B_NAVIGABLE),
	  color(blue),
	  clickColor(dark_blue),
	  hoverColor(red),
	  disabledColor(gray),
	  label(text)
{
	SetAlignment(align);
	Init(target);
}


void
URLView::Init(const char* target)
{
	// No window exists yet, so if the target is no link, SetEnabled just records the flag;
	// AttachedToWindow picks the matching colour later.
	SetURL(target);
	linkCursor = new BCursor(url_cursor);
	attributes = new BList;
}


URLView::~URLView()
{
	free(url);
	delete linkCursor;
	// BList does not own its items, so each pair and its strings are freed before the list goes.
	for (int32 i = 0; i < attributes->CountItems(); i++) {
		AttributePair* pair =
			static_cast<AttributePair*>(attributes->ItemAt(i));
		free(pair->name);
		free(pair->value);
		delete pair;
	}
	delete attributes;
}


// #pragma mark - kinds and launching


void
URLView::SetURL(const char* newURL)
{
	free(url);
	url = newURL != NULL ? strdup(newURL) : NULL;
	// A bare user@host is stored as mailto:user@host. From here on every mail link carries the
	// prefix, which GetImportantURL relies on.
	if (IsEmailLink() && !begins_with(url, kMailPrefix)) {
		BString full(kMailPrefix);
		full << url;
		free(url);
		url = strdup(full.String());
	}
	// This only disables. After a URL of no known kind, setting a good one does not enable the
	// view again; the caller does that with SetEnabled(true).
	if (!IsLinkKind())
		SetEnabled(false);
}


// The string stays the view's own and is valid until the next SetURL or the destructor.
const char*
URLView::URL() const
{
	return url;
}


bool
URLView::IsLinkKind() const
{
	return IsEmailLink() || IsHTMLLink() || IsFTPLink();
}


// The prefix alone is enough; without it, an at sign counts only when no web or FTP prefix
// matches. The three kinds therefore exclude each other, and the order in which callers test them
// does not change the result.
bool
URLView::IsEmailLink() const
{
	if (begins_with(url, kMailPrefix))
		return true;
	// A user name before an at sign does not make a web or FTP URL a mail
	// address.
	return url != NULL && !IsHTMLLink() && !IsFTPLink()
		&& strchr(url, '@') != NULL;
}


bool
URLView::IsFTPLink() const
{
	return begins_with(url, "ftp://");
}


bool
URLView::IsHTMLLink() const
{
	return begins_with(url, "http://") || begins_with(url, "https://")
		|| begins_with(url, "file://");
}


// The address as a person would copy it: mailto:user@host gives user@host, while web and FTP
// addresses stay whole. Without a URL the result is an empty string.
BString
URLView::GetImportantURL() const
{
	if (url == NULL)
		return BString();
	if (IsEmailLink())
		return BString(url + strlen(kMailPrefix));
	return BString(url);
}


// Picks the type to launch together with the warning for that kind, so that a failed launch can
// name the program that is lacking. A URL of no known kind does nothing.
void
URLView::LaunchURL()
{
	const char* type;
	const char* title;
	const char* text;
	if (IsEmailLink()) {
		type = "text/x-email";
		title = "E-mail Warning";
		text = "There is no e-mail program on your machine that is "
			   "configured as the default program to send e-mail.";
	} else if (IsHTMLLink()) {
		type = "text/html";
		title = "Web Browser Warning";
		text = "There is no web browser on your machine that is configured "
			   "as the default program to view web pages.";
	} else if (IsFTPLink()) {
		type = "application/x-vnd.Be.URL.ftp";
		title = "FTP Warning";
		text = "There is no FTP client on your machine that is configured as "
			   "the default program to connect to an FTP server.";
	} else
		return;

	const char* argv[1] = {url};
	status_t status = be_roster->Launch(type, 1, argv);
	// A program that is already running counts as success, so it brings up no warning.
	if (status == B_OK || status == B_ALREADY_RUNNING)
		return;
	BAlert* alert = new BAlert(
		title, text, "Ok", NULL, NULL, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
	// Go without an invoker waits for the button, and the alert then deletes itself; it must not
	// be deleted here.
	alert->Go();
}


// #pragma mark - setters


bool
URLView::IsEnabled()
{
	return enabled;
}


// The flag is stored even without a window, and AttachedToWindow applies the colour later.
// Invalidate is used rather than Redraw because Draw leaves out the underline of a disabled link,
// and drawing on top would not erase the old one.
void
URLView::SetEnabled(bool newEnabled)
{
	bool changed = newEnabled != enabled;
	enabled = newEnabled;
	BWindow* window = Window();
	if (window == NULL || !window->Lock())
		return;
	SetHighColor(newEnabled ? color : disabledColor);
	if (changed)
		Invalidate();
	window->Unlock();
}


void
URLView::SetColor(rgb_color newColor)
{
	color = newColor;
	BWindow* window = Window();
	// Lock comes last in the test, so no early return leaves the window locked. A disabled link
	// keeps its disabled colour, and the new one is used once it is enabled.
	if (!IsEnabled() || window == NULL || !window->Lock())
		return;
	SetHighColor(newColor);
	Redraw();
	window->Unlock();
}


void
URLView::SetColor(uchar r, uchar g, uchar b, uchar alpha)
{
	SetColor(make_color(r, g, b, alpha));
}


void
URLView::SetClickColor(rgb_color newColor)
{
	// Nothing is redrawn: the colour is read at the next press. The hover colour likewise waits
	// for the next hover.
	clickColor = newColor;
}


void
URLView::SetClickColor(uchar r, uchar g, uchar b, uchar alpha)
{
	SetClickColor(make_color(r, g, b, alpha));
}


void
URLView::SetDisabledColor(rgb_color newColor)
{
	disabledColor = newColor;
	BWindow* window = Window();
	if (window == NULL || !window->Lock())
		return;
	Redraw();
	window->Unlock();
}


void
URLView::SetDisabledColor(uchar r, uchar g, uchar b, uchar alpha)
{
	SetDisabledColor(make_color(r, g, b, alpha));
}


void
URLView::SetHoverColor(rgb_color newColor)
{
	hoverColor = newColor;
}


void
URLView::SetHoverColor(uchar r, uchar g, uchar b, uchar alpha)
{
	SetHoverColor(make_color(r, g, b, alpha));
}


void
URLView::SetDraggable(bool newDraggable)
{
	draggable = newDraggable;
}


void
URLView::SetHoverEnabled(bool hover)
{
	hoverEnabled = hover;
}


void
URLView::SetIconSize(icon_size size)
{
	// Stored in pixels; whatever is not B_MINI_ICON becomes 32. DoDrag compares with 16 to get
	// back to the icon_size constant.
	iconSize = size == B_MINI_ICON ? 16 : 32;
}


void
URLView::SetUnderlineThickness(int thickness)
{
	underlineThickness = thickness;
}


// Copies both strings, so the caller keeps its own. Pairs are not checked for duplicates;
// WriteAttributes writes them in the order they were added.
void
URLView::AddAttribute(const char* name, const char* value)
{
	AttributePair* pair = new AttributePair;
	pair->name = name != NULL ? strdup(name) : NULL;
	pair->value = value != NULL ? strdup(value) : NULL;
	attributes->AddItem(pair);
}


// #pragma mark - layout and drawing


ILayoutPrefs
URLView::CalcLayout()
{
	// Translated again at every pass: the language may have changed.
	if (label.Length() > 0)
		SetText(i_translate(label.String()));
	float width;
	float height;
	// Asked after SetText, so that the size fits the translated text.
	GetPreferredSize(&width, &height);
	prefs.SetOneLine(width, height);
	return prefs;
}


void
URLView::Layout(BRect frame)
{
	MoveTo(frame.left, frame.top);
	// A BRect includes both its edges and ResizeTo counts the same way, so 0 to 99 is passed as 99
	// and covers 100 pixels.
	ResizeTo(frame.right - frame.left, frame.bottom - frame.top);
}


void
URLView::AttachedToWindow()
{
	// The setters skip the high colour while there is no window, so the one that fits the current
	// state is applied here.
	SetHighColor(IsEnabled() ? color : disabledColor);
	if (Parent() != NULL) {
		SetLowColor(Parent()->ViewColor());
		SetViewColor(Parent()->ViewColor());
	}
}


// Never chooses the text colour itself: ShowColor and the setters leave the right one as the high
// colour, and a later expose draws with it again.
void
URLView::Draw(BRect)
{
	const char* text = Text() != NULL ? Text() : "";
	BRect bounds = Bounds();
	font_height height;
	GetFontHeight(&height);
	float descent = height.descent;
	float width = StringWidth(text);

	float x;
	float end;
	// x is where the text starts and end the last column of its underline. With bounds 0 to 99 and
	// a text 40 wide, left gives 0 and 38, centre 29 and 67, right 60 and 98.
	switch (Alignment()) {
		case B_ALIGN_RIGHT:
			x = bounds.right - width + 1;
			end = bounds.right - 1;
			break;
		case B_ALIGN_CENTER:
			x = floorf(((bounds.right - bounds.left) - width) * 0.5)
				+ bounds.left;
			end = x + width - 2;
			break;
		default:
			x = bounds.left;
			end = x + width - 2;
			break;
	}

	if (IsEnabled()) {
		// Both edges of the rectangle are filled, hence the - 1: a thickness of 1 covers a single
		// row. The text's baseline lies one row above it.
		FillRect(BRect(x, bounds.bottom - descent, end,
					 bounds.bottom - descent + underlineThickness - 1),
			B_SOLID_HIGH);
	}
	MovePenTo(x, bounds.bottom - descent - 1);
	DrawString(text);

	// The keyboard focus: a frame around the link.
	if (IsFocus() && Window() != NULL && Window()->IsActive()) {
		// The saved state brings back the link's high colour, which the next Draw depends on.
		PushState();
		SetHighColor(ui_color(B_KEYBOARD_NAVIGATION_COLOR));
		StrokeRect(BRect(x - 2, bounds.top, end + 2, bounds.bottom));
		PopState();
	}
}


void
URLView::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && (bytes[0] == B_ENTER || bytes[0] == B_SPACE)) {
		if (IsEnabled())
			LaunchURL();
		// Enter and space end here even when the link is disabled; other keys go on to the base
		// class.
		return;
	}
	BStringView::KeyDown(bytes, numBytes);
}


void
URLView::MakeFocus(bool focus)
{
	BStringView::MakeFocus(focus);
	// A full repaint is needed because Draw only adds the focus frame and cannot erase it.
	Invalidate();
}


void
URLView::GetAccessibleInfo(accessible_info* info) const
{
	// The base class fills in the structure first, so that the link's role, address and states
	// replace its values.
	BStringView::GetAccessibleInfo(info);
	info->role = B_ACCESSIBLE_LINK;
	info->uri = url != NULL ? url : "";
	if (!enabled)
		info->states &=
			~(uint32)(B_ACCESSIBLE_ENABLED | B_ACCESSIBLE_FOCUSABLE);
	else
		info->actions.push_back("activate");
}


bool
URLView::DoAccessibleAction(int32 index)
{
	// Index 0 is taken to be "activate", so that action has to be the first one GetAccessibleInfo
	// lists.
	if (index != 0 || !IsEnabled())
		return false;
	LaunchURL();
	return true;
}


// Draws at once and erases nothing, which suits a change of colour over the same pixels. The
// window has to be locked, as it is in the view's hooks.
void
URLView::Redraw()
{
	Draw(Bounds());
}


// The area that counts as the link for clicks and hovering, and the base for the drag image. Its
// height comes from the glyphs really in the text, not from the font's ascent.
BRect
URLView::GetTextRect()
{
	const char* text = Text() != NULL ? Text() : "";
	BFont font;
	GetFont(&font);
	const char* strings[1] = {text};
	BRect box;
	font.GetBoundingBoxesForStrings(strings, 1, B_SCREEN_METRIC, NULL, &box);
	float height = box.bottom + 1 - box.top;
	float width = box.right - box.left;

	font_height fontHeight;
	font.GetHeight(&fontHeight);
	float descent = fontHeight.descent;
	// One row less at both ends when the descent rounds up.
	int32 adj = 2 * (int32)descent != (int32)(2 * descent) ? 1 : 0;

	BRect bounds = Bounds();
	// adj is taken off both top and bottom, so it moves the rectangle up a row. With bottom 19,
	// glyph height 10 and thickness 1, a descent of 2.3 gives 5.7 to 17.7, and 2.6 gives 4.4 to
	// 16.4.
	BRect rect(0, bounds.bottom - descent - height - (adj + 1), width,
		bounds.bottom - descent + underlineThickness - adj);
	float textWidth = StringWidth(text);
	// The offsets follow the alignment in Draw, so that the hit area lies over the drawn text;
	// Draw also rounds the centred position down.
	switch (Alignment()) {
		case B_ALIGN_RIGHT:
			rect.OffsetBy(bounds.right - textWidth + 1, 0);
			break;
		case B_ALIGN_CENTER:
			rect.OffsetBy(bounds.left + (bounds.right - bounds.left) * 0.5
					- textWidth * 0.5,
				0);
			break;
		default:
			break;
	}
	return rect;
}


// Measured with the width of the URL, not of the label shown, and from the left edge whatever the
// alignment.
BRect
URLView::GetURLRect()
{
	BRect bounds = Bounds();
	font_height height;
	GetFontHeight(&height);
	return BRect(bounds.left,
		bounds.bottom - (height.ascent + underlineThickness - 1),
		bounds.left + StringWidth(url != NULL ? url : ""), bounds.bottom - 1);
}


// #pragma mark - pointer tracking


void
URLView::ShowColor(rgb_color shown)
{
	SetHighColor(shown);
	Redraw();
}


void
URLView::SetLinkCursor()
{
	if (be_app != NULL)
		be_app->SetCursor(linkCursor, true);
}


void
URLView::RestoreCursor()
{
	if (be_app != NULL)
		be_app->SetCursor(B_HAND_CURSOR);
}


// Reads the message the window is handling now, so it means something only inside a hook such as
// MouseDown. Without a message or a "buttons" field it returns 0, no button.
static uint32
current_buttons(BWindow* window)
{
	int32 buttons = 0;
	if (window != NULL && window->CurrentMessage() != NULL)
		window->CurrentMessage()->FindInt32("buttons", &buttons);
	return (uint32)buttons;
}


void
URLView::MouseDown(BPoint where)
{
	if (!IsEnabled())
		return;
	uint32 buttons = current_buttons(Window());
	if (!GetTextRect().Contains(where))
		return;
	ShowColor(clickColor);
	pressed = true;
	// Keeps moves and the release coming to this view after the pointer leaves it; otherwise
	// MouseUp could miss the release and the press would never be cleared.
	SetMouseEventMask(B_POINTER_EVENTS, 0);
	pressPoint = where;
	// Only the secondary button alone asks for the menu. pressed is set as well, which is why
	// MouseUp checks contextPressed before it launches.
	if (buttons == B_SECONDARY_MOUSE_BUTTON)
		contextPressed = true;
}


void
URLView::StartDrag(BPoint where)
{
	dragging = true;
	if (IsEmailLink())
		DoPersonDrag(where);
	else
		DoBookmarkDrag(where);
}


// The pointer is over the text: the link cursor, and the colour of a
// press or a hover. With mayDrag, a press that has moved far enough
// starts a drag.
void
URLView::PointerOnText(BPoint where, bool buttonDown, bool mayDrag)
{
	if (!buttonDown)
		SetLinkCursor();
	if (pressed && draggable && mayDrag) {
		// Each axis is tested by itself and must exceed 10: from (20, 8), a move to (30, 18) is
		// still a press, while (31, 8) starts the drag.
		if (fabsf(where.x - pressPoint.x) > kDragThreshold
			|| fabsf(where.y - pressPoint.y) > kDragThreshold) {
			StartDrag(where);
			ShowColor(color);
		}
	} else if (pressed)
		ShowColor(clickColor);
	else if (hoverEnabled && !buttonDown) {
		ShowColor(hoverColor);
		// Remembers that the hover colour is showing, so that MouseMoved knows to take it back
		// when the pointer leaves.
		hovering = true;
	}
}


// A press has left the text: the link drags when it may.
void
URLView::PressedPointerLeft(BPoint where)
{
	// No distance is needed here: leaving the text is enough. If the link may not be dragged, the
	// press stays alive, and coming back to the text and releasing there still launches it.
	RestoreCursor();
	ShowColor(color);
	if (draggable)
		StartDrag(where);
}


void
URLView::MouseMoved(BPoint where, uint32 transit, const BMessage*)
{
	if (!IsEnabled() || Window() == NULL || !Window()->IsActive())
		return;
	bool buttonDown = current_buttons(Window()) != 0;
	// False during a drag, so moves over the text neither recolour it nor start another drag.
	bool onText = GetTextRect().Contains(where) && !dragging;

	switch (transit) {
		case B_ENTERED_VIEW:
			if (onText)
				PointerOnText(where, buttonDown, false);
			break;

		case B_INSIDE_VIEW:
			if (onText)
				PointerOnText(where, buttonDown, true);
			else if (dragging) {
				// The drag has the pointer now.
			} else if (pressed)
				PressedPointerLeft(where);
			else {
				RestoreCursor();
				if (hovering) {
					ShowColor(color);
					hovering = false;
				}
			}
			break;

		case B_EXITED_VIEW:
			// pressed stays set while a drag runs, so dragging has to be tested too, or leaving
			// the view would begin a second drag.
			if (pressed && !dragging)
				PressedPointerLeft(where);
			else if (hovering && !buttonDown) {
				RestoreCursor();
				ShowColor(color);
				hovering = false;
			} else
				RestoreCursor();
			break;

		default:
			break;
	}
}


void
URLView::MouseUp(BPoint where)
{
	if (!IsEnabled())
		return;
	// The press is over: the menu or a warning opened below needs the
	// pointer for itself.
	SetMouseEventMask(0, 0);

	if (contextPressed && GetTextRect().Contains(where)) {
		BPopUpMenu* menu = CreatePopupMenu();
		where.y -= 6;
		// The last argument makes Go wait for the choice and return the item. The item belongs to
		// the menu, so its label is read before the menu is deleted.
		BMenuItem* chosen =
			menu->Go(ConvertToScreen(where), false, true, false);
		if (chosen != NULL) {
			const char* chosenLabel = chosen->Label();
			// The launch words are tested before "Copy" because those labels end in an
			// application's name, which could itself contain "Copy".
			if (strstr(chosenLabel, "Open") != NULL
				|| strstr(chosenLabel, "Send") != NULL
				|| strstr(chosenLabel, "Connect") != NULL)
				LaunchURL();
			else if (strstr(chosenLabel, "Copy") != NULL)
				CopyToClipboard();
		} else
			ShowColor(color);
		// A synchronous Go leaves the menu to its caller.
		delete menu;
	}

	BRect textRect = GetTextRect();
	// A release launches only if the press began on the text, ended on it, and became neither a
	// drag nor a menu. The flags are cleared after this test, since it reads them.
	if (pressed && textRect.Contains(where) && !dragging && !contextPressed)
		LaunchURL();

	pressed = false;
	dragging = false;
	contextPressed = false;

	if (textRect.Contains(where) && hoverEnabled)
		SetHighColor(hoverColor);
	else if (!hovering)
		SetHighColor(color);
	Redraw();
}


void
URLView::WindowActivated(bool active)
{
	// MouseMoved ignores an inactive window, so a hover or click colour would otherwise stay on
	// the text.
	if (!active && IsEnabled())
		ShowColor(color);
}


// #pragma mark - context menu and clipboard


BPopUpMenu*
URLView::CreatePopupMenu()
{
	// The caller owns the menu. Its items carry no message; MouseUp tells them apart by the words
	// in their labels.
	BPopUpMenu* menu =
		new BPopUpMenu("URLView Popup", false, false, B_ITEMS_IN_COLUMN);
	menu->SetAsyncAutoDestruct(true);

	const char* type;
	const char* launchText;
	if (IsEmailLink()) {
		type = "text/x-email";
		launchText = "Send e-mail to this address using ";
	} else if (IsFTPLink()) {
		type = "application/x-vnd.Be.URL.ftp";
		launchText = "Connect to this server using ";
	} else {
		type = "text/html";
		launchText = "Open this link using ";
	}

	// A web address opens with the application the system prefers for its
	// scheme (LaunchURL's text/html launch of it goes there): that one is
	// named, not the viewer of HTML documents, which may be another.
	BString urlType;
	if (begins_with(url, "http://") || begins_with(url, "https://")) {
		urlType = "application/x-vnd.Be.URL.";
		urlType.Append(url, strchr(url, ':') - url);
		type = urlType.String();
	}

	entry_ref ref;
	// If no application is found for the type, the menu offers only the copy item.
	if (be_roster->FindApp(type, &ref) == B_OK) {
		// The name of the application's file itself, not of what a link
		// points to.
		BEntry entry(&ref, false);
		char name[B_FILE_NAME_LENGTH];
		if (entry.GetName(name) == B_OK) {
			BString text(launchText);
			text << name;
			menu->AddItem(new BMenuItem(text.String(), NULL));
		}
	}
	menu->AddItem(new BMenuItem(kCopyItem, NULL));
	return menu;
}


void
URLView::CopyToClipboard()
{
	BClipboard clipboard("system");
	BString text = GetImportantURL();
	if (!clipboard.Lock())
		return;
	// The clipboard must be locked for all of this, and the new data reaches other programs only
	// with Commit. The message from Data belongs to the clipboard and is not deleted.
	clipboard.Clear();
	if (BMessage* clip = clipboard.Data()) {
		// The zero byte travels with the text.
		clip->AddData(
			"text/plain", B_MIME_TYPE, text.String(), text.Length() + 1);
	}
	clipboard.Commit();
	clipboard.Unlock();
}


// #pragma mark - drag and drop


void
URLView::DoBookmarkDrag(BPoint where)
{
	DoDrag(where, false);
}


void
URLView::DoPersonDrag(BPoint where)
{
	DoDrag(where, true);
}


void
URLView::DoDrag(BPoint where, bool person)
{
	const char* text = Text() != NULL ? Text() : "";
	const char* fileType = person ? kPersonType : kBookmarkType;
	BString important = GetImportantURL();

	BMessage* message = new BMessage(B_MIME_DATA);
	// Names the action the receiver may choose. Its answer comes back with this same constant as
	// what, which MessageReceived waits for.
	message->AddInt32("be:actions", B_COPY_TARGET);
	message->AddString("be:types", kFileMimeType);
	message->AddString("be:filetypes", fileType);
	message->AddString("be:type_descriptions", person ? "person" : "bookmark");
	message->AddString("be:clip_name", text);
	if (!person)
		message->AddString("be:url", url != NULL ? url : "");
	// Lets a receiver that wants only text take the address straight from the drop, with no file
	// made.
	message->AddData(
		"text/plain", B_MIME_TYPE, important.String(), important.Length() + 1);

	// Without an icon for the type the icon's place stays empty.
	BBitmap* icon =
		new BBitmap(BRect(0, 0, iconSize - 1, iconSize - 1), B_CMAP8);
	BMimeType mime(fileType);
	bool haveIcon =
		mime.GetIcon(icon, iconSize == 16 ? B_MINI_ICON : B_LARGE_ICON) == B_OK;

	BRect r = GetTextRect();
	BRect imageRect(r.left, r.top, r.right + iconSize + 4, r.bottom);
	// Makes room for an icon taller than the text: for 32 pixels and a text height of 12, d is 11,
	// so the height grows to 34.
	if (iconSize > r.bottom - r.top) {
		float d = truncf((iconSize - (r.bottom - r.top)) * 0.5) + 1;
		imageRect.top -= d;
		imageRect.bottom += d;
	}
	imageRect.OffsetTo(0, 0);
	float height = imageRect.Height();

	BBitmap* image = new BBitmap(imageRect, B_RGBA32, true);
	BView* dragView = new BView(imageRect, "Drag View", 0, 0);
	image->AddChild(dragView);
	// A view inside a bitmap can draw only while the bitmap is locked.
	if (image->Lock()) {
		// Clears the image to transparent before alpha drawing is turned on, so that only the
		// icon, text and line show during the drag.
		dragView->SetHighColor(B_TRANSPARENT_32_BIT);
		dragView->FillRect(dragView->Bounds());

		font_height fontHeight;
		GetFontHeight(&fontHeight);
		float mid = truncf(height * 0.5);
		float baseline = mid + truncf(fontHeight.descent + underlineThickness);

		dragView->SetDrawingMode(B_OP_ALPHA);
		rgb_color ink = person ? make_color(0, 0, 0, 128) : color;
		ink.alpha = 128;
		dragView->SetHighColor(ink);
		// Constant alpha takes the opacity from the high colour, so the ink's 128 makes the icon
		// half transparent as well, though its B_CMAP8 pixels carry no alpha.
		dragView->SetBlendingMode(B_CONSTANT_ALPHA, B_ALPHA_COMPOSITE);

		if (haveIcon)
			dragView->DrawBitmap(icon, BPoint(0, mid - iconSize / 2));

		BFont font;
		GetFont(&font);
		dragView->SetFont(&font, B_FONT_ALL);
		const char* drawn = person ? text : (url != NULL ? url : "");
		float left = iconSize + 4;
		dragView->DrawString(drawn, BPoint(left, baseline));
		float drawnWidth = StringWidth(drawn);
		dragView->FillRect(BRect(left, baseline + 1, drawnWidth + left,
			baseline + underlineThickness));
		// Waits until the drawing has really reached the bitmap, before it is unlocked and handed
		// to the drag.
		dragView->Sync();
		image->Unlock();
	}
	delete icon;

	BPoint hotSpot;
	// The pointer's distance into the text plus half the icon column: with a 16 pixel icon, a grab
	// 30 pixels into the text gives 40.
	hotSpot.x = where.x - r.left + (iconSize + 4) / 2;
	hotSpot.y =
		person ? (height + underlineThickness) * 0.5 + 2 : height * 0.5 + 2;

	// The system takes over the image, and with it the drag view, so neither is deleted here; the
	// message stays ours and is. Passing this as the last argument sends the receiver's reply to
	// this view.
	DragMessage(message, image, B_OP_ALPHA, hotSpot, this);
	delete message;
	dragging = true;
}


void
URLView::MessageReceived(BMessage* message)
{
	if (message->what != B_COPY_TARGET)
		return;

	entry_ref directory;
	const char* name = NULL;
	if (message->FindRef("directory", &directory) != B_OK
		|| message->FindString("name", &name) != B_OK)
		return;
	// The receiver names a file inside the folder; anything that would
	// reach elsewhere is refused.
	if (!is_plain_leaf(name))
		return;
	BPath folder(&directory);
	if (folder.InitCheck() != B_OK || folder.Path() == NULL)
		return;

	BString path(folder.Path());
	path << "/" << name;
	BString title(Text() != NULL ? Text() : "");
	// The kind is read when the reply arrives, so the file follows the URL the view has then, not
	// the one at the start of the drag.
	if (IsEmailLink())
		CreatePerson(&path, &title);
	else
		CreateBookmark(&path, &title);
}


void
URLView::CreateBookmark(const BString* path, const BString* title)
{
	CreateFile(path, kBookmarkType, "META:title", title->String(), "META:url",
		url != NULL ? url : "");
}


void
URLView::CreatePerson(const BString* path, const BString* title)
{
	// A person file stores the bare address, without mailto:, while a bookmark keeps the whole
	// URL.
	BString address = GetImportantURL();
	CreateFile(path, kPersonType, "META:name", title->String(), "META:email",
		address.String());
}


// Sets the file's type, then writes two fixed attributes and the added ones. The values must not
// be NULL, as strlen reads them; the callers pass an empty string instead.
void
URLView::CreateFile(const BString* path, const char* type,
	const char* firstName, const char* firstValue, const char* secondName,
	const char* secondValue)
{
	// Only a file the receiver created is filled: never a folder, and
	// never what a link in its place points to.
	BEntry entry(path->String(), false);
	if (entry.InitCheck() != B_OK || !entry.IsFile())
		return;

	{
		// The inner block closes this file before it is opened again below for the attributes.
		BFile file(path->String(), B_WRITE_ONLY);
		BNodeInfo nodeInfo(&file);
		nodeInfo.SetType(type);
	}

	DIR* attributeDir = fs_open_attr_dir(path->String());
	if (attributeDir == NULL)
		return;
	// O_NOFOLLOW applies the rule against links to this open too, since the check above was made
	// on the path earlier.
	int fd = be_open(path->String(), O_WRONLY | O_NOFOLLOW);
	if (fd >= 0) {
		// The length includes the closing zero byte, so the attribute holds a complete C string.
		fs_write_attr(fd, firstName, B_STRING_TYPE, 0, firstValue,
			strlen(firstValue) + 1);
		fs_write_attr(fd, secondName, B_STRING_TYPE, 0, secondValue,
			strlen(secondValue) + 1);
		// Runs after the two fixed attributes, so an added pair with the same name as one of them
		// is written over it.
		WriteAttributes(fd);
		close(fd);
	}
	fs_close_attr_dir(attributeDir);
}


void
URLView::WriteAttributes(int fd)
{
	for (int32 i = 0; i < attributes->CountItems(); i++) {
		AttributePair* pair =
			static_cast<AttributePair*>(attributes->ItemAt(i));
		const char* name = pair->name != NULL ? pair->name : "";
		const char* value = pair->value != NULL ? pair->value : "";
		// The result is not looked at: a pair that cannot be written does not stop the ones after
		// it.
		fs_write_attr(fd, name, B_STRING_TYPE, 0, value, strlen(value) + 1);
	}
}
