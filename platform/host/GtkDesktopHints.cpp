/*
 * GtkDesktopHints: window class, pop-up types, icons, startup notification.
 */
#include "host/GtkDesktopHints.h"

#include <ctype.h>
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <GraphicsDefs.h>
#include <TypeConstants.h>

#include "app/LaunchStartupId.h"
#include "interface/ResourceRegistry.h"
#include "interface/SystemPalette.h"

namespace host {

namespace {

std::string
Leaf(const std::string& path)
{
	size_t slash = path.rfind('/');
	return slash == std::string::npos ? path : path.substr(slash + 1);
}


// The icon resources, as the platform's tools store them: B_CMAP8 in the
// system palette, square, rows without padding.
struct IconResource {
	type_code type;
	const char* name;
	int size;
};

const IconResource kIcons[] = {
	{B_MINI_ICON_TYPE, "BEOS:M:STD_ICON", 16},
	{B_LARGE_ICON_TYPE, "BEOS:L:STD_ICON", 32},
};


GdkPixbuf*
PixbufOf(const uint8* bits, int size)
{
	GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, size, size);
	if (pixbuf == nullptr)
		return nullptr;
	const rgb_color* palette = BPrivate::system_palette();
	guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
	int stride = gdk_pixbuf_get_rowstride(pixbuf);
	for (int y = 0; y < size; y++) {
		guchar* out = pixels + y * stride;
		for (int x = 0; x < size; x++, out += 4) {
			uint8 index = bits[y * size + x];
			rgb_color c = palette[index];
			out[0] = c.red;
			out[1] = c.green;
			out[2] = c.blue;
			out[3] = index == B_TRANSPARENT_MAGIC_CMAP8 ? 0 : 255;
		}
	}
	return pixbuf;
}


// Made once; lives as long as the program.
GList*
Icons()
{
	static GList* icons = [] {
		GList* list = nullptr;
		for (const IconResource& icon : kIcons) {
			size_t length = 0;
			const void* bits = BPrivate::ResourceRegistry::FindData(
				icon.type, icon.name, &length);
			if (bits == nullptr || length != (size_t)(icon.size * icon.size))
				continue;
			if (GdkPixbuf* pixbuf = PixbufOf((const uint8*)bits, icon.size))
				list = g_list_append(list, pixbuf);
		}
		return list;
	}();
	return icons;
}


bool sStartupDone = false;
std::string sStartupId;

} // namespace


const WindowClass&
ProgramWindowClass()
{
	static const WindowClass names = [] {
		WindowClass result;
		result.name = program_invocation_short_name;
		char path[PATH_MAX];
		ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
		if (length > 0) {
			path[length] = '\0';
			result.className = Leaf(path);
		}
		if (result.className.empty())
			result.className = result.name;
		if (result.name.empty())
			result.name = result.className;
		if (!result.className.empty())
			result.className[0] =
				(char)toupper((unsigned char)result.className[0]);
		return result;
	}();
	return names;
}


void
PrepareDesktopHints()
{
	const WindowClass& names = ProgramWindowClass();
	if (!names.className.empty())
		gdk_set_program_class(names.className.c_str());
	// The launcher's id for this launch, taken out of the environment at
	// the process's start: ours to end, not the programs' we start later.
	const std::string& id = BPrivate::LaunchStartupId();
	if (!id.empty() && g_utf8_validate(id.c_str(), -1, nullptr))
		sStartupId = id;
	// Made now, while the fonts load in their thread, rather than on the
	// way to the first frame.
	Icons();
}


void
AddWindowClass(GdkWindowAttr* attributes, gint* mask)
{
	const WindowClass& names = ProgramWindowClass();
	attributes->wmclass_name = const_cast<char*>(names.name.c_str());
	attributes->wmclass_class = const_cast<char*>(names.className.c_str());
	*mask |= GDK_WA_WMCLASS;
}


GdkWindowTypeHint
PopUpTypeHint(WindowParams::PopUpKind kind)
{
	switch (kind) {
		case WindowParams::kPopUpMenu:
			return GDK_WINDOW_TYPE_HINT_POPUP_MENU;
		case WindowParams::kDropDownMenu:
			return GDK_WINDOW_TYPE_HINT_DROPDOWN_MENU;
		case WindowParams::kToolTip:
		default:
			return GDK_WINDOW_TYPE_HINT_TOOLTIP;
	}
}


void
SetWindowIcons(GdkWindow* window)
{
	if (GList* icons = Icons())
		gdk_window_set_icon_list(window, icons);
}


void
WindowShown()
{
	if (sStartupDone)
		return;
	sStartupDone = true;
	if (!sStartupId.empty())
		gdk_notify_startup_complete_with_id(sStartupId.c_str());
}


void
CompleteStartup(const std::string& startupId)
{
	if (!startupId.empty())
		gdk_notify_startup_complete_with_id(startupId.c_str());
}

} // namespace host
