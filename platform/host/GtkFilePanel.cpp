/*
 * GtkFilePanel: one GtkFileChooserDialog per panel showing at the same
 * time, usually just one, reconfigured for each request and hidden, not
 * destroyed, when done.
 */
#include "host/GtkFilePanel.h"

#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>


#include <Errors.h>

#include "host/GtkHost.h"
#include "host/GtkToolkit.h"

using BPrivate::FilePanelRequest;


namespace host {

struct GtkFilePanel::Dialog {
	GtkWidget* widget = nullptr;
	// The showing it serves; 0 while hidden.
	int32 id = 0;
};


namespace {

// The dialog's widget as the interfaces it has; plain casts, since the
// checked ones would name GTK's type functions at link time.
GtkFileChooser*
ChooserOf(const GtkFilePanel::Dialog* dialog)
{
	return reinterpret_cast<GtkFileChooser*>(dialog->widget);
}


GtkWindow*
WindowOf(const GtkFilePanel::Dialog* dialog)
{
	return reinterpret_cast<GtkWindow*>(dialog->widget);
}


GtkDialog*
DialogOf(const GtkFilePanel::Dialog* dialog)
{
	return reinterpret_cast<GtkDialog*>(dialog->widget);
}

} // namespace


struct GtkFilePanel::Data {
	GtkHost* host = nullptr;
	// The host makes this on its main thread.
	std::thread::id mainThread = std::this_thread::get_id();
	// Main thread only.
	std::vector<Dialog*> dialogs;
};


GtkFilePanel::GtkFilePanel(GtkHost* host)
	: data(new Data)
{
	data->host = host;
}


GtkFilePanel::~GtkFilePanel()
{
	for (Dialog* dialog : data->dialogs) {
		// GTK is only touched on its own thread; elsewhere the widget is
		// left to the process's end.
		const GtkToolkit* gtk = GtkToolkit::Loaded();
		if (std::this_thread::get_id() == data->mainThread && gtk != nullptr)
			gtk->widget_destroy(dialog->widget);
		delete dialog;
	}
	delete data;
}


void
GtkFilePanel::ShowPanel(const FilePanelRequest& request)
{
	data->host->PostToMain([this, request] { Show(request); });
}


void
GtkFilePanel::HidePanel(int32 id)
{
	data->host->PostToMain([this, id] { Hide(id); });
}


GtkFilePanel::Dialog*
GtkFilePanel::FreeDialog(const GtkToolkit* gtk)
{
	for (Dialog* dialog : data->dialogs) {
		if (dialog->id == 0)
			return dialog;
	}

	Dialog* dialog = new Dialog;
	dialog->widget =
		gtk->file_chooser_dialog_new("", nullptr, GTK_FILE_CHOOSER_ACTION_OPEN,
			"_Cancel", GTK_RESPONSE_CANCEL, "", GTK_RESPONSE_ACCEPT, nullptr);
	GtkFileChooser* chooser = ChooserOf(dialog);
	gtk->file_chooser_set_select_multiple(chooser, FALSE);
	gtk->file_chooser_set_local_only(chooser, TRUE);
	gtk->window_set_modal(WindowOf(dialog), FALSE);
	gtk->dialog_set_default_response(DialogOf(dialog), GTK_RESPONSE_ACCEPT);
	// Closed by the window manager or by Escape: the dialog first answers
	// GTK_RESPONSE_DELETE_EVENT, then stays for the next showing.
	g_signal_connect(dialog->widget, "delete-event",
		G_CALLBACK(gtk->widget_hide_on_delete), nullptr);
	g_signal_connect(
		dialog->widget, "response", G_CALLBACK(OnResponse), dialog);
	data->dialogs.push_back(dialog);
	return dialog;
}


void
GtkFilePanel::Show(const FilePanelRequest& request)
{
	// A panel hidden again before this job ran is not brought up only to be
	// taken down by the hide that follows.
	bool current = false;
	for (const FilePanelRequest& showing : BPrivate::file_panel_showing())
		current = current || showing.id == request.id;
	if (!current)
		return;

	// Without GTK there is no dialog: the panel is cancelled rather than
	// left waiting for one.
	const GtkToolkit* gtk = GtkToolkit::Load();
	if (gtk == nullptr) {
		int32 id = request.id;
		std::thread([id] {
			BPrivate::file_panel_answer(id, nullptr);
		}).detach();
		return;
	}
	Dialog* dialog = FreeDialog(gtk);
	GtkFileChooser* chooser = ChooserOf(dialog);
	gtk->file_chooser_set_action(chooser,
		request.chooseDirectory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
								: GTK_FILE_CHOOSER_ACTION_OPEN);
	gtk->window_set_title(WindowOf(dialog), request.title.c_str());
	GtkWidget* accept = gtk->dialog_get_widget_for_response(
		DialogOf(dialog), GTK_RESPONSE_ACCEPT);
	if (accept != nullptr
		&& G_TYPE_CHECK_INSTANCE_TYPE(accept, gtk->button_get_type())) {
		// The label is shown as given: an underscore is no mnemonic.
		GtkButton* button = reinterpret_cast<GtkButton*>(accept);
		gtk->button_set_use_underline(button, FALSE);
		gtk->button_set_label(button, request.buttonLabel.c_str());
	}
	// Every showing names its folder: a chooser shown again without one
	// opens on its "Recent" list, not where it was, and in a dialog
	// shared by several panels "where it was" is another panel's folder.
	// A panel that was given none shows the current directory.
	std::string folder = request.directory;
	if (folder.empty()) {
		char* workingDir = getcwd(nullptr, 0);
		if (workingDir != nullptr) {
			folder = workingDir;
			free(workingDir);
		}
	}
	if (!folder.empty())
		gtk->file_chooser_set_current_folder(chooser, folder.c_str());

	dialog->id = request.id;
	gtk->widget_show(dialog->widget);
	gtk->window_present(WindowOf(dialog));
}


void
GtkFilePanel::Hide(int32 id)
{
	// Dialogs exist only once GTK is loaded.
	const GtkToolkit* gtk = GtkToolkit::Loaded();
	for (Dialog* dialog : data->dialogs) {
		if (dialog->id == id) {
			dialog->id = 0;
			gtk->widget_hide(dialog->widget);
			return;
		}
	}
}


void
GtkFilePanel::OnResponse(void*, int response, void* self)
{
	Dialog* dialog = static_cast<Dialog*>(self);
	const GtkToolkit* gtk = GtkToolkit::Loaded();
	int32 id = dialog->id;
	bool chose = false;
	std::string path;
	if (id != 0 && response == GTK_RESPONSE_ACCEPT) {
		// Only an accepted dialog has a choice: after Cancel the filename
		// is merely the highlighted row.
		char* filename = gtk->file_chooser_get_filename(ChooserOf(dialog));
		// Nothing to accept yet: the dialog stays.
		if (filename == nullptr)
			return;
		path = filename;
		g_free(filename);
		chose = true;
	}
	dialog->id = 0;
	gtk->widget_hide(dialog->widget);
	if (id == 0)
		return;

	// A thread of its own delivers the answer: it sends to the panel's
	// target, which waits while the target's queue is full, and the main
	// thread never waits for a window.
	std::thread([id, chose, path] {
		// An entry gone since it was chosen cannot be delivered; the panel
		// is cancelled instead of left showing with no dialog.
		if (!chose
			|| BPrivate::file_panel_answer(id, path.c_str())
				== B_ENTRY_NOT_FOUND)
			BPrivate::file_panel_answer(id, nullptr);
	}).detach();
}

} // namespace host
