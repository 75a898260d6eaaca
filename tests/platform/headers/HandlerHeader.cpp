// Handler.h alone brings BList.
#include <Handler.h>

int32
handler_header_list()
{
	BList list(4);
	return list.CountItems();
}
