/*
 * BMenuField: a label on the left and, past the divider, a one-item menu
 * bar that opens the field's menu and shows the marked item's label.
 */
#ifndef MENU_FIELD_H
#define MENU_FIELD_H

#include <View.h>

class BMenu;
class BMenuBar;
class BMenuItem;


class BMenuField : public BView {
public:
	// The field owns menu from here on.
	BMenuField(BRect frame, const char* name, const char* label, BMenu* menu,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_NAVIGABLE | B_NAVIGABLE_JUMP);
	BMenuField(BRect frame, const char* name, const char* label, BMenu* menu,
		bool fixedSize, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_NAVIGABLE | B_NAVIGABLE_JUMP);
	virtual ~BMenuField() override;

	virtual void AttachedToWindow() override;
	virtual void Draw(BRect updateRect) override;
	virtual void MouseDown(BPoint where) override;
	virtual void KeyDown(const char* bytes, int32 numBytes) override;
	virtual void MakeFocus(bool focus = true) override;
	virtual void FrameResized(float width, float height) override;
	virtual void GetPreferredSize(float* width, float* height) override;

	BMenu* Menu() const;
	BMenuBar* MenuBar() const;
	BMenuItem* MenuItem() const;

	// Copies the text; NULL removes the label.
	virtual void SetLabel(const char* text);
	const char* Label() const;

	virtual void SetEnabled(bool on);
	bool IsEnabled() const;

	virtual void SetAlignment(alignment label);
	alignment Alignment() const;
	// x of the divider in the field's coordinates.
	virtual void SetDivider(float position);
	float Divider() const;

	void ShowPopUpMarker();
	void HidePopUpMarker();

	// Accessibility (Accessible.h).
	virtual void GetAccessibleInfo(accessible_info* info) const override;
	virtual int32 CountAccessibleChildren() const override;
	virtual BAccessible* AccessibleChildAt(int32 index) const override;
	virtual bool DoAccessibleAction(int32 index) override;

private:
	friend class MenuFieldBar;

	void Init(const char* text, BMenu* menu, bool fixedSize);
	void PlaceBar();
	void OpenMenu();

	// The label, the menu and its bar, the divider and the state, private
	// to the implementation.
	struct Data;
	Data* data;
};

#endif // MENU_FIELD_H
