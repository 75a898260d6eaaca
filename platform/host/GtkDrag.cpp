/*
 * GtkDrag: our drags as X drags (with direct save), drops onto our windows.
 */
#include "host/GtkDrag.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <string>

#include <gdk/gdk.h>

#include <AppDefs.h>
#include <Entry.h>
#include <Message.h>
#include <OS.h>
#include <TypeConstants.h>

#include "host/GtkDirectSave.h"
#include "host/GtkHostWindow.h"
#include "host/GtkToolkit.h"
#include "storage/BootVolume.h"


namespace host {

namespace {

// Our own drags carry the message inside the process; this target only
// tells our windows that the drag is one of ours.
const char* kOwnTarget = "application/x-vnd.kestrane-drag-message";
const char* kDirectSaveTarget = "XdndDirectSave0";
const char* kUriListTarget = "text/uri-list";

enum {
	kInfoOwn = 0,
	kInfoDirectSave = 1,
	kInfoText = 2,
};


bool
Offers(GdkDragContext* context, GdkAtom target)
{
	for (GList* t = gdk_drag_context_list_targets(context); t != nullptr;
		 t = t->next) {
		if (GDK_POINTER_TO_ATOM(t->data) == target)
			return true;
	}
	return false;
}


bool
OffersCopyTarget(const BMessage* message)
{
	int32 action;
	for (int32 i = 0; message->FindInt32("be:actions", i, &action) == B_OK;
		 i++) {
		if (action == B_COPY_TARGET)
			return true;
	}
	return false;
}

} // namespace


struct GtkDrag::Data {
	GtkWidget* invisible = nullptr;

	// The drag we are the source of.
	bool active = false;
	GtkHostWindow* source = nullptr;
	BMessage* message = nullptr;
	cairo_surface_t* image = nullptr;
	BPoint hotSpot;
	BMessenger replyTo;
	std::string text;
	std::string saveName;
	bool directSave = false;
	// The answer given to a file manager's save request, once given.
	char saveAnswer = 0;
	GdkWindow* dragWindow = nullptr;

	// A drop of files waiting for its data.
	GtkHostWindow* dropWindow = nullptr;
	GdkDragContext* dropContext = nullptr;
	guint32 dropTime = 0;
	BPoint dropWhere;
};


GtkDrag::GtkDrag()
	: data(new Data)
{
}


GtkDrag::~GtkDrag()
{
	End();
	if (data->dropContext != nullptr)
		g_object_unref(data->dropContext);
	const GtkToolkit* gtk = GtkToolkit::Loaded();
	if (data->invisible != nullptr && gtk != nullptr)
		gtk->widget_destroy(data->invisible);
	delete data;
}


void
GtkDrag::End()
{
	if (data->dragWindow != nullptr && data->directSave) {
		gdk_property_delete(
			data->dragWindow, gdk_atom_intern_static_string(kDirectSaveTarget));
	}
	if (data->dragWindow != nullptr)
		g_object_unref(data->dragWindow);
	data->dragWindow = nullptr;
	delete data->message;
	data->message = nullptr;
	if (data->image != nullptr)
		cairo_surface_destroy(data->image);
	data->image = nullptr;
	data->active = false;
	data->source = nullptr;
	data->directSave = false;
	data->saveAnswer = 0;
	data->text.clear();
}


void
GtkDrag::Finished()
{
	GtkHostWindow* source = data->source;
	if (source != nullptr && source->Gdk() != nullptr) {
		GdkDisplay* display = gdk_window_get_display(source->Gdk());
		GdkSeat* seat = gdk_display_get_default_seat(display);
		int x, y;
		GdkModifierType mask;
		gdk_window_get_device_position(gdk_get_default_root_window(),
			gdk_seat_get_pointer(seat), &x, &y, &mask);
		BPoint screenWhere(x, y);
		BMessage* up = new BMessage(B_MOUSE_UP);
		up->AddInt64("when", system_time());
		up->AddPoint("where", screenWhere - source->Frame().LeftTop());
		up->AddPoint("screen_where", screenWhere);
		up->AddInt32("buttons", 0);
		up->AddInt32("modifiers", 0);
		source->Post(up);
	}
	End();
}


void
GtkDrag::Forget(GtkHostWindow* window)
{
	if (data->source == window)
		data->source = nullptr;
	if (data->dropWindow == window) {
		if (data->dropContext != nullptr) {
			gdk_drop_finish(data->dropContext, FALSE, data->dropTime);
			g_object_unref(data->dropContext);
		}
		data->dropContext = nullptr;
		data->dropWindow = nullptr;
	}
}


// #pragma mark - source


void
GtkDrag::Start(GtkHostWindow* source, DragParams& params, uint32 buttons)
{
	BMessage* message = params.message;
	cairo_surface_t* image = params.image;
	params.message = nullptr;
	params.image = nullptr;
	if (data->active)
		End();
	// The button that started it is up already: there is nothing to drag.
	// Nor can there be one without GTK, which speaks the drag protocol.
	const GtkToolkit* gtk = nullptr;
	if (message != nullptr && buttons != 0 && source->Gdk() != nullptr)
		gtk = GtkToolkit::Load();
	if (gtk == nullptr) {
		delete message;
		if (image != nullptr)
			cairo_surface_destroy(image);
		return;
	}

	data->active = true;
	data->source = source;
	data->message = message;
	data->image = image;
	data->hotSpot = params.hotSpot;
	data->replyTo = params.replyTo;
	data->saveName = params.saveName;
	const void* bytes;
	ssize_t size;
	if (message->FindData("text/plain", B_MIME_TYPE, &bytes, &size) == B_OK
		&& size > 0) {
		// The platform's text ends in a NUL; the display's does not.
		data->text.assign((const char*)bytes, size);
		while (!data->text.empty() && data->text.back() == '\0')
			data->text.pop_back();
	}
	// The name is only a suggestion for a leaf: a clip name that is a
	// URL holds slashes, which no file name can.
	std::replace(data->saveName.begin(), data->saveName.end(), '/', '-');
	if (data->saveName == "." || data->saveName == "..")
		data->saveName.clear();
	data->directSave = OffersCopyTarget(message)
		&& message->HasString("be:filetypes") && !data->saveName.empty();

	if (data->invisible == nullptr) {
		// The first GTK widget of the process, made when first needed.
		data->invisible = gtk->invisible_new();
		g_signal_connect(data->invisible, "drag-begin",
			G_CALLBACK(+[](GtkWidget*, GdkDragContext* context, gpointer p) {
				Data* d = static_cast<Data*>(p);
				if (d->image != nullptr) {
					cairo_surface_set_device_offset(
						d->image, -d->hotSpot.x, -d->hotSpot.y);
					GtkToolkit::Loaded()->drag_set_icon_surface(
						context, d->image);
				}
				GdkWindow* window = gdk_drag_context_get_source_window(context);
				if (window == nullptr)
					return;
				d->dragWindow = GDK_WINDOW(g_object_ref(window));
				if (d->directSave) {
					// The suggested leaf name; the file manager writes the
					// full URI back into the same property.
					gdk_property_change(window,
						gdk_atom_intern_static_string(kDirectSaveTarget),
						gdk_atom_intern_static_string("text/plain"), 8,
						GDK_PROP_MODE_REPLACE,
						(const guchar*)d->saveName.data(), d->saveName.size());
				}
			}),
			data);
		g_signal_connect(data->invisible, "drag-data-get",
			G_CALLBACK(+[](GtkWidget*, GdkDragContext* context,
							GtkSelectionData* selection, guint info, guint,
							gpointer p) {
				Data* d = static_cast<Data*>(p);
				const GtkToolkit* toolkit = GtkToolkit::Loaded();
				GdkAtom target = toolkit->selection_data_get_target(selection);
				if (info == kInfoText) {
					toolkit->selection_data_set_text(
						selection, d->text.data(), d->text.size());
				} else if (info == kInfoDirectSave) {
					if (d->saveAnswer == 0)
						d->saveAnswer = SaveRequested(d, context);
					toolkit->selection_data_set(
						selection, target, 8, (const guchar*)&d->saveAnswer, 1);
				} else {
					const guchar own = '1';
					toolkit->selection_data_set(selection, target, 8, &own, 1);
				}
			}),
			data);
		g_signal_connect_swapped(data->invisible, "drag-end",
			G_CALLBACK(+[](GtkDrag* self) { self->Finished(); }), this);
		// No animation back to the start when nobody took the drop.
		g_signal_connect(data->invisible, "drag-failed",
			G_CALLBACK(+[](GtkWidget*, GdkDragContext*, GtkDragResult,
							gpointer) -> gboolean { return TRUE; }),
			nullptr);
	}

	GtkTargetList* targets = gtk->target_list_new(nullptr, 0);
	gtk->target_list_add(targets, gdk_atom_intern_static_string(kOwnTarget),
		GTK_TARGET_SAME_APP, kInfoOwn);
	if (data->directSave) {
		gtk->target_list_add(targets,
			gdk_atom_intern_static_string(kDirectSaveTarget), 0,
			kInfoDirectSave);
	}
	// Text, never "application/octet-stream": offered that, a file manager
	// asks for it instead of saving the file itself.
	if (!data->text.empty())
		gtk->target_list_add_text_targets(targets, kInfoText);
	int button = (buttons & B_PRIMARY_MOUSE_BUTTON) != 0 ? 1
		: (buttons & B_SECONDARY_MOUSE_BUTTON) != 0      ? 3
														 : 2;
	gtk->drag_begin_with_coordinates(
		data->invisible, targets, GDK_ACTION_COPY, button, nullptr, -1, -1);
	gtk->target_list_unref(targets);
}


char
GtkDrag::SaveRequested(Data* d, GdkDragContext* context)
{
	GdkWindow* window = gdk_drag_context_get_source_window(context);
	if (window == nullptr)
		return GtkDirectSave::kError;
	GdkAtom type;
	gint format;
	gint length;
	guchar* value = nullptr;
	if (!gdk_property_get(window,
			gdk_atom_intern_static_string(kDirectSaveTarget),
			gdk_atom_intern_static_string("text/plain"), 0, 4096, FALSE, &type,
			&format, &length, &value)
		|| value == nullptr || format != 8) {
		g_free(value);
		return GtkDirectSave::kError;
	}
	GtkDirectSave::Target target;
	GtkDirectSave::Answer answer = GtkDirectSave::Parse(
		(const char*)value, length, g_get_host_name(), target);
	g_free(value);
	if (answer == GtkDirectSave::kSaved)
		answer = GtkDirectSave::Create(target);
	if (answer != GtkDirectSave::kSaved)
		return answer;

	// As a file manager of the platform answers a negotiated drop: the file
	// exists now, and the sender fills it.
	// The folder is a host path: named as the platform names it (Parse
	// took only folders it can name).
	BMessage reply(B_COPY_TARGET);
	entry_ref directory;
	if (get_ref_for_path(
			BPrivate::BePathFor(target.directory.c_str()).c_str(), &directory)
		== B_OK)
		reply.AddRef("directory", &directory);
	reply.AddString("name", target.name.c_str());
	d->replyTo.SendMessage(&reply);
	return answer;
}


// #pragma mark - target


bool
GtkDrag::HandleTargetEvent(GtkHostWindow* window, GdkEvent* event)
{
	switch (event->type) {
		case GDK_DRAG_ENTER:
		case GDK_DRAG_LEAVE:
			return true;
		case GDK_DRAG_MOTION:
		{
			GdkDragContext* context = event->dnd.context;
			BPoint screenWhere(event->dnd.x_root, event->dnd.y_root);
			if (data->active
				&& Offers(context, gdk_atom_intern_static_string(kOwnTarget))) {
				gdk_drag_status(context, GDK_ACTION_COPY, event->dnd.time);
				BMessage* moved = new BMessage(B_MOUSE_MOVED);
				moved->AddInt64("when", system_time());
				moved->AddPoint(
					"where", screenWhere - window->Frame().LeftTop());
				moved->AddPoint("screen_where", screenWhere);
				moved->AddInt32("buttons", B_PRIMARY_MOUSE_BUTTON);
				moved->AddMessage(kDragMessageField, data->message);
				window->Post(moved);
			} else if (Offers(context,
						   gdk_atom_intern_static_string(kUriListTarget))) {
				gdk_drag_status(context, GDK_ACTION_COPY, event->dnd.time);
			} else
				gdk_drag_status(context, (GdkDragAction)0, event->dnd.time);
			return true;
		}
		case GDK_DROP_START:
		{
			GdkDragContext* context = event->dnd.context;
			BPoint screenWhere(event->dnd.x_root, event->dnd.y_root);
			if (data->active
				&& Offers(context, gdk_atom_intern_static_string(kOwnTarget))) {
				DeliverOwnDrop(window, context, screenWhere, event->dnd.time);
			} else if (Offers(context,
						   gdk_atom_intern_static_string(kUriListTarget))
				&& window->Gdk() != nullptr) {
				if (data->dropContext != nullptr) {
					gdk_drop_finish(data->dropContext, FALSE, data->dropTime);
					g_object_unref(data->dropContext);
				}
				data->dropWindow = window;
				data->dropContext = GDK_DRAG_CONTEXT(g_object_ref(context));
				data->dropTime = event->dnd.time;
				data->dropWhere = screenWhere;
				gdk_selection_convert(window->Gdk(),
					gdk_drag_get_selection(context),
					gdk_atom_intern_static_string(kUriListTarget),
					event->dnd.time);
			} else
				gdk_drop_finish(context, FALSE, event->dnd.time);
			return true;
		}
		case GDK_SELECTION_NOTIFY:
			if (data->dropWindow != window || data->dropContext == nullptr)
				return false;
			ReceiveFiles(window);
			return true;
		default:
			return false;
	}
}


void
GtkDrag::DeliverOwnDrop(GtkHostWindow* window, GdkDragContext* context,
	BPoint screenWhere, guint32 time)
{
	BMessage* drop = new BMessage(kMsgHostDrop);
	drop->AddMessage("message", data->message);
	drop->AddPoint("screen_where", screenWhere);
	drop->AddPoint("offset", data->hotSpot);
	drop->AddMessenger(kReplyToField, data->replyTo);
	window->Post(drop);
	gdk_drop_finish(context, TRUE, time);
}


void
GtkDrag::ReceiveFiles(GtkHostWindow* window)
{
	guchar* bytes = nullptr;
	GdkAtom type;
	gint format;
	gint length =
		gdk_selection_property_get(window->Gdk(), &bytes, &type, &format);
	BMessage files(B_SIMPLE_DATA);
	int32 count = 0;
	if (bytes != nullptr && length > 0 && format == 8) {
		std::string list((const char*)bytes, length);
		gchar** uris = g_uri_list_extract_uris(list.c_str());
		for (gchar** uri = uris; uri != nullptr && *uri != nullptr; uri++) {
			// Local files only; a link arrives as the link itself.
			gchar* host = nullptr;
			gchar* path = g_filename_from_uri(*uri, &host, nullptr);
			bool local = host == nullptr || strcmp(host, "localhost") == 0
				|| strcmp(host, g_get_host_name()) == 0;
			// A host path, named as the platform names it; one it cannot
			// name (under a host folder "/boot") is not offered.
			entry_ref ref;
			if (path != nullptr && local && BPrivate::HostPathIsNameable(path)
				&& get_ref_for_path(BPrivate::BePathFor(path).c_str(), &ref)
					== B_OK) {
				files.AddRef("refs", &ref);
				count++;
			}
			g_free(path);
			g_free(host);
		}
		g_strfreev(uris);
	}
	g_free(bytes);

	if (count > 0) {
		BMessage* drop = new BMessage(kMsgHostDrop);
		drop->AddMessage("message", &files);
		drop->AddPoint("screen_where", data->dropWhere);
		drop->AddPoint("offset", BPoint(0, 0));
		window->Post(drop);
	}
	gdk_drop_finish(data->dropContext, count > 0, data->dropTime);
	g_object_unref(data->dropContext);
	data->dropContext = nullptr;
	data->dropWindow = nullptr;
}

} // namespace host
