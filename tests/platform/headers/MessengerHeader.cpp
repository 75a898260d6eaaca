// Messenger.h alone is enough to send a BMessage.
#include <Messenger.h>

uint32
messenger_header_code()
{
	BMessage message('abcd');
	return message.what;
}
