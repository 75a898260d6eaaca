// Looper.h alone brings BList.
#include <Looper.h>

int32
looper_header_list()
{
	BList list;
	list.AddItem(&list);
	return list.CountItems();
}
