/*
 * The About window: the logo, the version, the copyright line and two live
 * links, to the product home page and to the support address. Every About
 * request opens a new one.
 */
#ifndef ABOUT_WINDOW_H
#define ABOUT_WINDOW_H

#include "IWindow.h"


class AboutWindow : public IWindow {
public:
	AboutWindow();
	virtual ~AboutWindow() override;
};

#endif // ABOUT_WINDOW_H
