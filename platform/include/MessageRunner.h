/*
 * BMessageRunner: sends copies of a message to a target at a fixed interval,
 * count times or (count -1) until it is deleted. Deleting the runner stops
 * it; the destructor returns only once no send of it is in progress.
 */
#ifndef MESSAGE_RUNNER_H
#define MESSAGE_RUNNER_H

#include <Messenger.h>
#include <OS.h>
#include <SupportDefs.h>

class BMessage;


class BMessageRunner {
public:
	// The first copy goes out one interval after construction; replies go
	// to replyTo (be_app when not given). InitCheck gives B_BAD_VALUE for a
	// missing message, an interval of 0 or less, or a count of 0.
	BMessageRunner(BMessenger target, const BMessage* message,
		bigtime_t interval, int32 count = -1);
	BMessageRunner(BMessenger target, const BMessage* message,
		bigtime_t interval, int32 count, BMessenger replyTo);
	BMessageRunner(BMessenger target, const BMessage& message,
		bigtime_t interval, int32 count = -1);
	BMessageRunner(BMessenger target, const BMessage& message,
		bigtime_t interval, int32 count, BMessenger replyTo);
	virtual ~BMessageRunner();

	status_t InitCheck() const;

	// A new interval starts counting now. B_BAD_VALUE for 0 or less, and
	// (for these three) once the runner has sent its last copy.
	status_t SetInterval(bigtime_t interval);
	// The number of copies still to send from now on (-1 unlimited).
	status_t SetCount(int32 count);
	// The interval and the copies still to send.
	status_t GetInfo(bigtime_t* interval, int32* count) const;

private:
	BMessageRunner(const BMessageRunner&) = delete;
	BMessageRunner& operator=(const BMessageRunner&) = delete;

	void Init(BMessenger target, const BMessage* message, bigtime_t interval,
		int32 count, BMessenger replyTo);

	struct Data;
	Data* data;
};

#endif // MESSAGE_RUNNER_H
