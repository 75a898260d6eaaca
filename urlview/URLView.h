/*
 * URLView: a one-line label that behaves as a hyperlink. A click opens the
 * target with the application the system prefers for its kind (web, FTP or
 * e-mail), the secondary button offers a small context menu, and dragging
 * the text away leaves a bookmark or person file where it is dropped. It
 * takes part in the layout protocol and translates its label at every
 * layout pass.
 */
#ifndef URL_VIEW_H
#define URL_VIEW_H

#include <GraphicsDefs.h>
#include <Mime.h>
#include <String.h>
#include <StringView.h>

#include "IView.h"

class BCursor;
class BList;
class BPopUpMenu;


class URLView : public IView, public BStringView {
public:
	// The link colours. Text and underline are drawn opaque, so the alpha
	// of 0 has no effect on them.
	static const rgb_color blue;
	static const rgb_color red;
	static const rgb_color dark_blue;
	static const rgb_color gray;

	// Clicked red, hovered dark blue; the string view keeps frame and modes.
	URLView(BRect frame, const char* name, const char* label, const char* url,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW);
	// For layouts: clicked dark blue, hovered red.
	URLView(const char* label, const char* url, alignment align, float weight);
	virtual ~URLView() override;

	virtual ILayoutPrefs CalcLayout() override;
	virtual void Layout(BRect frame) override;

	// Appends a copy of the pair; written into every dropped file after the
	// standard attributes, in insertion order.
	virtual void AddAttribute(const char* name, const char* value);
	virtual bool IsEnabled();
	virtual void SetColor(rgb_color color);
	virtual void SetColor(
		uchar red, uchar green, uchar blue, uchar alpha = 255);
	virtual void SetClickColor(rgb_color color);
	virtual void SetClickColor(
		uchar red, uchar green, uchar blue, uchar alpha = 255);
	virtual void SetDisabledColor(rgb_color color);
	virtual void SetDisabledColor(
		uchar red, uchar green, uchar blue, uchar alpha = 255);
	virtual void SetDraggable(bool draggable);
	virtual void SetEnabled(bool enabled);
	virtual void SetHoverColor(rgb_color color);
	virtual void SetHoverColor(
		uchar red, uchar green, uchar blue, uchar alpha = 255);
	virtual void SetHoverEnabled(bool hover);
	// B_MINI_ICON gives 16-pixel icons in drag images, anything else 32.
	virtual void SetIconSize(icon_size size);
	virtual void SetUnderlineThickness(int thickness);
	// A bare address with "@" becomes a "mailto:" link; a URL of no known
	// kind disables the view.
	virtual void SetURL(const char* url);

	virtual void MessageReceived(BMessage* message) override;
	virtual void AttachedToWindow() override;
	virtual void Draw(BRect updateRect) override;
	virtual void MouseDown(BPoint where) override;
	virtual void MouseUp(BPoint where) override;
	virtual void MouseMoved(
		BPoint where, uint32 transit, const BMessage* dragMessage) override;
	virtual void WindowActivated(bool active) override;
	// Enter or space opens the link, as a click does.
	virtual void KeyDown(const char* bytes, int32 numBytes) override;
	virtual void MakeFocus(bool focus = true) override;

	// Accessibility: a link with its URL and the "activate" action.
	virtual void GetAccessibleInfo(accessible_info* info) const override;
	virtual bool DoAccessibleAction(int32 index) override;

	bool IsEmailLink() const;
	bool IsFTPLink() const;
	bool IsHTMLLink() const;
	// The bare address of an e-mail link, the whole URL otherwise.
	BString GetImportantURL() const;
	const char* URL() const;
	// Opens the target with the preferred application; warns, and waits for
	// the user, when there is none.
	void LaunchURL();

	// Draws at once over the whole view, without waiting for an update.
	void Redraw();
	// The rectangle the pointer must be in to touch the link: the glyphs
	// and the underline.
	BRect GetTextRect();
	BRect GetURLRect();

	// A new menu: the launch item naming the preferred application when
	// there is one, then the copy item. The caller deletes it.
	BPopUpMenu* CreatePopupMenu();
	void CopyToClipboard();

protected:
	void DoBookmarkDrag(BPoint where);
	void DoPersonDrag(BPoint where);
	void CreateBookmark(const BString* path, const BString* title);
	void CreatePerson(const BString* path, const BString* title);
	void WriteAttributes(int fd);

private:
	struct AttributePair;

	void Init(const char* url);
	void ShowColor(rgb_color color);
	void SetLinkCursor();
	void RestoreCursor();
	void PointerOnText(BPoint where, bool buttonDown, bool mayDrag);
	void PressedPointerLeft(BPoint where);
	void StartDrag(BPoint where);
	void DoDrag(BPoint where, bool person);
	void CreateFile(const BString* path, const char* type,
		const char* firstName, const char* firstValue, const char* secondName,
		const char* secondValue);
	bool IsLinkKind() const;

	char* url = NULL;
	// Set by each constructor.
	rgb_color color;
	rgb_color clickColor;
	rgb_color hoverColor;
	rgb_color disabledColor;
	bool enabled = true;
	bool hoverEnabled = true;
	bool draggable = true;
	int32 underlineThickness = 1;
	int32 iconSize = 16;
	bool pressed = false;
	bool hovering = false;
	bool dragging = false;
	bool contextPressed = false;
	BCursor* linkCursor = NULL;
	BPoint pressPoint;
	BList* attributes = NULL;
	BString label;
};

#endif // URL_VIEW_H
