/*
 * Threads of the kernel kit on host threads, and the waiting that the
 * semaphores and ports share with them.
 *
 * Every thread that uses these calls has a record under the kernel lock.
 * A spawned thread's record lives until its end has been waited for (or
 * for ever when nobody waits, as a thread's exit status does on BeOS);
 * other threads (the main thread, loopers' threads) get a record the first
 * time they need one, dropped when they end.
 */
#include <OS.h>

#include <errno.h>
#include <pthread.h>
#include <string.h>
#include <time.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "support/KernelPrivate.h"


namespace {

enum class Life {
	// Spawned and never started.
	kNew,
	kRunning,
	kEnded
};


struct ThreadRecord {
	thread_id id = -1;
	std::string name;
	int32 priority = B_NORMAL_PRIORITY;
	thread_func function = nullptr;
	void* data = nullptr;
	bool spawned = false;
	pthread_t handle{};
	bool hasHandle = false;

	Life life = Life::kRunning;
	bool suspended = false;
	bool killed = false;
	status_t exitStatus = B_OK;
	thread_state state = B_THREAD_READY;
	sem_id waitingFor = -1;

	// Wakes this thread: when started, resumed, killed, or done sleeping.
	std::condition_variable wake;
	// The condition this thread waits on, so that a kill can wake it.
	std::condition_variable* waitingOn = nullptr;
	// Wakes those waiting for this thread's end.
	std::condition_variable ended;
};

typedef std::shared_ptr<ThreadRecord> ThreadRef;


struct ThreadTable {
	std::map<thread_id, ThreadRef> threads;
};


ThreadTable&
Table()
{
	// Never destroyed: threads may still end while statics go away.
	static ThreadTable* table = new ThreadTable;
	return *table;
}


// The calling thread's record; set for spawned threads when they start,
// made on demand for the others.
thread_local ThreadRef tSelf;


// Drops a thread's record when a thread the kit did not spawn ends.
struct ForeignThreadGuard {
	~ForeignThreadGuard()
	{
		if (tSelf == nullptr || tSelf->spawned)
			return;
		std::lock_guard<std::mutex> guard(BPrivate::KernelLock());
		Table().threads.erase(tSelf->id);
		tSelf.reset();
	}
};
thread_local ForeignThreadGuard tForeignGuard;


std::string
CutName(const char* name)
{
	std::string cut(name != nullptr ? name : "user thread");
	if (cut.size() > B_OS_NAME_LENGTH - 1)
		cut.resize(B_OS_NAME_LENGTH - 1);
	return cut;
}


// The calling thread's record, made when it has none. Kernel lock held.
ThreadRecord*
Self()
{
	if (tSelf == nullptr) {
		(void)&tForeignGuard;
		ThreadRef record = std::make_shared<ThreadRecord>();
		record->id = BPrivate::CurrentThreadId();
		char hostName[16] = "";
		pthread_getname_np(pthread_self(), hostName, sizeof(hostName));
		record->name = CutName(hostName[0] != '\0' ? hostName : nullptr);
		record->handle = pthread_self();
		record->hasHandle = true;
		record->state = B_THREAD_RUNNING;
		Table().threads[record->id] = record;
		tSelf = record;
	}
	return tSelf.get();
}


// A live thread, or with ended also one whose end nobody collected yet.
ThreadRef
Find(thread_id id, bool ended = false)
{
	auto found = Table().threads.find(id);
	if (found == Table().threads.end()
		|| (found->second->life == Life::kEnded && !ended))
		return nullptr;
	return found->second;
}


// A live thread for the calls that name one: the calling thread is one
// even when the kits did not start it. Kernel lock held.
ThreadRef
FindNamed(thread_id id)
{
	if (id == find_thread(NULL))
		Self();
	return Find(id);
}


std::chrono::steady_clock::time_point
TimePoint(bigtime_t systemTime)
{
	// steady_clock and system_time() both count CLOCK_MONOTONIC.
	return std::chrono::steady_clock::time_point(
		std::chrono::microseconds(systemTime));
}


// Marks the calling spawned thread's end, however it ends: by returning,
// by exit_thread, or killed (the host unwinds its stack then).
struct EndGuard {
	ThreadRef record;

	~EndGuard()
	{
		std::lock_guard<std::mutex> guard(BPrivate::KernelLock());
		record->life = Life::kEnded;
		record->state = B_THREAD_READY;
		record->ended.notify_all();
		tSelf.reset();
	}
};


void*
ThreadMain(void* argument)
{
	ThreadRef record = *static_cast<ThreadRef*>(argument);
	delete static_cast<ThreadRef*>(argument);
	BPrivate::SetCurrentThreadId(record->id);
	tSelf = record;
	EndGuard end{record};

	{
		std::unique_lock<std::mutex> lock(BPrivate::KernelLock());
		record->state = B_THREAD_SUSPENDED;
		record->wake.wait(
			lock, [&] { return record->life != Life::kNew || record->killed; });
		if (record->killed) {
			record->exitStatus = B_INTERRUPTED;
			return nullptr;
		}
		record->state = B_THREAD_RUNNING;
	}

	status_t status = record->function(record->data);
	std::lock_guard<std::mutex> guard(BPrivate::KernelLock());
	record->exitStatus = status;
	return nullptr;
}


// Starts a new thread or resumes a suspended one. Kernel lock held.
status_t
Resume(ThreadRecord* record)
{
	if (record->life == Life::kNew) {
		record->life = Life::kRunning;
		record->wake.notify_all();
		return B_OK;
	}
	if (!record->suspended)
		return B_BAD_THREAD_STATE;
	record->suspended = false;
	record->wake.notify_all();
	return B_OK;
}


void
FillInfo(const ThreadRecord& record, thread_info* info)
{
	memset(info, 0, sizeof(*info));
	info->thread = record.id;
	info->team = current_team();
	strncpy(info->name, record.name.c_str(), B_OS_NAME_LENGTH - 1);
	info->priority = record.priority;
	info->sem = -1;
	if (record.life == Life::kNew || record.suspended)
		info->state = B_THREAD_SUSPENDED;
	else if (record.id == find_thread(NULL))
		info->state = B_THREAD_RUNNING;
	else {
		info->state =
			record.state == B_THREAD_RUNNING ? B_THREAD_READY : record.state;
		if (info->state == B_THREAD_WAITING)
			info->sem = record.waitingFor;
	}

	if (!record.hasHandle || record.life == Life::kNew)
		return;
	clockid_t clock;
	struct timespec used;
	if (pthread_getcpuclockid(record.handle, &clock) == 0
		&& clock_gettime(clock, &used) == 0)
		info->user_time =
			(bigtime_t)used.tv_sec * 1000000 + used.tv_nsec / 1000;
	pthread_attr_t attributes;
	if (pthread_getattr_np(record.handle, &attributes) == 0) {
		void* stack = nullptr;
		size_t size = 0;
		if (pthread_attr_getstack(&attributes, &stack, &size) == 0) {
			info->stack_base = stack;
			info->stack_end = (char*)stack + size;
		}
		pthread_attr_destroy(&attributes);
	}
}

} // namespace


namespace BPrivate {

std::mutex&
KernelLock()
{
	static std::mutex* lock = new std::mutex;
	return *lock;
}


bigtime_t
KernelDeadline(uint32 flags, bigtime_t timeout)
{
	if ((flags & B_ABSOLUTE_TIMEOUT) != 0)
		return timeout < 0 ? 0 : timeout;
	if ((flags & B_RELATIVE_TIMEOUT) == 0 || timeout >= B_INFINITE_TIMEOUT)
		return B_INFINITE_TIMEOUT;
	if (timeout < 0)
		timeout = 0;
	bigtime_t now = system_time();
	if (timeout > B_INFINITE_TIMEOUT - now)
		return B_INFINITE_TIMEOUT;
	return now + timeout;
}


status_t
KernelWait(std::unique_lock<std::mutex>& lock,
	std::condition_variable& condition, const std::function<bool()>& done,
	bigtime_t deadline, thread_state state, sem_id sem)
{
	ThreadRecord* self = Self();
	self->waitingOn = &condition;
	self->state = state;
	self->waitingFor = sem;
	status_t result = B_OK;
	while (!done()) {
		if (self->killed) {
			result = B_INTERRUPTED;
			break;
		}
		if (deadline >= B_INFINITE_TIMEOUT)
			condition.wait(lock);
		else if (condition.wait_until(lock, TimePoint(deadline))
				== std::cv_status::timeout
			&& !done() && !self->killed) {
			result = B_TIMED_OUT;
			break;
		}
	}
	self->waitingOn = nullptr;
	self->state = B_THREAD_RUNNING;
	self->waitingFor = -1;
	return result;
}


void
KernelCheckpoint(std::unique_lock<std::mutex>& lock)
{
	ThreadRecord* self = Self();
	if (self->suspended && !self->killed) {
		self->state = B_THREAD_SUSPENDED;
		self->wake.wait(
			lock, [self] { return !self->suspended || self->killed; });
		self->state = B_THREAD_RUNNING;
	}
	if (self->killed) {
		self->exitStatus = B_INTERRUPTED;
		lock.unlock();
		// Unwinds the thread's stack; a spawned thread's end is recorded
		// on the way out.
		pthread_exit(nullptr);
	}
}

} // namespace BPrivate


thread_id
spawn_thread(thread_func function, const char* name, int32 priority, void* data)
{
	if (function == nullptr)
		return B_BAD_VALUE;
	ThreadRef record = std::make_shared<ThreadRecord>();
	record->id = BPrivate::NewThreadId();
	record->name = CutName(name);
	record->priority = priority;
	record->function = function;
	record->data = data;
	record->spawned = true;
	record->life = Life::kNew;
	record->state = B_THREAD_SUSPENDED;

	std::lock_guard<std::mutex> guard(BPrivate::KernelLock());
	pthread_attr_t attributes;
	pthread_attr_init(&attributes);
	pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
	ThreadRef* argument = new ThreadRef(record);
	int error =
		pthread_create(&record->handle, &attributes, ThreadMain, argument);
	pthread_attr_destroy(&attributes);
	if (error != 0) {
		delete argument;
		return B_NO_MORE_THREADS;
	}
	record->hasHandle = true;
	Table().threads[record->id] = record;
	return record->id;
}


status_t
resume_thread(thread_id thread)
{
	std::lock_guard<std::mutex> guard(BPrivate::KernelLock());
	ThreadRef record = Find(thread);
	if (record == nullptr)
		return B_BAD_THREAD_ID;
	return Resume(record.get());
}


status_t
suspend_thread(thread_id thread)
{
	std::unique_lock<std::mutex> lock(BPrivate::KernelLock());
	if (thread == find_thread(NULL)) {
		Self()->suspended = true;
		BPrivate::KernelCheckpoint(lock);
		return B_OK;
	}
	ThreadRef record = Find(thread);
	if (record == nullptr)
		return B_BAD_THREAD_ID;
	if (record->life == Life::kNew)
		return B_OK;
	record->suspended = true;
	// A thread asleep or waiting stops as soon as its wait ends; its
	// waits do not end early for a suspension.
	return B_OK;
}


status_t
kill_thread(thread_id thread)
{
	std::unique_lock<std::mutex> lock(BPrivate::KernelLock());
	if (thread == find_thread(NULL)) {
		Self()->killed = true;
		BPrivate::KernelCheckpoint(lock);
		return B_OK;
	}
	ThreadRef record = Find(thread);
	if (record == nullptr)
		return B_BAD_THREAD_ID;
	record->killed = true;
	record->wake.notify_all();
	if (record->waitingOn != nullptr)
		record->waitingOn->notify_all();
	return B_OK;
}


void
exit_thread(status_t status)
{
	std::unique_lock<std::mutex> lock(BPrivate::KernelLock());
	ThreadRecord* self = Self();
	self->exitStatus = status;
	lock.unlock();
	pthread_exit(nullptr);
}


status_t
wait_for_thread(thread_id thread, status_t* exitValue)
{
	std::unique_lock<std::mutex> lock(BPrivate::KernelLock());
	ThreadRef record = Find(thread, true);
	if (record == nullptr || thread == find_thread(NULL) || !record->spawned) {
		BPrivate::KernelCheckpoint(lock);
		return B_BAD_THREAD_ID;
	}
	if (record->life == Life::kNew || record->suspended)
		Resume(record.get());

	status_t result = BPrivate::KernelWait(
		lock, record->ended, [&] { return record->life == Life::kEnded; },
		B_INFINITE_TIMEOUT, B_THREAD_WAITING);
	if (result == B_OK) {
		if (exitValue != nullptr)
			*exitValue = record->exitStatus;
		// Its end is known now; the id names nothing from here on.
		Table().threads.erase(thread);
	}
	BPrivate::KernelCheckpoint(lock);
	return result;
}


status_t
rename_thread(thread_id thread, const char* newName)
{
	if (newName == nullptr)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> guard(BPrivate::KernelLock());
	ThreadRef record = FindNamed(thread);
	if (record == nullptr)
		return B_BAD_THREAD_ID;
	record->name = CutName(newName);
	return B_OK;
}


int32
set_thread_priority(thread_id thread, int32 newPriority)
{
	std::lock_guard<std::mutex> guard(BPrivate::KernelLock());
	ThreadRef record = FindNamed(thread);
	if (record == nullptr)
		return B_BAD_THREAD_ID;
	int32 old = record->priority;
	record->priority = newPriority;
	return old;
}


status_t
get_thread_info(thread_id thread, thread_info* info)
{
	if (info == nullptr)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> guard(BPrivate::KernelLock());
	ThreadRef record = FindNamed(thread);
	if (record == nullptr)
		return B_BAD_THREAD_ID;
	FillInfo(*record, info);
	return B_OK;
}


status_t
get_next_thread_info(team_id team, int32* cookie, thread_info* info)
{
	if (cookie == nullptr || info == nullptr)
		return B_BAD_VALUE;
	if (team != 0 && team != current_team())
		return B_BAD_TEAM_ID;
	std::lock_guard<std::mutex> guard(BPrivate::KernelLock());
	Self();
	// The cookie is the next id to look at, so that threads coming and
	// going between calls neither repeat nor hide the others.
	for (auto it = Table().threads.lower_bound(*cookie);
		 it != Table().threads.end(); ++it) {
		if (it->second->life == Life::kEnded)
			continue;
		FillInfo(*it->second, info);
		*cookie = it->first + 1;
		return B_OK;
	}
	return B_BAD_VALUE;
}


thread_id
find_thread(const char* name)
{
	if (name == nullptr)
		return BPrivate::CurrentThreadId();
	std::lock_guard<std::mutex> guard(BPrivate::KernelLock());
	for (const auto& entry : Table().threads) {
		if (entry.second->life != Life::kEnded && entry.second->name == name)
			return entry.first;
	}
	return B_NAME_NOT_FOUND;
}


status_t
snooze_etc(bigtime_t amount, int timeBase, uint32 flags)
{
	if (timeBase != B_SYSTEM_TIMEBASE)
		return B_BAD_VALUE;
	if ((flags & B_ABSOLUTE_TIMEOUT) == 0)
		flags |= B_RELATIVE_TIMEOUT;
	bigtime_t deadline = BPrivate::KernelDeadline(flags, amount);

	// Only spawned threads can be killed or suspended by others, so only
	// they sleep where a kill can reach them.
	if (tSelf == nullptr || !tSelf->spawned) {
		struct timespec until;
		until.tv_sec = deadline / 1000000;
		until.tv_nsec = (deadline % 1000000) * 1000;
		int result =
			clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, NULL);
		if (result == EINTR)
			return B_INTERRUPTED;
		return result == 0 ? B_OK : B_ERROR;
	}

	std::unique_lock<std::mutex> lock(BPrivate::KernelLock());
	ThreadRecord* self = Self();
	BPrivate::KernelWait(
		lock, self->wake, [] { return false; }, deadline, B_THREAD_ASLEEP);
	BPrivate::KernelCheckpoint(lock);
	return B_OK;
}


status_t
snooze_until(bigtime_t time, int timeBase)
{
	return snooze_etc(time, timeBase, B_ABSOLUTE_TIMEOUT);
}


status_t
snooze(bigtime_t microseconds)
{
	if (microseconds <= 0)
		return B_OK;
	return snooze_etc(microseconds, B_SYSTEM_TIMEBASE, B_RELATIVE_TIMEOUT);
}
