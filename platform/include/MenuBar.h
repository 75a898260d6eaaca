/*
 * BMenuBar: a menu whose items lie in one row along the top of a window;
 * a click opens an item's menu, and the command-key shortcuts of its items
 * work anywhere in the window.
 */
#ifndef MENU_BAR_H
#define MENU_BAR_H

#include <Menu.h>

namespace BPrivate {
struct MenuAccess;
}

enum menu_bar_border {
	B_BORDER_FRAME = 0,
	B_BORDER_CONTENTS = 1,
	B_BORDER_EACH_ITEM = 2
};


class BMenuBar : public BMenu {
public:
	// With resizeToFit the bar takes the size of its items, one row high.
	BMenuBar(BRect frame, const char* name,
		uint32 resizingMode = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
		menu_layout layout = B_ITEMS_IN_ROW, bool resizeToFit = true);
	virtual ~BMenuBar() override;

	virtual void SetBorder(menu_bar_border border);
	menu_bar_border Border() const;

	virtual void AttachedToWindow() override;
	virtual void DetachedFromWindow() override;
	virtual void Draw(BRect updateRect) override;
	virtual void MouseDown(BPoint where) override;
	virtual void MessageReceived(BMessage* message) override;
	virtual void FrameResized(float width, float height) override;

	// Accessibility (Accessible.h).
	virtual void GetAccessibleInfo(accessible_info* info) const override;

private:
	friend struct BPrivate::MenuAccess;

	void OpenItem(int32 index, bool byKeyboard);
	void Refit();

	// The border and the tracking state, private to the implementation.
	struct Data;
	Data* data;
};

#endif // MENU_BAR_H
