/*
 * Ports of the kernel kit: bounded queues of coded messages within this
 * team, under the kernel lock.
 */
#include <OS.h>

#include <string.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/KernelPrivate.h"


namespace {

// Passes coded messages between threads through bounded queues, one per port. Writers copy their
// data into a message and append it, waiting while the queue is full; readers wait for a message
// and take it from the front. The table of ports and their contents are guarded by the kernel
// lock. Closing or deleting a port wakes its waiters, which then check the port's flags and queue
// again.
struct PortMessage {
	int32 code;
	std::vector<char> bytes;
};


struct Port {
	port_id id;
	std::string name;
	int32 capacity;
	std::deque<PortMessage> queue;
	int32 totalCount = 0;
	bool closed = false;
	bool deleted = false;
	// Readers wait for a message, writers for room.
	std::condition_variable readable;
	std::condition_variable writable;
};

// Shared ownership lets a waiting thread go on using a port that delete_port has taken out of the
// table.
typedef std::shared_ptr<Port> PortRef;


struct PortTable {
	std::map<port_id, PortRef> ports;
	port_id next = 1;
};


PortTable&
Table()
{
	// Never deleted, so threads that still run at exit don't meet a destroyed table.
	static PortTable* table = new PortTable;
	return *table;
}


PortRef
Find(port_id id)
{
	auto found = Table().ports.find(id);
	return found == Table().ports.end() ? nullptr : found->second;
}


// Waits for the next message and leaves it at the head of the queue.
// Kernel lock held.
status_t
WaitForMessage(std::unique_lock<std::mutex>& lock, port_id id, uint32 flags,
	bigtime_t timeout, PortRef* portOut)
{
	// The reference passed out through portOut keeps the port alive for the caller, even if it is
	// deleted during the wait.
	PortRef port = Find(id);
	if (port == nullptr)
		return B_BAD_PORT_ID;
	*portOut = port;
	// Tested before closed, so the messages left in a closed port can still be read.
	if (!port->queue.empty())
		return B_OK;
	// A closed port only gives what it still holds.
	if (port->closed)
		return B_BAD_PORT_ID;
	// A relative timeout of zero or less polls: it returns at once instead of waiting.
	if ((flags & (B_RELATIVE_TIMEOUT | B_ABSOLUTE_TIMEOUT))
			== B_RELATIVE_TIMEOUT
		&& timeout <= 0)
		return B_WOULD_BLOCK;
	status_t result = BPrivate::KernelWait(
		lock, port->readable,
		[&] { return !port->queue.empty() || port->deleted || port->closed; },
		BPrivate::KernelDeadline(flags, timeout), B_THREAD_RECEIVING);
	if (result != B_OK)
		return result;
	// The wait also ends when the port is closed or deleted. An empty queue after a successful
	// wait means one of these happened.
	if (port->queue.empty())
		return B_BAD_PORT_ID;
	return B_OK;
}

} // namespace


port_id
create_port(int32 capacity, const char* name)
{
	if (capacity < 1 || capacity > B_MAX_PORT_COUNT)
		return B_BAD_VALUE;
	// The port is set up before the lock is taken; no other thread can see it until it enters the
	// table.
	PortRef port = std::make_shared<Port>();
	port->name = name != nullptr ? name : "unnamed port";
	// Cuts the name so that it fits, with its terminating null, into the name field of port_info.
	if (port->name.size() > B_OS_NAME_LENGTH - 1)
		port->name.resize(B_OS_NAME_LENGTH - 1);
	port->capacity = capacity;

	std::lock_guard<std::mutex> guard(BPrivate::KernelLock());
	if (Table().next <= 0)
		return B_NO_MORE_PORTS;
	port->id = Table().next++;
	Table().ports[port->id] = port;
	return port->id;
}


port_id
find_port(const char* name)
{
	if (name == nullptr)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> guard(BPrivate::KernelLock());
	// The map is ordered by id, so among open ports with the same name the one with the lowest id
	// is found.
	for (const auto& entry : Table().ports) {
		if (!entry.second->closed && entry.second->name == name)
			return entry.first;
	}
	return B_NAME_NOT_FOUND;
}


status_t
delete_port(port_id id)
{
	std::lock_guard<std::mutex> guard(BPrivate::KernelLock());
	PortRef port = Find(id);
	if (port == nullptr)
		return B_BAD_PORT_ID;
	// No new call can find the port from here on; threads already waiting hold their own reference
	// and see deleted.
	Table().ports.erase(id);
	port->deleted = true;
	port->queue.clear();
	port->readable.notify_all();
	port->writable.notify_all();
	return B_OK;
}


status_t
close_port(port_id id)
{
	std::lock_guard<std::mutex> guard(BPrivate::KernelLock());
	PortRef port = Find(id);
	if (port == nullptr || port->closed)
		return B_BAD_PORT_ID;
	// The port stays in the table, so readers can drain it, while writers and a second close get
	// B_BAD_PORT_ID.
	port->closed = true;
	port->readable.notify_all();
	port->writable.notify_all();
	return B_OK;
}


status_t
write_port(port_id id, int32 code, const void* buffer, size_t bufferSize)
{
	return write_port_etc(id, code, buffer, bufferSize, 0, 0);
}


status_t
write_port_etc(port_id id, int32 code, const void* buffer, size_t bufferSize,
	uint32 flags, bigtime_t timeout)
{
	// The cast catches sizes too large for ssize_t, the type in which read_port_etc returns them.
	if ((ssize_t)bufferSize < 0 || bufferSize > B_MAX_PORT_MESSAGE_SIZE
		|| (buffer == nullptr && bufferSize > 0))
		return B_BAD_VALUE;
	// Copied before the lock is taken, so a large buffer does not hold up other kernel calls, and
	// the caller may reuse its buffer after the return.
	PortMessage message;
	message.code = code;
	if (bufferSize > 0)
		message.bytes.assign(
			(const char*)buffer, (const char*)buffer + bufferSize);

	std::unique_lock<std::mutex> lock(BPrivate::KernelLock());
	PortRef port = Find(id);
	if (port == nullptr || port->closed)
		return B_BAD_PORT_ID;
	status_t result = B_OK;
	// At capacity 2 with two messages queued, the third writer waits here or gets B_WOULD_BLOCK.
	if ((int32)port->queue.size() >= port->capacity) {
		if ((flags & (B_RELATIVE_TIMEOUT | B_ABSOLUTE_TIMEOUT))
				== B_RELATIVE_TIMEOUT
			&& timeout <= 0) {
			result = B_WOULD_BLOCK;
		} else {
			result = BPrivate::KernelWait(
				lock, port->writable,
				[&] {
					return (int32)port->queue.size() < port->capacity
						|| port->deleted || port->closed;
				},
				BPrivate::KernelDeadline(flags, timeout), B_THREAD_WAITING);
			// The wait also succeeds when the port goes away, and nothing may be queued then.
			if (result == B_OK && (port->deleted || port->closed))
				result = B_BAD_PORT_ID;
		}
	}
	if (result == B_OK) {
		port->queue.push_back(std::move(message));
		// Counts messages ever written; reading does not lower it, unlike the queue count.
		port->totalCount++;
		port->readable.notify_one();
	}
	// Comes after the queue is updated, because a killed thread does not return from here.
	BPrivate::KernelCheckpoint(lock);
	return result;
}


ssize_t
read_port(port_id id, int32* code, void* buffer, size_t bufferSize)
{
	return read_port_etc(id, code, buffer, bufferSize, 0, 0);
}


ssize_t
read_port_etc(port_id id, int32* code, void* buffer, size_t bufferSize,
	uint32 flags, bigtime_t timeout)
{
	if (code == nullptr || (buffer == nullptr && bufferSize > 0))
		return B_BAD_VALUE;
	std::unique_lock<std::mutex> lock(BPrivate::KernelLock());
	PortRef port;
	// Success leaves a message at the front, and the lock stays held until it is removed, so no
	// other reader can take it in between.
	ssize_t result = WaitForMessage(lock, id, flags, timeout, &port);
	if (result == B_OK) {
		PortMessage& message = port->queue.front();
		*code = message.code;
		// A short buffer gets the start of the message and the rest is lost: reading 10 bytes into
		// a buffer of 4 copies 4 but returns 10.
		size_t copied = std::min(bufferSize, message.bytes.size());
		if (copied > 0)
			memcpy(buffer, message.bytes.data(), copied);
		result = (ssize_t)message.bytes.size();
		port->queue.pop_front();
		// The removed message leaves room for a waiting writer.
		port->writable.notify_one();
	}
	BPrivate::KernelCheckpoint(lock);
	return result;
}


ssize_t
port_buffer_size(port_id id)
{
	return port_buffer_size_etc(id, 0, 0);
}


ssize_t
port_buffer_size_etc(port_id id, uint32 flags, bigtime_t timeout)
{
	std::unique_lock<std::mutex> lock(BPrivate::KernelLock());
	PortRef port;
	ssize_t result = WaitForMessage(lock, id, flags, timeout, &port);
	// The message stays queued, so another reader may take it before the caller does.
	if (result == B_OK)
		result = (ssize_t)port->queue.front().bytes.size();
	BPrivate::KernelCheckpoint(lock);
	return result;
}


ssize_t
port_count(port_id id)
{
	std::lock_guard<std::mutex> guard(BPrivate::KernelLock());
	PortRef port = Find(id);
	if (port == nullptr)
		return B_BAD_PORT_ID;
	// A closed port still reports what it holds; a deleted one is no longer found.
	return (ssize_t)port->queue.size();
}


status_t
get_port_info(port_id id, port_info* info)
{
	if (info == nullptr)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> guard(BPrivate::KernelLock());
	PortRef port = Find(id);
	if (port == nullptr)
		return B_BAD_PORT_ID;
	// Zeroing first also guarantees the terminator, as strncpy below may fill all but the last
	// byte.
	memset(info, 0, sizeof(*info));
	info->port = id;
	info->team = current_team();
	strncpy(info->name, port->name.c_str(), B_OS_NAME_LENGTH - 1);
	info->capacity = port->capacity;
	info->queue_count = (int32)port->queue.size();
	info->total_count = port->totalCount;
	return B_OK;
}
