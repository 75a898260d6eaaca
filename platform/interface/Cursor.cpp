/*
 * BCursor and the two system cursors. The standard pointer is an arrow
 * with its hot spot at the tip (row 0, column 0); the text pointer an
 * I-beam with its hot spot at its middle (row 8, column 5). '#' black,
 * 'o' white, '.' transparent:
 *
 *   #...............
 *   ##..............
 *   #o#.............
 *   #oo#............
 *   #ooo#...........
 *   #oooo#..........
 *   #ooooo#.........
 *   #oooooo#........
 *   #ooooooo#.......
 *   #oooooooo#......
 *   #ooooo#####.....
 *   #oo#oo#.........
 *   #o#.#oo#........
 *   ##..#oo#........
 *   #....#oo#.......
 *   .....####.......
 *
 *   ..###.###.......
 *   ....#o#.........
 *   ....#o#.........
 *   ....#o#.........
 *   ....#o#.........
 *   ....#o#.........
 *   ....#o#.........
 *   ....#o#.........
 *   ....#o#.........
 *   ....#o#.........
 *   ....#o#.........
 *   ....#o#.........
 *   ....#o#.........
 *   ....#o#.........
 *   ....#o#.........
 *   ..###.###.......
 */
#include <Cursor.h>

#include <string.h>

#include "app/AppPrivate.h"
#include "host/Host.h"
#include "interface/WindowPrivate.h"

const unsigned char B_HAND_CURSOR[] = {
	0x10,
	0x01,
	0x00,
	0x00,
	0x80,
	0x00,
	0xc0,
	0x00,
	0xa0,
	0x00,
	0x90,
	0x00,
	0x88,
	0x00,
	0x84,
	0x00,
	0x82,
	0x00,
	0x81,
	0x00,
	0x80,
	0x80,
	0x80,
	0x40,
	0x83,
	0xe0,
	0x92,
	0x00,
	0xa9,
	0x00,
	0xc9,
	0x00,
	0x84,
	0x80,
	0x07,
	0x80,
	0x80,
	0x00,
	0xc0,
	0x00,
	0xe0,
	0x00,
	0xf0,
	0x00,
	0xf8,
	0x00,
	0xfc,
	0x00,
	0xfe,
	0x00,
	0xff,
	0x00,
	0xff,
	0x80,
	0xff,
	0xc0,
	0xff,
	0xe0,
	0xfe,
	0x00,
	0xef,
	0x00,
	0xcf,
	0x00,
	0x87,
	0x80,
	0x07,
	0x80,
};

const unsigned char B_I_BEAM_CURSOR[] = {
	0x10,
	0x01,
	0x08,
	0x05,
	0x3b,
	0x80,
	0x0a,
	0x00,
	0x0a,
	0x00,
	0x0a,
	0x00,
	0x0a,
	0x00,
	0x0a,
	0x00,
	0x0a,
	0x00,
	0x0a,
	0x00,
	0x0a,
	0x00,
	0x0a,
	0x00,
	0x0a,
	0x00,
	0x0a,
	0x00,
	0x0a,
	0x00,
	0x0a,
	0x00,
	0x0a,
	0x00,
	0x3b,
	0x80,
	0x3b,
	0x80,
	0x0e,
	0x00,
	0x0e,
	0x00,
	0x0e,
	0x00,
	0x0e,
	0x00,
	0x0e,
	0x00,
	0x0e,
	0x00,
	0x0e,
	0x00,
	0x0e,
	0x00,
	0x0e,
	0x00,
	0x0e,
	0x00,
	0x0e,
	0x00,
	0x0e,
	0x00,
	0x0e,
	0x00,
	0x0e,
	0x00,
	0x3b,
	0x80,
};


static const BCursor kSystemDefault(B_HAND_CURSOR);
static const BCursor kIBeam(B_I_BEAM_CURSOR);
const BCursor* B_CURSOR_SYSTEM_DEFAULT = &kSystemDefault;
const BCursor* B_CURSOR_I_BEAM = &kIBeam;


namespace BPrivate {

// What be_app->SetCursor and HideCursor reach (installed by the window
// kit, see Window.cpp).
void
ShowApplicationCursor(const void* data, const BCursor* cursor, bool)
{
	const uint8* bytes = cursor != NULL ? cursor->Data() : (const uint8*)data;
	if (bytes == NULL || (cursor != NULL && cursor->IsSystemDefault())
		|| (cursor == NULL && memcmp(bytes, B_HAND_CURSOR, 68) == 0)) {
		host::Host::Get()->SetCursor(NULL, false);
		return;
	}
	if ((cursor != NULL && cursor->IsIBeam())
		|| (cursor == NULL && memcmp(bytes, B_I_BEAM_CURSOR, 68) == 0)) {
		host::Host::Get()->SetCursor(NULL, true);
		return;
	}
	host::Host::Get()->SetCursor(bytes, false);
}


void
HideApplicationCursor(bool hide, bool)
{
	host::Host::Get()->HideCursor(hide);
}

} // namespace BPrivate


namespace {

// Also installed by the window kit; whichever is linked in sets them.
struct CursorHookInstaller {
	CursorHookInstaller()
	{
		BPrivate::SetSetCursorHook(BPrivate::ShowApplicationCursor);
		BPrivate::SetHideCursorHook(BPrivate::HideApplicationCursor);
	}
} gCursorHookInstaller;

} // namespace


BCursor::BCursor(const void* cursorData)
	: kind(0)
{
	memset(data, 0, sizeof(data));
	if (cursorData == NULL) {
		memcpy(data, B_HAND_CURSOR, sizeof(data));
		kind = 1;
		return;
	}
	memcpy(data, cursorData, sizeof(data));
	if (memcmp(data, B_HAND_CURSOR, sizeof(data)) == 0)
		kind = 1;
	else if (memcmp(data, B_I_BEAM_CURSOR, sizeof(data)) == 0)
		kind = 2;
}


BCursor::BCursor(const BCursor& other)
	: kind(other.kind)
{
	memcpy(data, other.data, sizeof(data));
}


BCursor::~BCursor()
{
}


BCursor&
BCursor::operator=(const BCursor& other)
{
	memcpy(data, other.data, sizeof(data));
	kind = other.kind;
	return *this;
}


bool
BCursor::operator==(const BCursor& other) const
{
	return kind == other.kind && memcmp(data, other.data, sizeof(data)) == 0;
}


bool
BCursor::operator!=(const BCursor& other) const
{
	return !(*this == other);
}


const uint8*
BCursor::Data() const
{
	return data;
}


bool
BCursor::IsSystemDefault() const
{
	return kind == 1;
}


bool
BCursor::IsIBeam() const
{
	return kind == 2;
}
