/*
 * BScreen: the frame and colour space of a screen.
 */
#ifndef SCREEN_H
#define SCREEN_H

#include <GraphicsDefs.h>
#include <Rect.h>

class BWindow;


class BScreen {
public:
	BScreen(screen_id id = B_MAIN_SCREEN_ID);
	BScreen(BWindow* window);
	~BScreen();

	bool IsValid();
	status_t SetToNext();

	// (0, 0, width - 1, height - 1); zeros when invalid.
	BRect Frame();
	color_space ColorSpace();
	screen_id ID();

	rgb_color DesktopColor();
	const color_map* ColorMap();
	uint8 IndexForColor(rgb_color color);
	uint8 IndexForColor(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255);
	rgb_color ColorForIndex(const uint8 index);
	uint8 InvertIndex(uint8 index);

	status_t WaitForRetrace();
	status_t WaitForRetrace(bigtime_t timeout);

private:
	screen_id id;
	bool valid;
};

#endif // SCREEN_H
