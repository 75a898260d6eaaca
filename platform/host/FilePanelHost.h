/*
 * The seam between BFilePanel and the dialog that a host shows for it.
 *
 * A host that has a real file dialog registers a provider; the panel asks it
 * to show and hide, and the provider answers, from any thread, with
 * file_panel_answer. Without a provider a panel is only recorded as showing;
 * the headless host's tests find it with file_panel_showing and answer it
 * the same way.
 */
#ifndef HOST_FILE_PANEL_HOST_H
#define HOST_FILE_PANEL_HOST_H

#include <string>
#include <vector>

#include <SupportDefs.h>

namespace BPrivate {


struct FilePanelRequest {
	// Names the showing of one panel; a panel shown again gets a new id, so
	// a late answer to an earlier showing is refused.
	int32 id = 0;
	// Folders are chosen instead of files.
	bool chooseDirectory = false;
	std::string title;
	// The label of the confirming button.
	std::string buttonLabel;
	// Host path of the folder to start in; empty when none was set.
	std::string directory;
};


class FilePanelProvider {
public:
	virtual ~FilePanelProvider() {}

	// Called in the thread that calls BFilePanel::Show. Returns at once; the
	// choice comes later through file_panel_answer with request.id.
	virtual void ShowPanel(const FilePanelRequest& request) = 0;
	// The panel hid or was deleted without an answer from the provider:
	// take the dialog down. Not called after an answer.
	virtual void HidePanel(int32 id) = 0;
};


// The provider is not owned and must outlive every panel; NULL returns to
// answering through file_panel_answer alone.
void set_file_panel_provider(FilePanelProvider* provider);

// path: host path, or a "/boot/..." path, of the chosen entry; a link is
// delivered as the link. NULL: the user cancelled. Sends the panel's
// message with "refs" to its target, then hides the panel (B_CANCEL).
// B_BAD_VALUE when no panel with that id is showing, B_ENTRY_NOT_FOUND
// when the path's folder does not exist (the panel stays open).
status_t file_panel_answer(int32 id, const char* path);

// The panels showing now, the most recently shown last.
std::vector<FilePanelRequest> file_panel_showing();

// Waits up to timeout microseconds for a panel to show; true and the
// newest request in request when one does.
bool file_panel_wait_showing(FilePanelRequest* request, bigtime_t timeout);

} // namespace BPrivate

#endif // HOST_FILE_PANEL_HOST_H
