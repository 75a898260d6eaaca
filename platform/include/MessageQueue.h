/*
 * BMessageQueue: the messages waiting for a looper, oldest first. Every call
 * takes the queue's own lock; Lock() holds it across several calls.
 */
#ifndef MESSAGE_QUEUE_H
#define MESSAGE_QUEUE_H

#include <SupportDefs.h>

class BMessage;

namespace BPrivate {
struct LooperAccess;
}


class BMessageQueue {
public:
	BMessageQueue();
	// Deletes the messages still queued.
	virtual ~BMessageQueue();

	// The queue takes the message.
	void AddMessage(BMessage* message);
	// Takes a message out again (the caller owns it); nothing happens when
	// it is not queued.
	void RemoveMessage(BMessage* message);

	int32 CountMessages() const;
	bool IsEmpty() const;

	// The message at that position (0 = oldest), or the index-th one with
	// that command; NULL when there is none. The queue keeps it.
	BMessage* FindMessage(int32 index) const;
	BMessage* FindMessage(uint32 what, int32 index = 0) const;

	bool Lock();
	void Unlock();
	bool IsLocked() const;

	// Takes the oldest message out; NULL when the queue is empty.
	BMessage* NextMessage();
	bool IsNextMessage(const BMessage* message) const;

private:
	friend struct BPrivate::LooperAccess;

	BMessageQueue(const BMessageQueue&) = delete;
	BMessageQueue& operator=(const BMessageQueue&) = delete;

	struct Data;
	Data* data;
};

#endif // MESSAGE_QUEUE_H
