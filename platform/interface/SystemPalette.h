/*
 * The system palette on its own: system_colors()->color_list, without the
 * colour map's lookup tables, whose nearest-colour search costs
 * milliseconds that showing a CMAP8 picture does not need.
 */
#ifndef INTERFACE_SYSTEM_PALETTE_H
#define INTERFACE_SYSTEM_PALETTE_H

#include <GraphicsDefs.h>

namespace BPrivate {

// 256 colours; index 255 is B_TRANSPARENT_COLOR. Built once, on first use,
// from any thread; lives as long as the program.
const rgb_color* system_palette();

} // namespace BPrivate

#endif
