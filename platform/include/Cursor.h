/*
 * BCursor: a pointer shape made from the 68-byte cursor data: edge (16),
 * depth (1), hot-spot row, hot-spot column, 32 bytes of image and 32 bytes
 * of mask (two bytes a row, high bit leftmost).
 */
#ifndef CURSOR_H
#define CURSOR_H

#include <SupportDefs.h>

// The system's standard pointer and the text pointer, as raw data.
extern const unsigned char B_HAND_CURSOR[];
extern const unsigned char B_I_BEAM_CURSOR[];


class BCursor {
public:
	// Copies the data. The data of B_HAND_CURSOR makes the system's
	// default pointer and that of B_I_BEAM_CURSOR its text pointer.
	BCursor(const void* cursorData);
	BCursor(const BCursor& other);
	~BCursor();

	BCursor& operator=(const BCursor& other);
	bool operator==(const BCursor& other) const;
	bool operator!=(const BCursor& other) const;

	// The 68 bytes.
	const uint8* Data() const;
	bool IsSystemDefault() const;
	bool IsIBeam() const;

private:
	uint8 data[68];
	// 0 a shape of its own, 1 the default pointer, 2 the text pointer.
	int32 kind;
};

extern const BCursor* B_CURSOR_SYSTEM_DEFAULT;
extern const BCursor* B_CURSOR_I_BEAM;

#endif // CURSOR_H
