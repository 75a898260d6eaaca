/*
 * BFilePanel: the object is a request to the host's file dialog, made
 * through the provider of FilePanelHost.h. The panel keeps its settings
 * between showings; the answer arrives in the provider's thread and is
 * forwarded to the target as a message, so the target handles it in its own
 * thread.
 */
#include <FilePanel.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

#include <AppDefs.h>
#include <Application.h>
#include <Directory.h>
#include <Entry.h>
#include <Message.h>
#include <Messenger.h>
#include <Path.h>
#include <Window.h>

#include "host/FilePanelHost.h"
#include "storage/StoragePrivate.h"

using BPrivate::FilePanelProvider;
using BPrivate::FilePanelRequest;


namespace {

struct PanelState {
	BFilePanel* panel = nullptr;
	file_panel_mode mode = B_OPEN_PANEL;
	BMessenger target;
	bool hasTarget = false;
	BMessage message{B_REFS_RECEIVED};
	uint32 flavors = B_FILE_NODE;
	bool hideWhenDone = true;
	std::string buttonLabel;
	std::string directory;
	BWindow* window = nullptr;
	// The window is reached through its messenger: the application's quit
	// closes (and deletes) every window, the panel's too, perhaps before
	// the panel goes.
	BMessenger windowMessenger;
	// 0 while hidden; else the id of the current showing.
	int32 showingId = 0;
};

} // namespace


struct BFilePanel::Data : PanelState {};


namespace {

// Every panel and the provider, behind one lock: answers come from any
// thread while panels are shown, hidden and deleted in their owners'.
struct Registry {
	std::mutex lock;
	std::condition_variable shown;
	FilePanelProvider* provider = nullptr;
	int32 nextId = 1;
	// Showing id -> panel data, in the order shown (ids only grow).
	std::map<int32, PanelState*> showing;
	std::map<int32, FilePanelRequest> requests;
};


Registry&
registry()
{
	static Registry* instance = new Registry;
	return *instance;
}


// The host's dialog needs the host's path, also for "/boot/..." folders.
std::string
host_path_of(const BEntry& entry)
{
	const char* path = BPrivate::EntryAccess::HostPath(&entry);
	return path != nullptr ? path : std::string();
}


// What the target receives when the panel hides, answered or not.
void
send_hidden(const BMessenger& target, uint32 oldWhat, BFilePanel* panel)
{
	BMessage cancel(B_CANCEL);
	cancel.AddUInt32("old_what", oldWhat);
	cancel.AddPointer("source", panel);
	target.SendMessage(&cancel);
}

} // namespace


namespace BPrivate {


void
set_file_panel_provider(FilePanelProvider* provider)
{
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.lock);
	r.provider = provider;
}


status_t
file_panel_answer(int32 id, const char* path)
{
	entry_ref ref;
	if (path != nullptr) {
		// Not traversed: a link is delivered as the link.
		BEntry entry(path, false);
		if (entry.InitCheck() != B_OK || entry.GetRef(&ref) != B_OK)
			return B_ENTRY_NOT_FOUND;
	}

	BMessage choice;
	BMessenger target;
	uint32 oldWhat;
	bool hide;
	BFilePanel* panel;
	{
		Registry& r = registry();
		std::lock_guard<std::mutex> guard(r.lock);
		auto found = r.showing.find(id);
		if (found == r.showing.end())
			return B_BAD_VALUE;
		PanelState* data = found->second;
		choice = data->message;
		oldWhat = data->message.what;
		target = data->hasTarget ? data->target : be_app_messenger;
		panel = data->panel;
		// A cancel always hides; a choice hides when the panel asks for it.
		hide = path == nullptr || data->hideWhenDone;
		if (hide) {
			data->showingId = 0;
			r.showing.erase(found);
			r.requests.erase(id);
		}
	}

	if (path != nullptr) {
		choice.AddRef("refs", &ref);
		target.SendMessage(&choice);
	}
	if (hide)
		send_hidden(target, oldWhat, panel);
	return B_OK;
}


std::vector<FilePanelRequest>
file_panel_showing()
{
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.lock);
	std::vector<FilePanelRequest> result;
	for (const auto& entry : r.requests)
		result.push_back(entry.second);
	return result;
}


bool
file_panel_wait_showing(FilePanelRequest* request, bigtime_t timeout)
{
	Registry& r = registry();
	std::unique_lock<std::mutex> guard(r.lock);
	bool any = r.shown.wait_for(guard, std::chrono::microseconds(timeout),
		[&r] { return !r.requests.empty(); });
	if (any && request != nullptr)
		*request = r.requests.rbegin()->second;
	return any;
}

} // namespace BPrivate


BFilePanel::BFilePanel(file_panel_mode mode, BMessenger* target,
	const entry_ref* directory, uint32 nodeFlavors, bool, BMessage* message,
	BRefFilter*, bool, bool hideWhenDone)
	: data(new Data)
{
	// Only single selection is offered, so allowMultipleSelection is not
	// kept; the dialog is never modal.
	data->panel = this;
	data->mode = mode;
	if (target != nullptr) {
		data->target = *target;
		data->hasTarget = true;
	}
	if (message != nullptr)
		data->message = *message;
	data->flavors = nodeFlavors == 0 ? (uint32)B_FILE_NODE : nodeFlavors;
	data->hideWhenDone = hideWhenDone;
	data->buttonLabel = mode == B_SAVE_PANEL ? "Save" : "Open";
	if (directory != nullptr)
		SetPanelDirectory(directory);
}


BFilePanel::~BFilePanel()
{
	Hide();
	if (data->window != nullptr && data->windowMessenger.LockTarget())
		data->window->Quit();
	delete data;
}


void
BFilePanel::Show()
{
	FilePanelRequest request;
	FilePanelProvider* provider;
	// Read before taking the registry lock: a thread holding the window's
	// lock may be waiting for the registry.
	if (data->window != nullptr && data->windowMessenger.LockTarget()) {
		if (data->window->Title() != nullptr)
			request.title = data->window->Title();
		data->window->Unlock();
	}
	if (request.title.empty())
		request.title = data->mode == B_SAVE_PANEL ? "Save" : "Open";
	{
		Registry& r = registry();
		std::lock_guard<std::mutex> guard(r.lock);
		if (data->showingId != 0)
			return;
		data->showingId = r.nextId++;
		request.id = data->showingId;
		request.chooseDirectory = (data->flavors & B_DIRECTORY_NODE) != 0;
		request.buttonLabel = data->buttonLabel;
		request.directory = data->directory;
		r.showing[request.id] = data;
		r.requests[request.id] = request;
		provider = r.provider;
		r.shown.notify_all();
	}
	if (provider != nullptr)
		provider->ShowPanel(request);
}


void
BFilePanel::Hide()
{
	int32 id;
	FilePanelProvider* provider;
	BMessenger target;
	uint32 oldWhat;
	{
		Registry& r = registry();
		std::lock_guard<std::mutex> guard(r.lock);
		id = data->showingId;
		if (id == 0)
			return;
		data->showingId = 0;
		r.showing.erase(id);
		r.requests.erase(id);
		provider = r.provider;
		target = data->hasTarget ? data->target : be_app_messenger;
		oldWhat = data->message.what;
	}
	if (provider != nullptr)
		provider->HidePanel(id);
	send_hidden(target, oldWhat, this);
}


bool
BFilePanel::IsShowing() const
{
	std::lock_guard<std::mutex> guard(registry().lock);
	return data->showingId != 0;
}


BWindow*
BFilePanel::Window() const
{
	// The window is never shown: it holds the title the dialog will carry.
	if (data->window == nullptr) {
		data->window = new BWindow(BRect(0, 0, 399, 299),
			data->mode == B_SAVE_PANEL ? "Save" : "Open", B_TITLED_WINDOW, 0);
		data->windowMessenger = BMessenger(data->window);
		// A new window is locked for the thread that made it; the panel's
		// window is locked by whoever sets its title, from any thread.
		data->window->Unlock();
	}
	return data->window;
}


void
BFilePanel::SetTarget(BMessenger target)
{
	std::lock_guard<std::mutex> guard(registry().lock);
	data->target = target;
	data->hasTarget = true;
}


void
BFilePanel::SetMessage(BMessage* message)
{
	std::lock_guard<std::mutex> guard(registry().lock);
	if (message != nullptr)
		data->message = *message;
	else
		data->message = BMessage(B_REFS_RECEIVED);
}


void
BFilePanel::SetPanelDirectory(const entry_ref* ref)
{
	if (ref == nullptr)
		return;
	BEntry entry(ref);
	SetPanelDirectory(&entry);
}


void
BFilePanel::SetPanelDirectory(const BEntry* entry)
{
	if (entry == nullptr || entry->InitCheck() != B_OK)
		return;
	std::string path = host_path_of(*entry);
	std::lock_guard<std::mutex> guard(registry().lock);
	data->directory = path;
}


void
BFilePanel::SetPanelDirectory(const BDirectory* directory)
{
	if (directory == nullptr)
		return;
	BEntry entry;
	if (directory->GetEntry(&entry) == B_OK)
		SetPanelDirectory(&entry);
}


void
BFilePanel::SetPanelDirectory(const char* path)
{
	if (path == nullptr)
		return;
	BEntry entry(path);
	SetPanelDirectory(&entry);
}


void
BFilePanel::GetPanelDirectory(entry_ref* ref) const
{
	if (ref == nullptr)
		return;
	std::string path;
	{
		std::lock_guard<std::mutex> guard(registry().lock);
		path = data->directory;
	}
	BEntry entry(path.c_str());
	entry.GetRef(ref);
}


void
BFilePanel::SetButtonLabel(file_panel_button button, const char* label)
{
	// The dialog's cancel button keeps its own label.
	if (button != B_DEFAULT_BUTTON || label == nullptr)
		return;
	std::lock_guard<std::mutex> guard(registry().lock);
	data->buttonLabel = label;
}


void
BFilePanel::SetHideWhenDone(bool on)
{
	std::lock_guard<std::mutex> guard(registry().lock);
	data->hideWhenDone = on;
}


bool
BFilePanel::HidesWhenDone() const
{
	std::lock_guard<std::mutex> guard(registry().lock);
	return data->hideWhenDone;
}


file_panel_mode
BFilePanel::PanelMode() const
{
	return data->mode;
}
