/*
 * ScopedCNumbers: within its scope the calling thread writes and reads
 * numbers as the C locale does (a decimal point), whatever locale the
 * program took from its environment; the rest of the locale (character
 * classes, messages) stays the program's. For output whose form is fixed,
 * such as the PrintToStream dumps, where "1,5" beside the commas between
 * fields would be ambiguous.
 */
#ifndef SUPPORT_C_NUMBERS_H
#define SUPPORT_C_NUMBERS_H

#include <locale.h>

namespace BPrivate {

class ScopedCNumbers {
public:
	ScopedCNumbers()
		: previous(
			Numbers() != (locale_t)0 ? uselocale(Numbers()) : (locale_t)0)
	{
	}

	~ScopedCNumbers()
	{
		if (previous != (locale_t)0)
			uselocale(previous);
	}

	ScopedCNumbers(const ScopedCNumbers&) = delete;
	ScopedCNumbers& operator=(const ScopedCNumbers&) = delete;

private:
	// The program's locale with the C locale's numbers; made once.
	static locale_t
	Numbers()
	{
		static const locale_t numbers = [] {
			locale_t base = duplocale(LC_GLOBAL_LOCALE);
			if (base == (locale_t)0)
				return (locale_t)0;
			locale_t made = newlocale(LC_NUMERIC_MASK, "C", base);
			if (made == (locale_t)0)
				freelocale(base);
			return made;
		}();
		return numbers;
	}

	locale_t previous;
};

} // namespace BPrivate

#endif // SUPPORT_C_NUMBERS_H
