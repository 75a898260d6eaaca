// Message.h alone: R5 code finds the application's message codes with it.
#include <Message.h>

uint32
message_header_code()
{
	BMessage message(B_QUIT_REQUESTED);
	return message.what;
}
