/*
 * IBitmapView: a picture shown at its natural size, from a file or an
 * application resource. A picture that cannot be found or decoded is
 * replaced by a white 32 x 32 square.
 */
#ifndef IBITMAPVIEW_H
#define IBITMAPVIEW_H

#include <String.h>
#include <View.h>

#include "IView.h"

class BBitmap;


class IBitmapView : public IView, public BView {
public:
	IBitmapView(const char* name, float weight);
	virtual ~IBitmapView() override;

	virtual void Draw(BRect updateRect) override;

	virtual ILayoutPrefs CalcLayout() override;
	// An image, for assistive technologies.
	virtual void GetAccessibleInfo(accessible_info* info) const override;
	virtual void Layout(BRect frame) override;

	// What the picture shows, in words, for assistive technologies (a logo
	// names its product); none by default.
	void SetAccessibleName(const char* text);

	const BBitmap*
	Bitmap() const
	{
		return bitmap;
	}

private:
	// Owned; never NULL.
	BBitmap* bitmap;
	BString accessibleName;
};

#endif // IBITMAPVIEW_H
