/*
 * IHotKeyControl: sets a keyboard shortcut by pressing it. A row of a
 * labelled, read-only text field and a "Clear" button. While the field has
 * the focus every key press (but Tab and Shift+Tab alone, which move the
 * focus on) is captured instead of typed: it becomes the hot
 * key and the field shows its name ("shift command a", "control f5").
 *
 * IHotKeyFilter is the key filter on the field's text view that captures the
 * presses.
 */
#ifndef IHOTKEYCONTROL_H
#define IHOTKEYCONTROL_H

#include <MessageFilter.h>

#include "IHGroup.h"
#include "IHotKey.h"

class IButton;
class ITextControl;


class IHotKeyControl : public IHGroup {
public:
	// hotKey is stored but not shown until SetHotKey or a key press.
	IHotKeyControl(const char* label, IHotKey hotKey);
	virtual ~IHotKeyControl() override;

	// Installs the key filters on the field's text view.
	virtual void AllAttached() override;
	// Handles "Clear".
	virtual void MessageReceived(BMessage* message) override;

	void SetEnabled(bool enabled);

	IHotKey HotKey() const;
	// Replaces the hot key and shows its name.
	void SetHotKey(const IHotKey& key);
	// Writes the hot key's name into the field. The words are not
	// translated.
	void ShowKey();

	// The field; the owner may align its divider.
	ITextControl* textControl;

private:
	IButton* clearButton;
	IHotKey hotKey;
};


class IHotKeyFilter : public BMessageFilter {
public:
	// For messages of kind what; control must outlive the filter, which
	// belongs to the text view it is added to.
	IHotKeyFilter(IHotKeyControl* control, uint32 what);
	virtual ~IHotKeyFilter() override;

	// Records the key and swallows it, so nothing is typed; Tab and
	// Shift+Tab without other modifiers pass and move the focus on.
	virtual filter_result Filter(BMessage* message, BHandler** target) override;

private:
	IHotKeyControl* control;
};

#endif // IHOTKEYCONTROL_H
