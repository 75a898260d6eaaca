/*
 * IBox: a bordered frame around one child view.
 */
#include "IBox.h"

#include <Font.h>


// Wraps one child in a border with an optional title. CalcLayout adds the margins to the child's
// limits and Layout takes the same margins off the frame, so a change to one must be matched in
// the other. Both pick the top margin by Label().
static const float kInset = 4;


IBox::IBox(const char* text, border_style border, float weight)
	: IGroup(weight),
	  BBox(BRect(0, 0, 1, 1), text, 0,
		  B_WILL_DRAW | B_NAVIGABLE_JUMP | B_FRAME_EVENTS, border),
	  label(text)
{
}


IBox::~IBox()
{
}


void
IBox::AttachedToWindow()
{
	BBox::AttachedToWindow();
	if (Parent() != NULL)
		SetViewColor(Parent()->ViewColor());
}


IView*
IBox::Content() const
{
	for (int32 i = 0; i < CountChildren(); i++) {
		if (IView* view = dynamic_cast<IView*>(ChildAt(i)))
			return view;
	}
	return NULL;
}


ILayoutPrefs
IBox::CalcLayout()
{
	// Translate again at every pass: the language may have changed since the
	// label was set.
	if (label.Length() > 0)
		SetLabel(i_translate(label.String()));

	// Without a child the maxima must be 0, so that the box cannot grow beyond its margins.
	ILayoutPrefs child(0);
	child.maxWidth = child.maxHeight = 0;
	if (IView* content = Content())
		child = content->CalcLayout();

	prefs.minWidth = child.minWidth + 2 * kInset;
	prefs.maxWidth = child.maxWidth + 2 * kInset;
	if (Label() != NULL) {
		float titleSize = be_bold_font->Size();
		// With a bold font of 12 and a child of 20, this gives 12 + 20 + 2 + 4 = 38.
		prefs.minHeight = titleSize + child.minHeight + 2 + kInset;
		prefs.maxHeight = titleSize + child.maxHeight + 2 + kInset;
	} else {
		prefs.minHeight = child.minHeight + 2 * kInset;
		prefs.maxHeight = child.maxHeight + 2 * kInset;
	}
	return prefs;
}


void
IBox::Layout(BRect frame)
{
	MoveTo(frame.LeftTop());
	ResizeTo(frame.Width(), frame.Height());

	// The child is placed in the box's own coordinates, so the frame moves to the origin before
	// the margins come off.
	BRect inside = frame.OffsetToCopy(B_ORIGIN);
	inside.left += kInset;
	inside.right -= kInset;
	inside.bottom -= kInset;
	if (Label() != NULL)
		inside.top += be_bold_font->Size() + 2;
	else
		inside.top += kInset;

	if (IView* content = Content())
		content->Layout(inside);
}
