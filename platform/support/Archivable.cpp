/*
 * BArchivable and the functions that make objects again from archives.
 */
#include <Archivable.h>

#include <cxxabi.h>
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <mutex>
#include <string>
#include <typeinfo>

#include <Message.h>

#include "support/ArchivablePrivate.h"


namespace {

// Makes objects again from archives by class name. BArchivable::Archive stores the name of the
// object's dynamic type in B_CLASS_FIELD; instantiate_object later walks the names in that field
// and calls the first function found for one of them. A lookup tries the table of registered
// functions first and then the process's dynamic symbols. Registration and lookup share that table
// under its own lock.
struct BuiltIns {
	std::mutex lock;
	std::map<std::string, instantiation_func> functions;
};


BuiltIns&
Registry()
{
	// Made on first use and never deleted, so registrations made while statics are constructed do
	// not depend on the order in which source files are initialized.
	static BuiltIns* builtIns = new BuiltIns;
	return *builtIns;
}


// "ns::Name" as the symbol of ns::Name::Instantiate(BMessage*); empty for
// a name that is no C++ class name.
std::string
InstantiateSymbol(const char* className)
{
	// Builds the name by the Itanium C++ mangling, each part preceded by its length: "ns::Name"
	// gives _ZN2ns4Name11InstantiateEP8BMessage.
	std::string symbol = "_ZN";
	const char* part = className;
	for (;;) {
		const char* end = strstr(part, "::");
		size_t length = end != nullptr ? (size_t)(end - part) : strlen(part);
		// Refuses "" as well as a leading, trailing or doubled "::".
		if (length == 0)
			return std::string();
		for (size_t i = 0; i < length; i++) {
			char c = part[i];
			if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
					|| (i > 0 && c >= '0' && c <= '9')))
				return std::string();
		}
		symbol += std::to_string(length);
		symbol.append(part, length);
		if (end == nullptr)
			break;
		part = end + 2;
	}
	return symbol + "11InstantiateEP8BMessage";
}

} // namespace


BPrivate::BuiltInArchivable::BuiltInArchivable(
	const char* className, instantiation_func function)
{
	BuiltIns& builtIns = Registry();
	std::lock_guard<std::mutex> guard(builtIns.lock);
	// A name registered twice keeps the later function.
	builtIns.functions[className] = function;
}


BArchivable::BArchivable()
{
}


BArchivable::BArchivable(BMessage*)
{
}


BArchivable::~BArchivable()
{
}


status_t
BArchivable::Archive(BMessage* into, bool) const
{
	if (into == nullptr)
		return B_BAD_VALUE;
	// typeid of *this yields the most derived class, so a subclass that calls this base version
	// gets its own name stored.
	const char* mangled = typeid(*this).name();
	int status = 0;
	char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
	status_t result =
		into->AddString(B_CLASS_FIELD, name != nullptr ? name : mangled);
	free(name);
	return result;
}


BArchivable*
BArchivable::Instantiate(BMessage*)
{
	return nullptr;
}


bool
validate_instantiation(BMessage* from, const char* className)
{
	if (from == nullptr || className == nullptr) {
		errno = B_BAD_VALUE;
		return false;
	}
	const char* name;
	// The field may hold several names, and a match with one of them is enough.
	for (int32 i = 0; from->FindString(B_CLASS_FIELD, i, &name) == B_OK; i++) {
		if (strcmp(name, className) == 0)
			return true;
	}
	errno = B_MISMATCHED_VALUES;
	return false;
}


instantiation_func
find_instantiation_func(const char* className, const char*)
{
	if (className == nullptr)
		return nullptr;
	{
		// The block ends the guard's scope, so the lock is not held during the symbol search.
		BuiltIns& builtIns = Registry();
		std::lock_guard<std::mutex> guard(builtIns.lock);
		auto found = builtIns.functions.find(className);
		if (found != builtIns.functions.end())
			return found->second;
	}
	std::string symbol = InstantiateSymbol(className);
	if (symbol.empty())
		return nullptr;
	return reinterpret_cast<instantiation_func>(
		dlsym(RTLD_DEFAULT, symbol.c_str()));
}


instantiation_func
find_instantiation_func(const char* className)
{
	return find_instantiation_func(className, nullptr);
}


instantiation_func
find_instantiation_func(BMessage* archive)
{
	if (archive == nullptr)
		return nullptr;
	const char* signature = nullptr;
	archive->FindString(B_ADD_ON_FIELD, &signature);
	const char* name;
	// Field order decides: when the first class has no function, a later name in the archive may
	// supply one.
	for (int32 i = 0; archive->FindString(B_CLASS_FIELD, i, &name) == B_OK;
		 i++) {
		instantiation_func function = find_instantiation_func(name, signature);
		if (function != nullptr)
			return function;
	}
	return nullptr;
}


BArchivable*
instantiate_object(BMessage* from, image_id* id)
{
	// Set before the checks, so the caller also reads -1 after a failure.
	if (id != nullptr)
		*id = -1;
	if (from == nullptr || !from->HasString(B_CLASS_FIELD)) {
		errno = B_BAD_VALUE;
		return nullptr;
	}
	instantiation_func function = find_instantiation_func(from);
	if (function == nullptr) {
		errno = B_BAD_TYPE;
		return nullptr;
	}
	return function(from);
}


BArchivable*
instantiate_object(BMessage* from)
{
	return instantiate_object(from, nullptr);
}
