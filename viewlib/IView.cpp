/*
 * IView: the layout mix-in of every laid-out view.
 */
#include "IView.h"

#include <Accessible.h>
#include <View.h>

#include "ILocale.h"

namespace {

// Help texts describe their views to assistive technologies.
const char*
HelpOf(const BView* view)
{
	// A cross-cast from the platform view to the mix-in; it gives NULL for a view that is no
	// IView, which then has no description.
	const IView* layout = dynamic_cast<const IView*>(view);
	return layout != NULL ? layout->helpText : NULL;
}

} // namespace


ILayoutPrefs::ILayoutPrefs(float share)
	: minWidth(0),
	  minHeight(0),
	  maxWidth(kLayoutUnlimited),
	  maxHeight(kLayoutUnlimited),
	  weight(share)
{
}


void
ILayoutPrefs::SetOneLine(float minimum, float height)
{
	minWidth = minimum;
	maxWidth = kLayoutUnlimited;
	minHeight = maxHeight = height;
}


IView::IView(float weight)
	: prefs(weight),
	  helpText(NULL)
{
	// A function-local static is initialised once, so the first IView constructed installs the
	// hook for the whole process.
	static bool described = (set_accessible_description_hook(HelpOf), true);
	(void)described;
}


IView::~IView()
{
}


void
IView::SetHelp(const char* text)
{
	// Only the pointer is kept, and NULL removes the help.
	helpText = i_translate(text);
}


const char*
i_translate(const char* text)
{
	if (ILocale::cLocale == NULL)
		return text;
	return ILocale::cLocale->Translate(text);
}
