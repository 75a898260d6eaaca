/*
 * BTextControl: a label on the left and a one-line text field on the
 * right, separated at the divider. The field is the inner text view
 * "_input_".
 */
#ifndef TEXT_CONTROL_H
#define TEXT_CONTROL_H

#include <Control.h>

class BTextView;


class BTextControl : public BControl {
public:
	// The control owns message from here on.
	BTextControl(BRect frame, const char* name, const char* label,
		const char* initialText, BMessage* message,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual ~BTextControl() override;

	virtual void SetText(const char* text);
	const char* Text() const;

	// Sent with "when" and "source" after every change the user makes to
	// the text. The control owns the message; NULL removes it.
	virtual void SetModificationMessage(BMessage* message);
	BMessage* ModificationMessage() const;

	virtual void SetAlignment(alignment forLabel, alignment forText);
	void GetAlignment(alignment* forLabel, alignment* forText) const;
	// x of the divider in the control's coordinates.
	virtual void SetDivider(float position);
	float Divider() const;

	virtual void Draw(BRect updateRect) override;
	virtual void MouseDown(BPoint where) override;
	virtual void AttachedToWindow() override;
	virtual void MakeFocus(bool focus = true) override;
	virtual void SetValue(int32 newValue) override;
	virtual void SetEnabled(bool enabled) override;
	virtual void SetLabel(const char* text) override;
	virtual void FrameResized(float width, float height) override;
	virtual void WindowActivated(bool active) override;
	virtual void MessageReceived(BMessage* message) override;
	virtual void GetPreferredSize(float* width, float* height) override;
	virtual void ResizeToPreferred() override;

	BTextView* TextView() const;

	// Accessibility (Accessible.h).
	virtual void GetAccessibleInfo(accessible_info* info) const override;
	virtual int32 CountAccessibleChildren() const override;
	virtual bool SetAccessibleText(const char* text) override;

private:
	class InputView;
	friend class InputView;

	void PlaceInput();
	void InputFocusChanged(bool focused, bool byKeyboard);
	void InputModified();
	void InputEnter();

	// The input field, the messages, the divider and the last committed
	// text, private to the implementation.
	struct Data;
	Data* data;
};

#endif // TEXT_CONTROL_H
