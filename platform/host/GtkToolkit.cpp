/*
 * GtkToolkit: loading GTK on first use.
 */
#include "host/GtkToolkit.h"

#include <dlfcn.h>
#include <stdio.h>

namespace host {

namespace {

const char* kLibrary = "libgtk-3.so.0";

enum class State { kNotLoaded, kLoaded, kFailed };

// Main thread only.
State sState = State::kNotLoaded;
GtkToolkit sToolkit;
GdkEventFunc sHandler = nullptr;
gpointer sHandlerData = nullptr;
void (*sAfterLoad)(void*) = nullptr;
void* sAfterLoadData = nullptr;


bool
Resolve(void* library, GtkToolkit* toolkit)
{
	bool complete = true;
#define KS_GTK_RESOLVE(name)                                                   \
	toolkit->name = reinterpret_cast<decltype(toolkit->name)>(                 \
		dlsym(library, "gtk_" #name));                                         \
	if (toolkit->name == nullptr) {                                            \
		fprintf(stderr, "GTK lacks gtk_%s\n", #name);                          \
		complete = false;                                                      \
	}
	KS_GTK_CALLS(KS_GTK_RESOLVE)
#undef KS_GTK_RESOLVE
	return complete;
}

} // namespace


const GtkToolkit*
GtkToolkit::Load()
{
	if (sState == State::kLoaded)
		return &sToolkit;
	if (sState == State::kFailed)
		return nullptr;
	sState = State::kFailed;

	// Global, like a library the program had been linked with: the modules
	// GTK loads itself (input methods, print back ends) expect it so.
	void* library = dlopen(kLibrary, RTLD_NOW | RTLD_GLOBAL);
	if (library == nullptr) {
		fprintf(stderr, "GTK could not be loaded: %s\n", dlerror());
		return nullptr;
	}
	GtkToolkit toolkit;
	if (!Resolve(library, &toolkit))
		return nullptr;
	// The locale is the program's, set once at its start; changing it now
	// would race with every thread formatting or reading numbers.
	toolkit.disable_setlocale();
	// GTK takes the display GDK has open already.
	bool started = toolkit.init_check(nullptr, nullptr);
	// Its initialisation makes itself GDK's event handler: ours again,
	// forwarding what belongs to GTK's own windows.
	if (sHandler != nullptr)
		gdk_event_handler_set(sHandler, sHandlerData, nullptr);
	if (!started) {
		fprintf(stderr, "GTK could not be started on the display\n");
		return nullptr;
	}
	sToolkit = toolkit;
	sState = State::kLoaded;
	if (sAfterLoad != nullptr)
		sAfterLoad(sAfterLoadData);
	return &sToolkit;
}


const GtkToolkit*
GtkToolkit::Loaded()
{
	return sState == State::kLoaded ? &sToolkit : nullptr;
}


void
GtkToolkit::KeepEventHandler(GdkEventFunc handler, gpointer data)
{
	sHandler = handler;
	sHandlerData = data;
}


void
GtkToolkit::AfterLoad(void (*hook)(void*), void* data)
{
	sAfterLoad = hook;
	sAfterLoadData = data;
}

} // namespace host
