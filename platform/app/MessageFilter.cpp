/*
 * BMessageFilter: conditions and a hook that see a message before its
 * handler.
 */
#include <MessageFilter.h>

#include <Handler.h>


// Keeps the conditions a message is meant to meet and the function to run on it. Filter does not
// test the conditions; it only runs the hook, so its caller has to compare them first through the
// getters. Each filter allocates its own block of this state and frees it in the destructor. The
// owner is set apart from the rest, through SetOwner, and Looper is answered from it.
struct BMessageFilter::Data {
	uint32 command = 0;
	bool anyCommand = false;
	// These three have no default, so every constructor must set them or delegate to one that
	// does.
	message_delivery delivery;
	message_source source;
	filter_hook hook;
	BHandler* owner = NULL;
};


BMessageFilter::BMessageFilter(uint32 what, filter_hook filter)
	: data(new Data)
{
	data->command = what;
	data->delivery = B_ANY_DELIVERY;
	data->source = B_ANY_SOURCE;
	data->hook = filter;
}


BMessageFilter::BMessageFilter(message_delivery deliveryKind,
	message_source sourceKind, filter_hook filter)
	: data(new Data)
{
	// The command stays 0 here, so Command() means something only when FiltersAnyCommand() is
	// false.
	data->anyCommand = true;
	data->delivery = deliveryKind;
	data->source = sourceKind;
	data->hook = filter;
}


BMessageFilter::BMessageFilter(message_delivery deliveryKind,
	message_source sourceKind, uint32 what, filter_hook filter)
	: data(new Data)
{
	data->command = what;
	data->delivery = deliveryKind;
	data->source = sourceKind;
	data->hook = filter;
}


// The owner is not copied: Looper() gives NULL on the copy until SetOwner is called on it.
BMessageFilter::BMessageFilter(const BMessageFilter& other)
	: data(new Data)
{
	data->command = other.data->command;
	data->anyCommand = other.data->anyCommand;
	data->delivery = other.data->delivery;
	data->source = other.data->source;
	data->hook = other.data->hook;
}


BMessageFilter::BMessageFilter(const BMessageFilter* other)
	: BMessageFilter(*other)
{
}


BMessageFilter::~BMessageFilter()
{
	delete data;
}


BMessageFilter&
BMessageFilter::operator=(const BMessageFilter& from)
{
	// The owner stays: the filter remains where it was added.
	data->command = from.data->command;
	data->anyCommand = from.data->anyCommand;
	data->delivery = from.data->delivery;
	data->source = from.data->source;
	data->hook = from.data->hook;
	return *this;
}


filter_result
BMessageFilter::Filter(BMessage* message, BHandler** target)
{
	// The hook gets the address of the target pointer and can thus redirect the message; without a
	// hook the message goes on to its handler.
	if (data->hook != NULL)
		return data->hook(message, target, this);
	return B_DISPATCH_MESSAGE;
}


message_delivery
BMessageFilter::MessageDelivery() const
{
	return data->delivery;
}


message_source
BMessageFilter::MessageSource() const
{
	return data->source;
}


uint32
BMessageFilter::Command() const
{
	return data->command;
}


bool
BMessageFilter::FiltersAnyCommand() const
{
	return data->anyCommand;
}


BLooper*
BMessageFilter::Looper() const
{
	return data->owner != NULL ? data->owner->Looper() : NULL;
}


filter_hook
BMessageFilter::FilterFunction() const
{
	return data->hook;
}


void
BMessageFilter::SetOwner(BHandler* handler)
{
	// Only the pointer is kept; the destructor leaves the handler alone.
	data->owner = handler;
}


BHandler*
BMessageFilter::Owner() const
{
	return data->owner;
}
