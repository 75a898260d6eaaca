/*
 * BMessageRunner: repeated sends from one timer thread shared by all
 * runners of the process.
 */
#include <MessageRunner.h>

#include <Message.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "app/LooperCore.h"
#include "app/RunnerClock.h"


namespace {

struct RunnerState {
	status_t status = B_NO_INIT;
	BMessenger target;
	BMessenger replyTo;
	BMessage* message = NULL;
	bigtime_t interval = 0;
	// Copies still to send, -1 for no end.
	int32 count = 0;
	bigtime_t next = 0;
	// Scheduled with the timer.
	bool active = false;
	// The timer thread is sending a copy of this runner's message.
	bool sending = false;
};

class RunnerTimer {
public:
	static RunnerTimer&
	Default()
	{
		// Never destroyed: its thread runs for the life of the process.
		static RunnerTimer* timer = new RunnerTimer;
		return *timer;
	}

	std::mutex mutex;

	// Both with mutex held.
	void
	Schedule(RunnerState* runner)
	{
		if (!runner->active) {
			runner->active = true;
			runners.push_back(runner);
		}
		if (!started) {
			started = true;
			std::thread([this] { Loop(); }).detach();
		}
		changed.notify_all();
	}

	void
	Unschedule(RunnerState* runner)
	{
		runner->active = false;
		runners.erase(
			std::remove(runners.begin(), runners.end(), runner), runners.end());
		changed.notify_all();
	}

	// Waits (mutex held by guard) until no copy of runner is being sent.
	void
	WaitIdle(std::unique_lock<std::mutex>& guard, RunnerState* runner)
	{
		changed.wait(guard, [runner] { return !runner->sending; });
	}

	void
	Wake()
	{
		changed.notify_all();
	}

	// With mutex held.
	bigtime_t
	Now() const
	{
		return manual ? manualNow : system_time();
	}

	// Manual time, with mutex held by guard: every copy due by the new time
	// is sent before this returns.
	void
	AdvanceTo(std::unique_lock<std::mutex>& guard, bigtime_t time)
	{
		manualNow = time;
		pending = true;
		changed.notify_all();
		if (!started)
			pending = false;
		changed.wait(guard, [this] { return !pending; });
	}

	bool manual = false;
	bigtime_t manualNow = 0;

private:
	RunnerTimer() = default;

	// Nothing due now: an advance of the manual time has been carried out.
	void
	Idle()
	{
		if (pending) {
			pending = false;
			changed.notify_all();
		}
	}

	void
	Loop()
	{
		std::unique_lock<std::mutex> guard(mutex);
		for (;;) {
			if (runners.empty()) {
				Idle();
				changed.wait(guard);
				continue;
			}
			RunnerState* due = runners.front();
			for (RunnerState* runner : runners) {
				if (runner->next < due->next)
					due = runner;
			}
			bigtime_t now = Now();
			if (due->next > now) {
				Idle();
				if (manual)
					changed.wait(guard);
				else {
					changed.wait_for(
						guard, std::chrono::microseconds(due->next - now));
				}
				continue;
			}

			due->sending = true;
			BMessage* copy = new BMessage(*due->message);
			BMessenger target = due->target;
			BMessenger replyTo = due->replyTo;
			guard.unlock();
			// A full queue only loses this copy; the runner keeps going.
			BPrivate::SendOwned(target, copy, replyTo, 0);
			guard.lock();

			if (due->count > 0)
				due->count--;
			if (due->count == 0)
				Unschedule(due);
			else {
				due->next += due->interval;
				// After a stall, resume the rhythm instead of catching up.
				if (due->next <= now)
					due->next = now + due->interval;
			}
			due->sending = false;
			changed.notify_all();
		}
	}

	std::condition_variable changed;
	std::vector<RunnerState*> runners;
	bool started = false;
	// An advance of the manual time waits for the loop to go idle.
	bool pending = false;
};

} // namespace


void
BPrivate::RunnerClock::MakeManual(bigtime_t start)
{
	RunnerTimer& timer = RunnerTimer::Default();
	std::lock_guard<std::mutex> guard(timer.mutex);
	timer.manual = true;
	timer.manualNow = start;
	timer.Wake();
}


void
BPrivate::RunnerClock::Advance(bigtime_t delta)
{
	RunnerTimer& timer = RunnerTimer::Default();
	std::unique_lock<std::mutex> guard(timer.mutex);
	if (timer.manual)
		timer.AdvanceTo(guard, timer.manualNow + delta);
}


void
BPrivate::RunnerClock::MakeReal()
{
	RunnerTimer& timer = RunnerTimer::Default();
	std::lock_guard<std::mutex> guard(timer.mutex);
	timer.manual = false;
	timer.Wake();
}


bigtime_t
BPrivate::RunnerClock::Now()
{
	RunnerTimer& timer = RunnerTimer::Default();
	std::lock_guard<std::mutex> guard(timer.mutex);
	return timer.Now();
}


struct BMessageRunner::Data : RunnerState {};


BMessageRunner::BMessageRunner(
	BMessenger target, const BMessage* message, bigtime_t interval, int32 count)
	: data(new Data)
{
	Init(target, message, interval, count, be_app_messenger);
}


BMessageRunner::BMessageRunner(BMessenger target, const BMessage* message,
	bigtime_t interval, int32 count, BMessenger replyTo)
	: data(new Data)
{
	Init(target, message, interval, count, replyTo);
}


BMessageRunner::BMessageRunner(
	BMessenger target, const BMessage& message, bigtime_t interval, int32 count)
	: data(new Data)
{
	Init(target, &message, interval, count, be_app_messenger);
}


BMessageRunner::BMessageRunner(BMessenger target, const BMessage& message,
	bigtime_t interval, int32 count, BMessenger replyTo)
	: data(new Data)
{
	Init(target, &message, interval, count, replyTo);
}


void
BMessageRunner::Init(BMessenger target, const BMessage* message,
	bigtime_t interval, int32 count, BMessenger replyTo)
{
	if (message == NULL || interval <= 0 || count == 0) {
		data->status = B_BAD_VALUE;
		return;
	}
	data->target = target;
	data->replyTo = replyTo;
	data->message = new BMessage(*message);
	data->interval = interval;
	data->count = count < 0 ? -1 : count;
	data->status = B_OK;

	RunnerTimer& timer = RunnerTimer::Default();
	std::lock_guard<std::mutex> guard(timer.mutex);
	data->next = timer.Now() + interval;
	timer.Schedule(data);
}


BMessageRunner::~BMessageRunner()
{
	RunnerTimer& timer = RunnerTimer::Default();
	{
		std::unique_lock<std::mutex> guard(timer.mutex);
		if (data->active)
			timer.Unschedule(data);
		// A copy on its way must be delivered before the runner goes.
		timer.WaitIdle(guard, data);
	}
	delete data->message;
	delete data;
}


status_t
BMessageRunner::InitCheck() const
{
	return data->status;
}


status_t
BMessageRunner::SetInterval(bigtime_t interval)
{
	if (data->status != B_OK || interval <= 0)
		return B_BAD_VALUE;
	RunnerTimer& timer = RunnerTimer::Default();
	std::lock_guard<std::mutex> guard(timer.mutex);
	if (!data->active)
		return B_BAD_VALUE;
	data->interval = interval;
	data->next = timer.Now() + interval;
	timer.Wake();
	return B_OK;
}


status_t
BMessageRunner::SetCount(int32 count)
{
	if (data->status != B_OK)
		return B_BAD_VALUE;
	RunnerTimer& timer = RunnerTimer::Default();
	std::lock_guard<std::mutex> guard(timer.mutex);
	if (!data->active)
		return B_BAD_VALUE;
	data->count = count < 0 ? -1 : count;
	if (data->count == 0)
		timer.Unschedule(data);
	return B_OK;
}


status_t
BMessageRunner::GetInfo(bigtime_t* interval, int32* count) const
{
	if (data->status != B_OK)
		return B_BAD_VALUE;
	RunnerTimer& timer = RunnerTimer::Default();
	std::lock_guard<std::mutex> guard(timer.mutex);
	if (!data->active)
		return B_BAD_VALUE;
	if (interval != NULL)
		*interval = data->interval;
	if (count != NULL)
		*count = data->count;
	return B_OK;
}
