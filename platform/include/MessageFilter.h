/*
 * BMessageFilter: looks at a message before its handler does, and may skip
 * it or send it to another handler of the same looper.
 */
#ifndef MESSAGE_FILTER_H
#define MESSAGE_FILTER_H

#include <Handler.h>
#include <SupportDefs.h>

class BLooper;
class BMessage;

enum filter_result { B_SKIP_MESSAGE = 0, B_DISPATCH_MESSAGE = 1 };

enum message_delivery {
	B_ANY_DELIVERY = 0,
	B_DROPPED_DELIVERY = 1,
	B_PROGRAMMED_DELIVERY = 2
};

enum message_source {
	B_ANY_SOURCE = 0,
	B_REMOTE_SOURCE = 1,
	B_LOCAL_SOURCE = 2
};

class BMessageFilter;

typedef filter_result (*filter_hook)(
	BMessage* message, BHandler** target, BMessageFilter* filter);


class BMessageFilter {
public:
	// Any delivery and source, one command.
	BMessageFilter(uint32 command, filter_hook filter = NULL);
	// Any command.
	BMessageFilter(message_delivery delivery, message_source source,
		filter_hook filter = NULL);
	BMessageFilter(message_delivery delivery, message_source source,
		uint32 command, filter_hook filter = NULL);
	// Copies the conditions and the hook, not the owner.
	BMessageFilter(const BMessageFilter& filter);
	BMessageFilter(const BMessageFilter* filter);
	virtual ~BMessageFilter();

	BMessageFilter& operator=(const BMessageFilter& from);

	// Called only for messages that match the conditions. The default calls
	// the hook function when there is one, else dispatches. May change
	// *target to another handler of the same looper.
	virtual filter_result Filter(BMessage* message, BHandler** target);

	message_delivery MessageDelivery() const;
	message_source MessageSource() const;
	uint32 Command() const;
	bool FiltersAnyCommand() const;
	// The looper of the handler (or the looper) that holds the filter.
	BLooper* Looper() const;
	filter_hook FilterFunction() const;

private:
	friend class BHandler;
	friend class BLooper;
	friend struct BPrivate::LooperAccess;

	// Set by the handler or looper that takes the filter.
	void SetOwner(BHandler* owner);
	BHandler* Owner() const;

	// The command, delivery and source it matches, the hook and the owner,
	// private to the implementation.
	struct Data;
	Data* data;
};

#endif // MESSAGE_FILTER_H
