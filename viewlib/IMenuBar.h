/*
 * IMenuBar: a menu bar that takes part in the layout. It reports a fixed
 * height and the width it preferred at its first CalcLayout as its minimum,
 * for its whole life, and takes the full width its group gives it.
 */
#ifndef IMENUBAR_H
#define IMENUBAR_H

#include <MenuBar.h>

#include "IView.h"


class IMenuBar : public IView, public BMenuBar {
public:
	IMenuBar(menu_layout layout, float weight);
	virtual ~IMenuBar() override;

	// Also translates the IMenuItems of the bar and their IMenu submenus.
	virtual ILayoutPrefs CalcLayout() override;
	virtual void Layout(BRect frame) override;

	// Redraws the right end that a resize uncovers or leaves stale.
	virtual void FrameResized(float width, float height) override;

private:
	bool widthCaptured;
	float capturedWidth;
	// Bounds as last seen by CalcLayout or FrameResized.
	BRect lastBounds;
};

#endif // IMENUBAR_H
