// String.h alone brings the C string functions.
#include <String.h>

size_t
string_header_length()
{
	BString text("four");
	return strlen(text.String());
}
