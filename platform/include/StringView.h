/*
 * BStringView: one line of text, drawn at the bottom of its frame.
 */
#ifndef STRING_VIEW_H
#define STRING_VIEW_H

#include <View.h>


class BStringView : public BView {
public:
	BStringView(BRect frame, const char* name, const char* text,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW);
	virtual ~BStringView() override;

	// Copies the text; NULL empties the view.
	void SetText(const char* text);
	const char* Text() const;

	void SetAlignment(alignment flag);
	alignment Alignment() const;

	virtual void AttachedToWindow() override;
	virtual void Draw(BRect updateRect) override;
	virtual void GetPreferredSize(float* width, float* height) override;

	// Accessibility (Accessible.h).
	virtual void GetAccessibleInfo(accessible_info* info) const override;

private:
	// The text and its alignment, private to the implementation.
	struct Data;
	Data* data;
};

#endif // STRING_VIEW_H
