/*
 * BBox: a frame around a group of views, with an optional label on its top
 * edge.
 */
#ifndef BOX_H
#define BOX_H

#include <View.h>


class BBox : public BView {
public:
	BBox(BRect frame, const char* name = NULL,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP,
		border_style border = B_FANCY_BORDER);
	virtual ~BBox() override;

	virtual void SetBorder(border_style border);
	border_style Border() const;

	// Copies the text; NULL removes the label.
	void SetLabel(const char* text);
	// NULL when the box has no label.
	const char* Label() const;

	// Accessibility (Accessible.h).
	virtual void GetAccessibleInfo(accessible_info* info) const override;

	virtual void AttachedToWindow() override;
	virtual void Draw(BRect updateRect) override;
	virtual void FrameResized(float width, float height) override;

private:
	// The label and the border, private to the implementation.
	struct Data;
	Data* data;
};

#endif // BOX_H
