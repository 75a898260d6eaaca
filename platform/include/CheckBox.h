/*
 * BCheckBox: a box with a label that the user turns on and off; every
 * change by the user invokes it.
 */
#ifndef CHECK_BOX_H
#define CHECK_BOX_H

#include <Control.h>


class BCheckBox : public BControl {
public:
	BCheckBox(BRect frame, const char* name, const char* label,
		BMessage* message, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual ~BCheckBox() override;

	virtual void Draw(BRect updateRect) override;
	virtual void MouseDown(BPoint where) override;
	virtual void MouseUp(BPoint where) override;
	virtual void MouseMoved(
		BPoint where, uint32 transit, const BMessage* dragMessage) override;
	virtual void KeyDown(const char* bytes, int32 numBytes) override;

	virtual void GetPreferredSize(float* width, float* height) override;

	// Accessibility (Accessible.h).
	virtual void GetAccessibleInfo(accessible_info* info) const override;
	virtual bool DoAccessibleAction(int32 index) override;

private:
	// The tracking state, private to the implementation.
	struct Data;
	Data* data;
};

#endif // CHECK_BOX_H
