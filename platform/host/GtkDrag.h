/*
 * GtkDrag: drag and drop of the GTK host, on the main thread.
 *
 * Source: a drag started by a window thread becomes an X drag (GTK drives
 * the pointer grab and the protocol from an invisible widget made at the
 * first drag). It offers the dragged message to our own windows, its
 * "text/plain" data to anyone, and, for a negotiated B_COPY_TARGET drag
 * with file types, a direct save to file managers: they name a folder and a
 * file, the file is created empty and the drag's reply handler gets the
 * B_COPY_TARGET answer with "directory" and "name".
 *
 * Target: our windows accept our own drags (the message is handed over as
 * dropped) and lists of files from file managers (B_SIMPLE_DATA with
 * "refs").
 */
#ifndef GTK_DRAG_H
#define GTK_DRAG_H

#include <gdk/gdk.h>

#include "host/Host.h"

namespace host {

class GtkHostWindow;


class GtkDrag {
public:
	GtkDrag();
	~GtkDrag();

	GtkDrag(const GtkDrag&) = delete;
	GtkDrag& operator=(const GtkDrag&) = delete;

	// Takes over what params hands over (message, image).
	void Start(GtkHostWindow* source, DragParams& params, uint32 buttons);
	// Drag events (enter, motion, leave, drop) and selection notices on one
	// of our windows. True when the event was one of those.
	bool HandleTargetEvent(GtkHostWindow* window, GdkEvent* event);
	// The window goes: forget it as a drop target.
	void Forget(GtkHostWindow* window);

private:
	struct Data;

	void End();
	// The drag is over: the source window hears of the release it missed
	// while the drag held the pointer.
	void Finished();
	static char SaveRequested(Data* d, GdkDragContext* context);
	void DeliverOwnDrop(GtkHostWindow* window, GdkDragContext* context,
		BPoint screenWhere, guint32 time);
	void ReceiveFiles(GtkHostWindow* window);

	Data* data;
};

} // namespace host

#endif // GTK_DRAG_H
