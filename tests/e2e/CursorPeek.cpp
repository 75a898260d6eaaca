/*
 * Prints the cursor the X server shows now: "SIZE w h HOT x y BLACK n
 * WHITE n CLEAR n" (pixels fully black, fully white, fully transparent).
 */
#include <stdio.h>

#include <X11/extensions/Xfixes.h>
#include <X11/Xlib.h>


int
main()
{
	Display* display = XOpenDisplay(nullptr);
	if (display == nullptr)
		return 1;
	XFixesCursorImage* image = XFixesGetCursorImage(display);
	if (image == nullptr)
		return 1;
	int black = 0, white = 0, clear = 0;
	for (int i = 0; i < image->width * image->height; i++) {
		unsigned long pixel = image->pixels[i] & 0xffffffffUL;
		if (pixel == 0xff000000UL)
			black++;
		else if (pixel == 0xffffffffUL)
			white++;
		else if ((pixel >> 24) == 0)
			clear++;
	}
	printf("SIZE %d %d HOT %d %d BLACK %d WHITE %d CLEAR %d\n", image->width,
		image->height, image->xhot, image->yhot, black, white, clear);
	XFree(image);
	XCloseDisplay(display);
	return 0;
}
