/*
 * The cost of reading hostile flattened messages: inputs of tiny fields
 * (each field as few bytes as the layout allows), of one field of many
 * items, and an honest settings record, read from memory. Each case runs
 * in a child process of its own, so that its peak memory is its own.
 *
 *   bench_unflatten [MiB]      (64 by default)
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include <Message.h>

namespace {

void
Put32(std::string* out, uint32 value)
{
	out->append((const char*)&value, 4);
}


// An R5 header announcing the whole input; the fields follow.
std::string
R5Header()
{
	std::string out;
	Put32(&out, 'FOB1');
	Put32(&out, 0);
	Put32(&out, 0);
	Put32(&out, 0);
	out.push_back(0x01);
	return out;
}


void
FinishR5(std::string* out)
{
	out->push_back(0);
	uint32 total = out->size();
	memcpy(out->data() + 8, &total, 4);
}


// Fields of one byte each, in the mini single-item form, every name
// different and at least minName bytes long.
std::string
SmallFields(size_t bytes, int minName)
{
	std::string out = R5Header();
	for (uint32 n = 0; out.size() + 64 < bytes; n++) {
		char name[64];
		int length = 0;
		uint32 v = n;
		do {
			name[length++] = (char)('a' + v % 26);
			v /= 26;
		} while (v != 0);
		while (length < minName)
			name[length++] = '_';
		out.push_back(0x01 | 0x02 | 0x04 | 0x08);
		Put32(&out, B_BOOL_TYPE);
		out.push_back(1);
		out.push_back((char)length);
		out.append(name, length);
		out.push_back(1);
	}
	FinishR5(&out);
	return out;
}


// 9 bytes a field: as small as fields get.
std::string
TinyFields(size_t bytes)
{
	return SmallFields(bytes, 1);
}


// Fields of some 40 bytes, as real messages have them.
std::string
NamedFields(size_t bytes)
{
	return SmallFields(bytes, 32);
}


// One variable field of empty strings' worth of items: 8 bytes an item.
std::string
ManyItems(size_t bytes)
{
	std::string out = R5Header();
	size_t count = (bytes - 64) / 8;
	out.push_back(0x01);
	Put32(&out, B_RAW_TYPE);
	Put32(&out, count);
	Put32(&out, count * 8);
	out.push_back(1);
	out.push_back('x');
	for (size_t i = 0; i < count; i++) {
		Put32(&out, 1);
		out.append("\0\0\0\0", 4);
	}
	FinishR5(&out);
	return out;
}


std::string
Settings()
{
	BMessage message;
	for (int i = 0; i < 23; i++)
		message.AddInt32(("ks_field" + std::to_string(i)).c_str(), i);
	for (int i = 0; i < 32; i++)
		message.AddString("ks_names", std::to_string(i + 1).c_str());
	std::string out(message.FlattenedSize(), '\0');
	message.Flatten(out.data(), out.size());
	return out;
}


double
Now()
{
	struct timespec t;
	clock_gettime(CLOCK_MONOTONIC, &t);
	return t.tv_sec + t.tv_nsec / 1e9;
}


void
Run(const char* what, std::string (*make)(size_t), size_t bytes)
{
	pid_t child = fork();
	if (child == 0) {
		std::string input = make(bytes);
		struct rusage before;
		getrusage(RUSAGE_SELF, &before);
		double start = Now();
		BMessage message;
		status_t status = message.Unflatten(input.data(), input.size());
		double seconds = Now() - start;
		struct rusage after;
		getrusage(RUSAGE_SELF, &after);
		printf("%-28s %9.2f MiB  %8.3f s  peak %8.1f MiB (input %.1f)  %s, "
			   "%d names\n",
			what, input.size() / 1048576.0, seconds, after.ru_maxrss / 1024.0,
			before.ru_maxrss / 1024.0, status == B_OK ? "read" : "refused",
			(int)message.CountNames(B_ANY_TYPE));
		fflush(stdout);
		_exit(0);
	}
	waitpid(child, nullptr, 0);
}


std::string
SettingsOfSize(size_t)
{
	return Settings();
}

} // namespace


int
main(int argc, char** argv)
{
	size_t mib = argc > 1 ? strtoul(argv[1], nullptr, 10) : 64;
	size_t bytes = mib * 1024 * 1024;
	Run("settings record", SettingsOfSize, 0);
	Run("tiny fields, 1 MiB", TinyFields, 1024 * 1024);
	Run("tiny fields", TinyFields, bytes);
	Run("fields of 40 bytes", NamedFields, bytes);
	Run("one field of tiny items", ManyItems, bytes);
	return 0;
}
