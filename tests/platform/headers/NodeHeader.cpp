// Node.h alone brings the type codes its attribute calls take.
#include <Node.h>

type_code
node_header_type()
{
	return B_STRING_TYPE;
}
