/*
 * IPopUp: a labelled pop-up choice that takes part in the layout. Items are
 * added by label, each carries its own copy of one model message, and the
 * marked item is the choice. The label and, in a labelled field, the items
 * follow the current language at every CalcLayout.
 *
 * Unlike a text field, the pop-up measures its divider on the label as
 * written and remembers it, and its Layout only moves it: it keeps the size
 * of its construction frame.
 */
#ifndef IPOPUP_H
#define IPOPUP_H

#include <MenuField.h>

#include "IDividable.h"
#include "IView.h"

class BHandler;
class BMessage;


class IPopUp : public IView, public BMenuField, public IDividable {
public:
	// A field without label. The field owns message (may be NULL); target
	// receives the items' messages (NULL: the platform's default).
	IPopUp(BMessage* message, BHandler* target, float weight);
	// label must stay valid for the field's life (the program passes
	// literals).
	IPopUp(
		const char* label, BMessage* message, BHandler* target, float weight);
	virtual ~IPopUp() override;

	// Appends an item showing the translation of label, marked or not.
	// Always true.
	bool AddItem(const char* label, bool marked);

	virtual void AttachedToWindow() override;

	virtual ILayoutPrefs CalcLayout() override;
	virtual void Layout(BRect frame) override;

	// The label as written plus 8, or 0 without label; stored as the current
	// divider.
	virtual float MinDivider() override;
	virtual void SetCurrentDivider(float divider) override;

	// -1 and NULL when no item is marked.
	int32 SelectedIndex() const;
	const char* SelectedLabel() const;
	// Out of range does nothing.
	void SelectIndex(int32 index);
	// Marks every item whose shown label is the translation of label.
	void SelectLabel(const char* label);

	float
	CurrentDivider() const
	{
		return divider;
	}

private:
	const char* label;
	float divider;
	BMessage* message;
	BHandler* target;
};

#endif // IPOPUP_H
