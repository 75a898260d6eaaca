/*
 * Byte order of the host and conversions between it and the fixed orders of
 * stored data.
 */
#ifndef BYTE_ORDER_H
#define BYTE_ORDER_H

#include <SupportDefs.h>
#include <TypeConstants.h>

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
#define B_HOST_IS_LENDIAN 0
#define B_HOST_IS_BENDIAN 1
#else
#define B_HOST_IS_LENDIAN 1
#define B_HOST_IS_BENDIAN 0
#endif

typedef enum {
	B_SWAP_HOST_TO_LENDIAN,
	B_SWAP_HOST_TO_BENDIAN,
	B_SWAP_LENDIAN_TO_HOST,
	B_SWAP_BENDIAN_TO_HOST,
	B_SWAP_ALWAYS
} swap_action;

// Swaps in place the items of a known numeric type (int16/32/64 and their
// unsigned forms, float, double, point, rect, size_t, off_t, time_t...)
// when the action calls for it. B_BAD_VALUE for a type that has no byte
// order or a length that is not a whole number of items.
status_t swap_data(
	type_code type, void* data, size_t length, swap_action action);

// Whether swap_data would change data of this type.
bool is_type_swapped(type_code type);

static inline uint16
__swap_int16(uint16 value)
{
	return __builtin_bswap16(value);
}


static inline uint32
__swap_int32(uint32 value)
{
	return __builtin_bswap32(value);
}


static inline uint64
__swap_int64(uint64 value)
{
	return __builtin_bswap64(value);
}


static inline float
__swap_float(float value)
{
	uint32 bits;
	__builtin_memcpy(&bits, &value, sizeof(bits));
	bits = __builtin_bswap32(bits);
	__builtin_memcpy(&value, &bits, sizeof(bits));
	return value;
}


static inline double
__swap_double(double value)
{
	uint64 bits;
	__builtin_memcpy(&bits, &value, sizeof(bits));
	bits = __builtin_bswap64(bits);
	__builtin_memcpy(&value, &bits, sizeof(bits));
	return value;
}

#define B_SWAP_INT16(arg) __swap_int16(arg)
#define B_SWAP_INT32(arg) __swap_int32(arg)
#define B_SWAP_INT64(arg) __swap_int64(arg)
#define B_SWAP_FLOAT(arg) __swap_float(arg)
#define B_SWAP_DOUBLE(arg) __swap_double(arg)

#if B_HOST_IS_LENDIAN
#define B_HOST_TO_LENDIAN_INT16(arg) (uint16)(arg)
#define B_HOST_TO_LENDIAN_INT32(arg) (uint32)(arg)
#define B_HOST_TO_LENDIAN_INT64(arg) (uint64)(arg)
#define B_HOST_TO_LENDIAN_FLOAT(arg) (float)(arg)
#define B_HOST_TO_LENDIAN_DOUBLE(arg) (double)(arg)
#define B_HOST_TO_BENDIAN_INT16(arg) __swap_int16(arg)
#define B_HOST_TO_BENDIAN_INT32(arg) __swap_int32(arg)
#define B_HOST_TO_BENDIAN_INT64(arg) __swap_int64(arg)
#define B_HOST_TO_BENDIAN_FLOAT(arg) __swap_float(arg)
#define B_HOST_TO_BENDIAN_DOUBLE(arg) __swap_double(arg)
#define B_LENDIAN_TO_HOST_INT16(arg) (uint16)(arg)
#define B_LENDIAN_TO_HOST_INT32(arg) (uint32)(arg)
#define B_LENDIAN_TO_HOST_INT64(arg) (uint64)(arg)
#define B_LENDIAN_TO_HOST_FLOAT(arg) (float)(arg)
#define B_LENDIAN_TO_HOST_DOUBLE(arg) (double)(arg)
#define B_BENDIAN_TO_HOST_INT16(arg) __swap_int16(arg)
#define B_BENDIAN_TO_HOST_INT32(arg) __swap_int32(arg)
#define B_BENDIAN_TO_HOST_INT64(arg) __swap_int64(arg)
#define B_BENDIAN_TO_HOST_FLOAT(arg) __swap_float(arg)
#define B_BENDIAN_TO_HOST_DOUBLE(arg) __swap_double(arg)
#else
#define B_HOST_TO_LENDIAN_INT16(arg) __swap_int16(arg)
#define B_HOST_TO_LENDIAN_INT32(arg) __swap_int32(arg)
#define B_HOST_TO_LENDIAN_INT64(arg) __swap_int64(arg)
#define B_HOST_TO_LENDIAN_FLOAT(arg) __swap_float(arg)
#define B_HOST_TO_LENDIAN_DOUBLE(arg) __swap_double(arg)
#define B_HOST_TO_BENDIAN_INT16(arg) (uint16)(arg)
#define B_HOST_TO_BENDIAN_INT32(arg) (uint32)(arg)
#define B_HOST_TO_BENDIAN_INT64(arg) (uint64)(arg)
#define B_HOST_TO_BENDIAN_FLOAT(arg) (float)(arg)
#define B_HOST_TO_BENDIAN_DOUBLE(arg) (double)(arg)
#define B_LENDIAN_TO_HOST_INT16(arg) __swap_int16(arg)
#define B_LENDIAN_TO_HOST_INT32(arg) __swap_int32(arg)
#define B_LENDIAN_TO_HOST_INT64(arg) __swap_int64(arg)
#define B_LENDIAN_TO_HOST_FLOAT(arg) __swap_float(arg)
#define B_LENDIAN_TO_HOST_DOUBLE(arg) __swap_double(arg)
#define B_BENDIAN_TO_HOST_INT16(arg) (uint16)(arg)
#define B_BENDIAN_TO_HOST_INT32(arg) (uint32)(arg)
#define B_BENDIAN_TO_HOST_INT64(arg) (uint64)(arg)
#define B_BENDIAN_TO_HOST_FLOAT(arg) (float)(arg)
#define B_BENDIAN_TO_HOST_DOUBLE(arg) (double)(arg)
#endif

#endif // BYTE_ORDER_H
