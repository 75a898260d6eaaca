/*
 * Swapping typed data between byte orders.
 */
#include <ByteOrder.h>

#include <time.h>

#include <algorithm>


// The size of one swappable unit of type, 0 when the type has no byte
// order. Points and rects swap as runs of floats.
static size_t
swap_unit(type_code type)
{
	switch (type) {
		case B_INT16_TYPE:
		case B_UINT16_TYPE:
			return 2;
		case B_INT32_TYPE:
		case B_UINT32_TYPE:
		case B_FLOAT_TYPE:
		case B_POINT_TYPE:
		case B_RECT_TYPE:
		case B_APP_FLAGS_TYPE:
			return 4;
		case B_INT64_TYPE:
		case B_UINT64_TYPE:
		case B_DOUBLE_TYPE:
		case B_OFF_T_TYPE:
			return 8;
		case B_SIZE_T_TYPE:
		case B_SSIZE_T_TYPE:
			return sizeof(size_t);
		case B_TIME_TYPE:
			return sizeof(time_t);
		default:
			return 0;
	}
}


bool
is_type_swapped(type_code type)
{
	return swap_unit(type) != 0;
}


static bool
needs_swap(swap_action action)
{
	switch (action) {
		case B_SWAP_HOST_TO_LENDIAN:
		case B_SWAP_LENDIAN_TO_HOST:
			return B_HOST_IS_BENDIAN;
		case B_SWAP_HOST_TO_BENDIAN:
		case B_SWAP_BENDIAN_TO_HOST:
			return B_HOST_IS_LENDIAN;
		case B_SWAP_ALWAYS:
			return true;
	}
	return false;
}


status_t
swap_data(type_code type, void* data, size_t length, swap_action action)
{
	if (data == NULL && length > 0)
		return B_BAD_VALUE;
	size_t unit = swap_unit(type);
	if (unit == 0 || length % unit != 0)
		return B_BAD_VALUE;
	if (!needs_swap(action))
		return B_OK;

	// Swapping a unit's byte order is reversing its bytes, whatever its
	// size.
	uint8* bytes = (uint8*)data;
	for (size_t offset = 0; offset < length; offset += unit)
		std::reverse(bytes + offset, bytes + offset + unit);
	return B_OK;
}
