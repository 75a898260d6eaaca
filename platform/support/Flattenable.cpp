/*
 * BFlattenable's defaults.
 */
#include <Flattenable.h>


// Accepts just the type code that the object itself reports.
BFlattenable::~BFlattenable()
{
}


bool
BFlattenable::AllowsTypeCode(type_code code) const
{
	return code == TypeCode();
}
