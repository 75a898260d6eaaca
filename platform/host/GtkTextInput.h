/*
 * GtkTextInput: typed text through the desktop's input method. While the
 * focus view of the focused window takes text, every key event goes to a
 * GtkIMContext first (the one GTK_IM_MODULE and the desktop choose: IBus,
 * fcitx, or GTK's own, which composes dead keys and Compose sequences), and
 * what it composes comes back as UTF-8 text. The text being composed (a
 * dead key's accent, a Compose sequence, an input method's reading) is
 * handed on too, for the text view to show at its caret.
 *
 * GTK is loaded when a window first asks for text input. Main thread only.
 */
#ifndef GTK_TEXT_INPUT_H
#define GTK_TEXT_INPUT_H

#include <functional>
#include <map>
#include <string>

#include <gdk/gdk.h>

typedef struct _GtkIMContext GtkIMContext;

namespace host {

struct GtkToolkit;

class GtkTextInput {
public:
	// Text the input method committed on its own, outside a key event it
	// was filtering (input methods that answer later, candidate choices).
	typedef std::function<void(GdkWindow* window, const std::string& text)>
		CommitHandler;

	// The text being composed for window changed; empty when it ended.
	// cursor is a byte offset into text.
	typedef std::function<void(
		GdkWindow* window, const std::string& text, int cursor)>
		PreeditHandler;

	GtkTextInput(CommitHandler commit, PreeditHandler preedit);
	~GtkTextInput();

	GtkTextInput(const GtkTextInput&) = delete;
	GtkTextInput& operator=(const GtkTextInput&) = delete;

	// Whether window's focus view takes text now, and where its caret is
	// (window coordinates), for the input method's candidate window.
	void Set(GdkWindow* window, bool enabled, const GdkRectangle& caret);
	// window gained or lost the keyboard focus.
	void Focus(GdkWindow* window, bool in);
	// window is being destroyed.
	void Forget(GdkWindow* window);

	// A key event of a window: true when the input method took it (then
	// the key types nothing of its own); what the input method composed
	// while filtering it goes to committed.
	bool Filter(GdkEventKey* event, std::string* committed);

	// The window text goes to now, NULL for none.
	GdkWindow*
	Target() const
	{
		return client;
	}

private:
	struct WindowState {
		bool enabled = false;
		GdkRectangle caret = {0, 0, 0, 0};
	};

	void Update();
	bool MakeContext();
	static void OnCommit(
		GtkIMContext* context, const char* text, gpointer self);
	static void OnPreeditChanged(GtkIMContext* context, gpointer self);

	CommitHandler handler;
	PreeditHandler preeditHandler;
	const GtkToolkit* gtk;
	GtkIMContext* context;
	bool failed;
	std::map<GdkWindow*, WindowState> windows;
	GdkWindow* focused;
	// The window the context serves and whether it has the focus there.
	GdkWindow* client;
	bool filtering;
	std::string filtered;
};

} // namespace host

#endif // GTK_TEXT_INPUT_H
