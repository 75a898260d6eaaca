/*
 * IView: the layout mix-in of every laid-out view.
 */
#include "IView.h"

#include "ILocale.h"


ILayoutPrefs::ILayoutPrefs(float share)
	: minWidth(0),
	  minHeight(0),
	  maxWidth(kLayoutUnlimited),
	  maxHeight(kLayoutUnlimited),
	  weight(share)
{
}


IView::IView(float weight)
	: prefs(weight),
	  helpText(NULL)
{
}


IView::~IView()
{
}


void
IView::SetHelp(const char* text)
{
	helpText = i_translate(text);
}


const char*
i_translate(const char* text)
{
	if (ILocale::cLocale == NULL)
		return text;
	return ILocale::cLocale->Translate(text);
}
