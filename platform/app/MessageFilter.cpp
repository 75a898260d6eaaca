/*
 * BMessageFilter: conditions and a hook that see a message before its
 * handler.
 */
#include <MessageFilter.h>

#include <Handler.h>


BMessageFilter::BMessageFilter(uint32 what, filter_hook filter)
	: command(what),
	  anyCommand(false),
	  delivery(B_ANY_DELIVERY),
	  source(B_ANY_SOURCE),
	  hook(filter),
	  owner(NULL)
{
}


BMessageFilter::BMessageFilter(message_delivery deliveryKind,
	message_source sourceKind, filter_hook filter)
	: command(0),
	  anyCommand(true),
	  delivery(deliveryKind),
	  source(sourceKind),
	  hook(filter),
	  owner(NULL)
{
}


BMessageFilter::BMessageFilter(message_delivery deliveryKind,
	message_source sourceKind, uint32 what, filter_hook filter)
	: command(what),
	  anyCommand(false),
	  delivery(deliveryKind),
	  source(sourceKind),
	  hook(filter),
	  owner(NULL)
{
}


BMessageFilter::BMessageFilter(const BMessageFilter& other)
	: command(other.command),
	  anyCommand(other.anyCommand),
	  delivery(other.delivery),
	  source(other.source),
	  hook(other.hook),
	  owner(NULL)
{
}


BMessageFilter::BMessageFilter(const BMessageFilter* other)
	: BMessageFilter(*other)
{
}


BMessageFilter::~BMessageFilter()
{
}


BMessageFilter&
BMessageFilter::operator=(const BMessageFilter& from)
{
	// The owner stays: the filter remains where it was added.
	command = from.command;
	anyCommand = from.anyCommand;
	delivery = from.delivery;
	source = from.source;
	hook = from.hook;
	return *this;
}


filter_result
BMessageFilter::Filter(BMessage* message, BHandler** target)
{
	if (hook != NULL)
		return hook(message, target, this);
	return B_DISPATCH_MESSAGE;
}


message_delivery
BMessageFilter::MessageDelivery() const
{
	return delivery;
}


message_source
BMessageFilter::MessageSource() const
{
	return source;
}


uint32
BMessageFilter::Command() const
{
	return command;
}


bool
BMessageFilter::FiltersAnyCommand() const
{
	return anyCommand;
}


BLooper*
BMessageFilter::Looper() const
{
	return owner != NULL ? owner->Looper() : NULL;
}


filter_hook
BMessageFilter::FilterFunction() const
{
	return hook;
}


void
BMessageFilter::SetOwner(BHandler* handler)
{
	owner = handler;
}


BHandler*
BMessageFilter::Owner() const
{
	return owner;
}
