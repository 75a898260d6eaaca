/*
 * BAlert: a small modal window with an icon, a text and one to three
 * buttons; the last button is the default.
 */
#ifndef ALERT_H
#define ALERT_H

#include <Window.h>

class BButton;
class BInvoker;
class BTextView;


class BAlert : public BWindow {
public:
	BAlert(const char* title, const char* text, const char* button0,
		const char* button1 = NULL, const char* button2 = NULL,
		button_width width = B_WIDTH_AS_USUAL, alert_type type = B_INFO_ALERT);
	virtual ~BAlert() override;

	// A key that presses button index, besides clicking it.
	void SetShortcut(int32 index, char key);
	char Shortcut(int32 index) const;

	// Shows the alert and waits until a button is pressed; returns its index
	// (-1 when the alert was told to quit) and deletes the alert.
	int32 Go();
	// Shows the alert and returns at once; the button pressed is sent to
	// invoker's target as "which". The alert owns the invoker.
	status_t Go(BInvoker* invoker);

	virtual void MessageReceived(BMessage* message) override;
	virtual void DispatchMessage(BMessage* message, BHandler* handler) override;
	virtual bool QuitRequested() override;

	BButton* ButtonAt(int32 index) const;
	BTextView* TextView() const;

private:
	struct Data;

	void Build(const char* text, const char* const labels[3],
		button_width width, alert_type type);
	void Finish(int32 which);

	Data* data;
};

#endif // ALERT_H
