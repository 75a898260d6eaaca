/*
 * BControl: a view that holds a label and an integer value and tells its
 * target when the user changes it. The base of buttons, check boxes, text
 * fields and menu fields.
 */
#ifndef CONTROL_H
#define CONTROL_H

#include <Invoker.h>
#include <View.h>

enum { B_CONTROL_OFF = 0, B_CONTROL_ON = 1 };


class BControl : public BView, public BInvoker {
public:
	// The control owns message from here on and deletes it with itself.
	BControl(BRect frame, const char* name, const char* label,
		BMessage* message, uint32 resizingMode, uint32 flags);
	virtual ~BControl() override;

	virtual void AttachedToWindow() override;
	virtual void MakeFocus(bool focus = true) override;
	virtual void KeyDown(const char* bytes, int32 numBytes) override;

	// Copies the text; NULL removes the label.
	virtual void SetLabel(const char* text);
	const char* Label() const;

	// Nothing happens when the value does not change; otherwise the control
	// stores it and redraws.
	virtual void SetValue(int32 newValue);
	int32 Value() const;

	// A disabled control is drawn greyed, ignores the user and leaves the
	// keyboard navigation.
	virtual void SetEnabled(bool enabled);
	bool IsEnabled() const;

	virtual void GetPreferredSize(float* width, float* height) override;

	// Sends a copy of message (the control's own when NULL) with "when" and
	// "source" to the target; the enabled state is not checked.
	virtual status_t Invoke(BMessage* message = NULL) override;

	// Accessibility (Accessible.h).
	virtual void GetAccessibleInfo(accessible_info* info) const override;

protected:
	bool IsFocusChanging() const;
	bool IsTracking() const;
	void SetTracking(bool state);
	void SetValueNoUpdate(int32 newValue);

private:
	// The label, the value and the state of enabling, focus and tracking,
	// private to the implementation.
	struct Data;
	Data* data;
};

#endif // CONTROL_H
