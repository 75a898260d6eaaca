/*
 * IView: the layout mix-in of every laid-out view. A view reports how small
 * and how large it may be and how eagerly it takes spare room (CalcLayout);
 * its container then hands it a frame (Layout). ILayoutPrefs is the record of
 * those preferences.
 */
#ifndef IVIEW_H
#define IVIEW_H

#include <Rect.h>

// A size of kLayoutUnlimited pixels stands for "no limit". Containers clamp
// summed maxima to it.
const float kLayoutUnlimited = 1000000;


// Sizes are pixel counts, not BRect widths: a view w pixels wide placed at
// x = left has right = left + w - 1.
class ILayoutPrefs {
public:
	explicit ILayoutPrefs(float share = 0);

	// A view of one line: at least minimum pixels wide and as wide as its
	// container likes, exactly height pixels high.
	void SetOneLine(float minimum, float height);

	float minWidth;
	float minHeight;
	float maxWidth;
	float maxHeight;
	// Share of spare room along a container's main axis; 0 keeps the view at
	// its minimum along that axis.
	float weight;
};


class IView {
public:
	explicit IView(float weight);
	virtual ~IView();

	// Refreshes the view's texts, measures the view (children first) and
	// stores the result in prefs, which containers read again in Layout.
	virtual ILayoutPrefs CalcLayout() = 0;
	// Places the view at frame, in its parent's coordinates. Relies on the
	// prefs of the last CalcLayout; any frame must be accepted.
	virtual void Layout(BRect frame) = 0;
	// Stores the translation of text; the catalogue keeps the string alive.
	virtual void SetHelp(const char* text);

	ILayoutPrefs prefs;
	// Translated help text, NULL without help. Not owned.
	const char* helpText;
};


// The translation of text through the process-wide catalogue; text itself
// while no catalogue exists, NULL for NULL.
const char* i_translate(const char* text);

#endif // IVIEW_H
