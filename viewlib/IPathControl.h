/*
 * IPathControl: the path of a file or a folder, typed, dropped onto the
 * field from the file manager, or chosen in the file panel that "Select"
 * opens. It is a row of a labelled field (RefTextControl) and the "Select"
 * button; the field's text is the result and nothing checks it.
 *
 * RefTextControl is the field: a text field that takes the path of an entry
 * dropped onto it.
 */
#ifndef IPATHCONTROL_H
#define IPATHCONTROL_H

#include "IHGroup.h"
#include "ITextControl.h"

class BFilePanel;
class IButton;

// Sent by the "Select" button to the path control.
const uint32 kPathSelect = 'pc_s';
// Sent by the file panel with the chosen entry under "refs".
const uint32 kPathChosen = 'pc_d';


class RefTextControl : public ITextControl {
public:
	RefTextControl(const char* label, const char* text);
	virtual ~RefTextControl() override;

	// A dropped entry replaces the text with its path (a link gives its own
	// path, not its target's).
	virtual void MessageReceived(BMessage* message) override;
};


class IPathControl : public IHGroup {
public:
	// mode 0 chooses a file, 1 makes "Select" do nothing, any other value
	// chooses a folder.
	IPathControl(const char* label, const char* text, int32 mode);
	virtual ~IPathControl() override;

	virtual void MessageReceived(BMessage* message) override;

	RefTextControl*
	TextControl() const
	{
		return textControl;
	}
	const char* Text() const;
	void SetEnabled(bool enabled);

	// Created at the first "Select", NULL before; owned.
	BFilePanel*
	Panel() const
	{
		return panel;
	}

private:
	void ShowPanel();

	RefTextControl* textControl;
	IButton* selectButton;
	BFilePanel* panel;
	int32 mode;
};

#endif // IPATHCONTROL_H
