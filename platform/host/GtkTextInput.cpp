/*
 * GtkTextInput: the input method of the GTK host.
 */
#include "host/GtkTextInput.h"

#include <gtk/gtk.h>

#include "host/GtkToolkit.h"

namespace host {

// Keeps one input method context and moves it between windows, so that it serves the focused
// window while that window takes text. Set, Focus and Forget record per-window state and then call
// Update, which alone changes client. Key events pass through Filter: text committed during that
// call is returned to its caller, while text committed at other times goes to the commit handler.
// Preedit changes go to the other handler. Without GTK there is no context, and Filter takes no
// key.
GtkTextInput::GtkTextInput(CommitHandler commit, PreeditHandler preedit)
	: handler(std::move(commit)),
	  preeditHandler(std::move(preedit)),
	  gtk(nullptr),
	  context(nullptr),
	  failed(false),
	  focused(nullptr),
	  client(nullptr),
	  filtering(false)
{
}


GtkTextInput::~GtkTextInput()
{
	if (context != nullptr) {
		g_signal_handlers_disconnect_by_data(context, this);
		if (client != nullptr)
			gtk->im_context_set_client_window(context, nullptr);
		g_object_unref(context);
	}
}


bool
GtkTextInput::MakeContext()
{
	if (context != nullptr)
		return true;
	if (failed)
		return false;
	// Set before the attempt and cleared only after full success, so each early return below makes
	// the failure permanent and a later Set does not try again.
	failed = true;
	gtk = GtkToolkit::Load();
	if (gtk == nullptr)
		return false;
	context = gtk->im_multicontext_new();
	if (context == nullptr)
		return false;
	// The text views show the text being composed at their caret.
	gtk->im_context_set_use_preedit(context, TRUE);
	g_signal_connect(context, "commit", G_CALLBACK(OnCommit), this);
	g_signal_connect(
		context, "preedit-changed", G_CALLBACK(OnPreeditChanged), this);
	failed = false;
	return true;
}


void
GtkTextInput::Set(GdkWindow* window, bool enabled, const GdkRectangle& caret)
{
	if (window == nullptr)
		return;
	WindowState& state = windows[window];
	state.enabled = enabled;
	state.caret = caret;
	if (enabled)
		MakeContext();
	Update();
	// Update sets the caret only when the client changes; this call covers a caret that moves
	// while the client stays the same.
	if (context != nullptr && client == window && enabled)
		gtk->im_context_set_cursor_location(context, &state.caret);
}


void
GtkTextInput::Focus(GdkWindow* window, bool in)
{
	if (in)
		focused = window;
	else if (focused == window)
		focused = nullptr;
	Update();
}


void
GtkTextInput::Forget(GdkWindow* window)
{
	// Erased before Update, which then finds no wanted window. If this window was the client, the
	// preedit handler still receives its pointer here, so call this before the window is gone.
	windows.erase(window);
	if (focused == window)
		focused = nullptr;
	Update();
}


void
GtkTextInput::Update()
{
	if (context == nullptr)
		return;
	GdkWindow* wanted = nullptr;
	if (focused != nullptr) {
		auto found = windows.find(focused);
		if (found != windows.end() && found->second.enabled)
			wanted = focused;
	}
	if (wanted == client)
		return;
	if (client != nullptr) {
		// What was being composed for the old view is dropped, not typed
		// into the next one.
		gtk->im_context_focus_out(context);
		gtk->im_context_reset(context);
		if (preeditHandler)
			preeditHandler(client, std::string(), 0);
	}
	client = wanted;
	gtk->im_context_set_client_window(context, client);
	if (client != nullptr) {
		gtk->im_context_focus_in(context);
		gtk->im_context_set_cursor_location(context, &windows[client].caret);
	}
}


bool
GtkTextInput::Filter(GdkEventKey* event, std::string* committed)
{
	committed->clear();
	if (context == nullptr || client == nullptr || event->window != client)
		return false;
	// While this flag is set OnCommit appends to filtered instead of calling the handler, so
	// several commits for one key arrive joined and in order.
	filtering = true;
	filtered.clear();
	bool taken = gtk->im_context_filter_keypress(context, event);
	filtering = false;
	committed->swap(filtered);
	return taken;
}


void
GtkTextInput::OnCommit(GtkIMContext*, const char* text, gpointer self)
{
	GtkTextInput* input = static_cast<GtkTextInput*>(self);
	if (text == nullptr || text[0] == '\0')
		return;
	if (input->filtering) {
		input->filtered += text;
		return;
	}
	if (input->client != nullptr && input->handler)
		input->handler(input->client, text);
}


void
GtkTextInput::OnPreeditChanged(GtkIMContext* context, gpointer self)
{
	GtkTextInput* input = static_cast<GtkTextInput*>(self);
	if (input->client == nullptr || !input->preeditHandler)
		return;
	gchar* text = nullptr;
	gint cursor = 0;
	input->gtk->im_context_get_preedit_string(context, &text, nullptr, &cursor);
	std::string preedit = text != nullptr ? text : "";
	int bytes = 0;
	// GTK counts the cursor in characters, the handler in bytes: for "éa" and cursor 1 the result
	// is 2. A cursor out of range gives 0.
	if (text != nullptr && cursor > 0 && cursor <= g_utf8_strlen(text, -1))
		bytes = (int)(g_utf8_offset_to_pointer(text, cursor) - text);
	g_free(text);
	input->preeditHandler(input->client, preedit, bytes);
}

} // namespace host
