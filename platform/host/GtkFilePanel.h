/*
 * GtkFilePanel: the GTK file chooser behind BFilePanel. A dialog is made on
 * the main thread when a panel first shows (never before the first frame,
 * so no widget costs the start) and kept for later showings. Requests come
 * in on any thread and are posted to the main thread, where every GTK call
 * of this class runs; the choice goes back through file_panel_answer.
 */
#ifndef GTK_FILE_PANEL_H
#define GTK_FILE_PANEL_H

#include "host/FilePanelHost.h"

namespace host {

class GtkHost;
struct GtkToolkit;


class GtkFilePanel : public BPrivate::FilePanelProvider {
public:
	// Made on the host's main thread; host posts the work there and must
	// outlive this.
	explicit GtkFilePanel(GtkHost* host);
	// Main thread: the dialogs are destroyed with it.
	virtual ~GtkFilePanel() override;

	GtkFilePanel(const GtkFilePanel&) = delete;
	GtkFilePanel& operator=(const GtkFilePanel&) = delete;

	virtual void ShowPanel(const BPrivate::FilePanelRequest& request) override;
	virtual void HidePanel(int32 id) override;

	struct Dialog;

private:
	struct Data;

	void Show(const BPrivate::FilePanelRequest& request);
	void Hide(int32 id);
	Dialog* FreeDialog(const GtkToolkit* gtk);
	static void OnResponse(void* dialog, int response, void* self);

	Data* data;
};

} // namespace host

#endif // GTK_FILE_PANEL_H
