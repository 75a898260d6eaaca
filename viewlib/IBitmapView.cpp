/*
 * IBitmapView: a picture at its natural size.
 */
#include "IBitmapView.h"

#include <Bitmap.h>
#include <Screen.h>
#include <TranslationUtils.h>


// Shows one bitmap, owned by the view, at a fixed size. The constructor loads it or substitutes a
// blank one, so the other methods use it without a NULL check. CalcLayout reports its size, and
// Layout then applies the frame it is given.
IBitmapView::IBitmapView(const char* name, float weight)
	: IView(weight),
	  BView(BRect(0, 0, 10, 10), NULL, 0, B_WILL_DRAW),
	  bitmap(BTranslationUtils::GetBitmap(name))
{
	if (bitmap == NULL) {
		bitmap = new BBitmap(BRect(0, 0, 31, 31), B_BITMAP_CLEAR_TO_WHITE,
			B_RGB32, B_ANY_BYTES_PER_ROW, B_MAIN_SCREEN_ID);
	}
}


IBitmapView::~IBitmapView()
{
	delete bitmap;
}


void
IBitmapView::Draw(BRect)
{
	DrawBitmap(bitmap, BPoint(0, 0));
}


ILayoutPrefs
IBitmapView::CalcLayout()
{
	BRect bounds = bitmap->Bounds();
	// Width() is right minus left, so a 32-pixel picture spans 0 to 31 and needs the 1 added;
	// equal limits keep it from stretching.
	prefs.minWidth = prefs.maxWidth = bounds.Width() + 1;
	prefs.minHeight = prefs.maxHeight = bounds.Height() + 1;
	// The bitmap covers the whole view, so nothing needs to be erased first.
	SetViewColor(B_TRANSPARENT_32_BIT);
	return prefs;
}


void
IBitmapView::Layout(BRect frame)
{
	MoveTo(frame.LeftTop());
	ResizeTo(frame.Width(), frame.Height());
}


void
IBitmapView::GetAccessibleInfo(accessible_info* info) const
{
	BView::GetAccessibleInfo(info);
	info->role = B_ACCESSIBLE_IMAGE;
	info->name = accessibleName.String();
}


void
IBitmapView::SetAccessibleName(const char* text)
{
	accessibleName = text;
}
