/*
 * BButton: a push button. A press and a release inside it invoke it; the
 * default button of a window is drawn with a heavier frame and answers the
 * Enter key wherever the focus is.
 */
#ifndef BUTTON_H
#define BUTTON_H

#include <Control.h>


class BButton : public BControl {
public:
	BButton(BRect frame, const char* name, const char* label, BMessage* message,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual ~BButton() override;

	virtual void Draw(BRect updateRect) override;
	virtual void MouseDown(BPoint where) override;
	virtual void MouseUp(BPoint where) override;
	virtual void MouseMoved(
		BPoint where, uint32 transit, const BMessage* dragMessage) override;
	virtual void KeyDown(const char* bytes, int32 numBytes) override;
	virtual void AttachedToWindow() override;
	virtual void DetachedFromWindow() override;

	// Makes this the window's default button (a window has at most one).
	virtual void MakeDefault(bool flag);
	bool IsDefault() const;

	virtual void SetLabel(const char* text) override;
	virtual void GetPreferredSize(float* width, float* height) override;
	virtual status_t Invoke(BMessage* message = NULL) override;

	// Accessibility (Accessible.h).
	virtual void GetAccessibleInfo(accessible_info* info) const override;
	virtual bool DoAccessibleAction(int32 index) override;

private:
	// Whether the button is its window's default, private to the
	// implementation.
	struct Data;
	Data* data;
};

#endif // BUTTON_H
