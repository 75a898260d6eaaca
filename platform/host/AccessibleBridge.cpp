/*
 * AccessibleBridge: ATK objects for the GTK host's windows, served over
 * AT-SPI by atk-bridge; both libraries are loaded only when an
 * accessibility bus is there.
 */
#include "host/AccessibleBridge.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <atk/atk.h>
#include <glib.h>

#include <Message.h>

#include "host/AccessibleTree.h"
#include "host/GtkHost.h"
#include "host/GtkHostWindow.h"

// Last: the X headers define macros that clash with ordinary names.
#include <gdk/gdkx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

// ATK is loaded at run time: none of its type macros (they call its
// functions) are used here, only the table below.

namespace host {

namespace {

// One list expanded twice: inside Atk as pointer members and inside LoadAtk as dlsym lookups. A
// function added here gets both, named without its atk_ prefix; one that the installed library
// lacks makes LoadAtk fail, so only list what the bridge cannot do without.
#define KS_ATK_CALLS(X)                                                        \
	X(object_get_type)                                                         \
	X(component_get_type)                                                      \
	X(action_get_type)                                                         \
	X(text_get_type)                                                           \
	X(editable_text_get_type)                                                  \
	X(value_get_type)                                                          \
	X(window_get_type)                                                         \
	X(util_get_type)                                                           \
	X(object_set_name)                                                         \
	X(object_set_description)                                                  \
	X(object_set_role)                                                         \
	X(object_set_parent)                                                       \
	X(object_notify_state_change)                                              \
	X(state_set_new)                                                           \
	X(state_set_add_state)                                                     \
	X(relation_set_new)                                                        \
	X(relation_set_add_relation_by_type)                                       \
	X(focus_tracker_notify)

// The focus tracker is deprecated in favour of the focused state, which is
// announced too; screen readers of GTK 3's time still listen to both.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
struct Atk {
// decltype does not evaluate its operand, so the header supplies the exact signature while the
// program gets no link-time reference to ATK.
#define KS_ATK_MEMBER(name) decltype(&::atk_##name) name = nullptr;
	KS_ATK_CALLS(KS_ATK_MEMBER)
#undef KS_ATK_MEMBER
	int (*bridgeInit)(int*, char**[]) = nullptr;
};
#pragma GCC diagnostic pop

// Main thread only.
Atk sAtk;
// The bridge that started. Start sets it together with sData, and the destructor of that same
// bridge clears both.
AccessibleBridge* sBridge = nullptr;


// Fills sAtk and tells whether it can be used. No other function here may call through sAtk before
// this has returned true. The library handles are not closed, as the pointers and registered types
// must stay valid.
bool
LoadAtk()
{
	// Global, as if linked: GTK, when it is loaded later, shares them.
	void* atk = dlopen("libatk-1.0.so.0", RTLD_NOW | RTLD_GLOBAL);
	// Skipped when ATK itself failed, so that dlerror below still describes the first failure.
	void* bridge = atk != nullptr
		? dlopen("libatk-bridge-2.0.so.0", RTLD_NOW | RTLD_GLOBAL)
		: nullptr;
	if (atk == nullptr || bridge == nullptr) {
		fprintf(stderr, "accessibility: cannot load ATK: %s\n", dlerror());
		return false;
	}
	// The lookups go on after a missing function, so that one run prints the name of each one that
	// is missing.
	bool complete = true;
#define KS_ATK_RESOLVE(name)                                                   \
	sAtk.name =                                                                \
		reinterpret_cast<decltype(sAtk.name)>(dlsym(atk, "atk_" #name));       \
	if (sAtk.name == nullptr) {                                                \
		fprintf(stderr, "accessibility: ATK lacks atk_%s\n", #name);           \
		complete = false;                                                      \
	}
	KS_ATK_CALLS(KS_ATK_RESOLVE)
#undef KS_ATK_RESOLVE
	sAtk.bridgeInit = reinterpret_cast<int (*)(int*, char**[])>(
		dlsym(bridge, "atk_bridge_adaptor_init"));
	return complete && sAtk.bridgeInit != nullptr;
}


// #pragma mark - objects


// What the ATK object stands for.
enum Kind { kRoot, kFrame, kNode };

// Interfaces beyond AtkObject, as bits of a type's mask.
enum {
	// Each distinct combination becomes its own GType in TypeFor. A text node without actions or a
	// value has kComponent, kText and kEditable: 1 + 4 + 8 = 13.
	kComponent = 1 << 0,
	kAction = 1 << 1,
	kText = 1 << 2,
	kEditable = 1 << 3,
	kValue = 1 << 4,
	kWindow = 1 << 5
};

struct WindowRecord;

// The instance struct GObject allocates. The AtkObject has to come first, since the code casts
// freely between AtkObject, KsAccessible and the interface types. GObject zero-fills the memory
// and runs no C++ constructor, so only plain fields belong here.
struct KsAccessible {
	AtkObject parent;
	Kind kind;
	// NULL once the window (or the node) is gone: the object is defunct.
	WindowRecord* window;
	// The node's id within its window's tree; 0 for the root and for frames. An id is kept rather
	// than an index or a pointer, because those are good for one tree only, while the object
	// outlives many.
	uint64 id;
};

// Adds nothing to ATK's class; it is there for the class size that TypeFor registers.
struct KsAccessibleClass {
	AtkObjectClass parent;
};

// What is known of one window. It holds one reference to the frame and one to each object in the
// map. The tree, objects and indices describe the same published state and must be replaced
// together, as Update does; otherwise Node would index one tree with another's positions.
struct WindowRecord {
	GtkHostWindow* window = nullptr;
	// Tracked even before the bridge is active or a tree has come, so the first Update knows
	// whether to announce the frame.
	bool shown = false;
	std::shared_ptr<const AccessibleTree> tree;
	// NULL until the first Update, which also sets the tree; from then on both are set.
	AtkObject* frame = nullptr;
	std::map<uint64, AtkObject*> objects;
	// From node id to position in tree->nodes.
	std::map<uint64, int32> indices;

	// Without a tree the map of indices is empty, so the null tree is not touched. The pointer
	// points into the tree and is good only while that tree is held.
	const AccessibleNode*
	Node(uint64 id) const
	{
		auto it = indices.find(id);
		return it == indices.end() ? nullptr : &tree->nodes[it->second];
	}
};

}

// The state behind the ATK callbacks. The root's children are not stored: they are worked out from
// the windows by Shown each time, so a change to a record's flag or tree changes the list at once.
struct AccessibleBridge::Data {
	AtkObject* root = nullptr;
	// In the order the windows were shown.
	std::vector<WindowRecord*> windows;
	// Owns the records. A window gets its record at the first WindowShown or Update, but joins the
	// vector above only in its first Update, when its frame is made.
	std::map<GtkHostWindow*, WindowRecord*> records;
	std::string appName;

	// Finds the window's record or makes one that is not shown and has no tree. WindowGone or the
	// destructor deletes it.
	WindowRecord*
	Record(GtkHostWindow* window)
	{
		auto it = records.find(window);
		if (it != records.end())
			return it->second;
		WindowRecord* record = new WindowRecord;
		record->window = window;
		records[window] = record;
		return record;
	}

	// The records whose frames are the root's children. GetNChildren, RefChild and IndexOf all go
	// through this list, which keeps their counts and indices in agreement.
	std::vector<WindowRecord*>
	Shown() const
	{
		std::vector<WindowRecord*> shown;
		for (WindowRecord* record : windows) {
			if (record->shown && record->tree != nullptr)
				shown.push_back(record);
		}
		return shown;
	}

	// Where the root lists the record's frame among its children, or -1.
	gint
	IndexOf(const WindowRecord* record) const
	{
		std::vector<WindowRecord*> shown = Shown();
		auto it = std::find(shown.begin(), shown.end(), record);
		return it == shown.end() ? -1 : (gint)(it - shown.begin());
	}
};

namespace {

// ATK's callbacks are plain functions without a context argument, so they reach the bridge's state
// through this. It is null before Start and after the bridge is destroyed; the root then reports
// no children.
AccessibleBridge::Data* sData = nullptr;
// 0 until TypeFor registers the base type on its first call.
GType sBaseType = 0;
// ATK's own event listeners, which hook the signals of every ATK object:
// GTK's replacements, installed when it is loaded, watch its widgets only.
decltype(AtkUtilClass::add_global_event_listener) sAddListener = nullptr;
decltype(AtkUtilClass::remove_global_event_listener) sRemoveListener = nullptr;


// An unchecked cast, good for objects made by NewObject only. Interface pointers such as AtkText*
// may be passed as well, because in GObject they are the address of the instance itself.
KsAccessible*
Ks(gpointer object)
{
	return static_cast<KsAccessible*>(object);
}


// The way from a callback's object to its current data. It gives null for the root, for frames,
// for defunct objects and for an id the tree no longer has, so the callers need this one check. Do
// not keep the result past the window's next Update.
const AccessibleNode*
NodeOf(gpointer object)
{
	KsAccessible* ks = Ks(object);
	if (ks->kind != kNode || ks->window == nullptr
		|| ks->window->tree == nullptr)
		return nullptr;
	return ks->window->Node(ks->id);
}


// Translates the kits' roles to ATK's, for nodes and for whole windows alike. A role without a
// case here is reported as unknown.
AtkRole
AtkRoleOf(accessible_role role)
{
	switch (role) {
		case B_ACCESSIBLE_FILLER:
			return ATK_ROLE_FILLER;
		case B_ACCESSIBLE_PANEL:
			return ATK_ROLE_PANEL;
		case B_ACCESSIBLE_LABEL:
			return ATK_ROLE_LABEL;
		case B_ACCESSIBLE_PUSH_BUTTON:
			return ATK_ROLE_PUSH_BUTTON;
		case B_ACCESSIBLE_CHECK_BOX:
			return ATK_ROLE_CHECK_BOX;
		case B_ACCESSIBLE_TEXT:
			return ATK_ROLE_TEXT;
		case B_ACCESSIBLE_COMBO_BOX:
			return ATK_ROLE_COMBO_BOX;
		case B_ACCESSIBLE_MENU_BAR:
			return ATK_ROLE_MENU_BAR;
		case B_ACCESSIBLE_MENU:
			return ATK_ROLE_MENU;
		case B_ACCESSIBLE_MENU_ITEM:
			return ATK_ROLE_MENU_ITEM;
		case B_ACCESSIBLE_CHECK_MENU_ITEM:
			return ATK_ROLE_RADIO_MENU_ITEM;
		case B_ACCESSIBLE_SEPARATOR:
			return ATK_ROLE_SEPARATOR;
		case B_ACCESSIBLE_LINK:
			return ATK_ROLE_LINK;
		case B_ACCESSIBLE_IMAGE:
			return ATK_ROLE_IMAGE;
		case B_ACCESSIBLE_TOOL_TIP:
			return ATK_ROLE_TOOL_TIP;
		case B_ACCESSIBLE_FRAME:
			return ATK_ROLE_FRAME;
		case B_ACCESSIBLE_DIALOG:
			return ATK_ROLE_DIALOG;
		case B_ACCESSIBLE_ALERT:
			return ATK_ROLE_ALERT;
		case B_ACCESSIBLE_WINDOW:
			return ATK_ROLE_WINDOW;
		default:
			return ATK_ROLE_UNKNOWN;
	}
}


// Pairs our state bits with ATK's states, for RefStateSet and for the change events in Update. A
// bit may have several rows: enabled stands for both ENABLED and SENSITIVE. SHOWING has no row, as
// both users derive it from the visible bit; adding one would announce it twice.
struct StateMap {
	uint32 bit;
	AtkStateType state;
} const kStates[] = {
	{B_ACCESSIBLE_ENABLED, ATK_STATE_ENABLED},
	{B_ACCESSIBLE_ENABLED, ATK_STATE_SENSITIVE},
	{B_ACCESSIBLE_VISIBLE, ATK_STATE_VISIBLE},
	{B_ACCESSIBLE_FOCUSABLE, ATK_STATE_FOCUSABLE},
	{B_ACCESSIBLE_FOCUSED, ATK_STATE_FOCUSED},
	{B_ACCESSIBLE_CHECKABLE, ATK_STATE_CHECKABLE},
	{B_ACCESSIBLE_CHECKED, ATK_STATE_CHECKED},
	{B_ACCESSIBLE_EDITABLE, ATK_STATE_EDITABLE},
	{B_ACCESSIBLE_SINGLE_LINE, ATK_STATE_SINGLE_LINE},
	{B_ACCESSIBLE_MULTI_LINE, ATK_STATE_MULTI_LINE},
	{B_ACCESSIBLE_SELECTABLE, ATK_STATE_SELECTABLE},
	{B_ACCESSIBLE_SELECTED, ATK_STATE_SELECTED},
	{B_ACCESSIBLE_DEFAULT, ATK_STATE_DEFAULT},
	{B_ACCESSIBLE_EXPANDABLE, ATK_STATE_EXPANDABLE},
	{B_ACCESSIBLE_EXPANDED, ATK_STATE_EXPANDED},
	{B_ACCESSIBLE_HAS_POPUP, ATK_STATE_HAS_POPUP},
};


// The node's states as ATK has them: on the screen when visible in a shown
// window.
uint32
EffectiveStates(const WindowRecord* record, const AccessibleNode& node)
{
	// Only the visible bit depends on the window. A focused or checked node in a hidden window
	// keeps those states.
	uint32 states = node.info.states;
	if (!record->shown)
		states &= ~(uint32)B_ACCESSIBLE_VISIBLE;
	return states;
}


// The children of an object, as ids (0 stands for nothing).
std::vector<uint64>
ChildIds(KsAccessible* ks)
{
	// Also the answer for the root, whose window is null; GetNChildren and RefChild deal with the
	// root before they come here.
	std::vector<uint64> ids;
	if (ks->window == nullptr || ks->window->tree == nullptr)
		return ids;
	const AccessibleTree& tree = *ks->window->tree;
	if (ks->kind == kFrame) {
		// The frame has no node of its own: its children are the nodes without a parent, in the
		// tree's order.
		for (const AccessibleNode& node : tree.nodes) {
			if (node.parent < 0)
				ids.push_back(node.id);
		}
	} else if (const AccessibleNode* node = ks->window->Node(ks->id)) {
		// A node lists its children as indices into the same tree; they are turned into ids, which
		// are the keys of the record's objects.
		for (int32 child : node->children)
			ids.push_back(tree.nodes[child].id);
	}
	return ids;
}


gint
GetNChildren(AtkObject* object)
{
	KsAccessible* ks = Ks(object);
	if (ks->kind == kRoot)
		return sData != nullptr ? (gint)sData->Shown().size() : 0;
	return (gint)ChildIds(ks).size();
}


// Gives the caller a new reference, as ATK's ref_child demands, or null for an index out of range.
// The caller drops the reference.
AtkObject*
RefChild(AtkObject* object, gint index)
{
	KsAccessible* ks = Ks(object);
	if (index < 0)
		return nullptr;
	if (ks->kind == kRoot) {
		if (sData == nullptr)
			return nullptr;
		std::vector<WindowRecord*> shown = sData->Shown();
		if ((size_t)index >= shown.size() || shown[index]->frame == nullptr)
			return nullptr;
		return (AtkObject*)g_object_ref(shown[index]->frame);
	}
	std::vector<uint64> ids = ChildIds(ks);
	if ((size_t)index >= ids.size())
		return nullptr;
	// The window is not null here: for a defunct object the list of ids is empty, and the range
	// check above has already returned.
	auto it = ks->window->objects.find(ids[index]);
	if (it == ks->window->objects.end())
		return nullptr;
	return (AtkObject*)g_object_ref(it->second);
}


// The inverse of RefChild, so both must number the children alike. -1 stands for no place: the
// root, a defunct object, or a window not listed by the root.
gint
GetIndexInParent(AtkObject* object)
{
	KsAccessible* ks = Ks(object);
	if (ks->kind == kRoot || ks->window == nullptr || sData == nullptr)
		return -1;
	if (ks->kind == kFrame)
		return sData->IndexOf(ks->window);
	const AccessibleNode* node = ks->window->Node(ks->id);
	if (node == nullptr)
		return -1;
	// A node was found, so there is a tree.
	const AccessibleTree& tree = *ks->window->tree;
	if (node->parent >= 0) {
		const std::vector<int32>& siblings = tree.nodes[node->parent].children;
		for (size_t i = 0; i < siblings.size(); i++) {
			if (tree.nodes[siblings[i]].id == node->id)
				return (gint)i;
		}
		return -1;
	}
	// Counts only the nodes without a parent. With parents -1, 0, -1 the third node has index 1,
	// not 2, because the second is a child of the first.
	gint index = 0;
	for (const AccessibleNode& other : tree.nodes) {
		if (other.parent >= 0)
			continue;
		if (other.id == node->id)
			return index;
		index++;
	}
	return -1;
}


// Makes a new set for the caller to own. The root reports no states; an object that lost its
// window or its node reports DEFUNCT and nothing else.
AtkStateSet*
RefStateSet(AtkObject* object)
{
	AtkStateSet* set = sAtk.state_set_new();
	KsAccessible* ks = Ks(object);
	if (ks->kind == kRoot)
		return set;
	if (ks->window == nullptr) {
		sAtk.state_set_add_state(set, ATK_STATE_DEFUNCT);
		return set;
	}
	// A frame's states come from the record and the tree as a whole, there being no node to read
	// them from.
	if (ks->kind == kFrame) {
		sAtk.state_set_add_state(set, ATK_STATE_ENABLED);
		sAtk.state_set_add_state(set, ATK_STATE_SENSITIVE);
		if (ks->window->shown) {
			sAtk.state_set_add_state(set, ATK_STATE_VISIBLE);
			sAtk.state_set_add_state(set, ATK_STATE_SHOWING);
		}
		if (ks->window->tree != nullptr && ks->window->tree->active)
			sAtk.state_set_add_state(set, ATK_STATE_ACTIVE);
		if (ks->window->tree != nullptr && ks->window->tree->modal)
			sAtk.state_set_add_state(set, ATK_STATE_MODAL);
		return set;
	}
	// The window can still be there while the node has left its tree.
	const AccessibleNode* node = NodeOf(object);
	if (node == nullptr) {
		sAtk.state_set_add_state(set, ATK_STATE_DEFUNCT);
		return set;
	}
	uint32 states = EffectiveStates(ks->window, *node);
	for (const StateMap& map : kStates) {
		if ((states & map.bit) != 0)
			sAtk.state_set_add_state(set, map.state);
	}
	// Visibility of the window is already folded into the bit, so for a node VISIBLE and SHOWING
	// go together.
	if ((states & B_ACCESSIBLE_VISIBLE) != 0)
		sAtk.state_set_add_state(set, ATK_STATE_SHOWING);
	return set;
}


// Turns the ids of labels into relations between objects of the same window. The caller owns the
// set, which is empty for the root, frames and defunct objects.
AtkRelationSet*
RefRelationSet(AtkObject* object)
{
	AtkRelationSet* set = sAtk.relation_set_new();
	const AccessibleNode* node = NodeOf(object);
	if (node == nullptr)
		return set;
	// Not null, since NodeOf has found a node through it.
	WindowRecord* record = Ks(object)->window;
	// An id that has no object in this window is left out rather than reported as a relation to
	// nothing.
	auto add = [&](uint64 id, AtkRelationType type) {
		auto it = record->objects.find(id);
		if (it != record->objects.end())
			sAtk.relation_set_add_relation_by_type(set, type, it->second);
	};
	// 0 means that the node has no label.
	if (node->labelledBy != 0)
		add(node->labelledBy, ATK_RELATION_LABELLED_BY);
	for (uint64 id : node->labelFor)
		add(id, ATK_RELATION_LABEL_FOR);
	return set;
}


// "uri" of a link; "toolkit" as GTK's objects have it.
AtkAttributeSet*
GetAttributes(AtkObject* object)
{
	// A null list is an empty GSList. The list and its strings are allocated anew on each call,
	// because the caller frees them all.
	AtkAttributeSet* set = nullptr;
	auto add = [&set](const char* name, const std::string& value) {
		AtkAttribute* attribute = g_new(AtkAttribute, 1);
		attribute->name = g_strdup(name);
		attribute->value = g_strdup(value.c_str());
		set = g_slist_prepend(set, attribute);
	};
	add("toolkit", "kits");
	const AccessibleNode* node = NodeOf(object);
	if (node != nullptr && !node->info.uri.empty())
		add("uri", node->info.uri);
	return set;
}


// Runs for the base type; the types TypeFor derives from it inherit these entries. Name,
// description, role and parent are not overridden: ATK keeps them in the object, and Update writes
// them there with the setters.
void
BaseClassInit(gpointer klass, gpointer)
{
	AtkObjectClass* atk = (AtkObjectClass*)klass;
	atk->get_attributes = GetAttributes;
	atk->get_n_children = GetNChildren;
	atk->ref_child = RefChild;
	atk->get_index_in_parent = GetIndexInParent;
	atk->ref_state_set = RefStateSet;
	atk->ref_relation_set = RefRelationSet;
}


// Asks the window to do something with the node.
bool
Request(gpointer object, int32 action, const char* text = nullptr)
{
	// The single way from assistive technologies back to the window. The action is either an index
	// into the node's actions or one of the kAccessible codes. Nothing is changed in the tree
	// here, and true means only that the message was posted, not that the window did as asked.
	KsAccessible* ks = Ks(object);
	if (ks->kind != kNode || ks->window == nullptr || NodeOf(object) == nullptr)
		return false;
	BMessage* message = new BMessage(kMsgHostAccessible);
	message->AddInt64("id", (int64)ks->id);
	message->AddInt32("action", action);
	if (text != nullptr)
		message->AddString("text", text);
	ks->window->window->Post(message);
	return true;
}


// AtkComponent.

void
GetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
	AtkCoordType coords)
{
	*x = *y = *width = *height = 0;
	// The results are zero from the start, so each early return reports an empty rectangle.
	KsAccessible* ks = Ks(component);
	if (ks->window == nullptr)
		return;
	// A window's frame is in screen coordinates, a node's in those of its window. BRect's edges
	// are inclusive, hence the + 1 below: a node from 10 to 19 has a Width() of 9 but covers 10
	// pixels. In a window at 100 its screen x is 110.
	BRect window = ks->window->window->Frame();
	BRect rect;
	if (ks->kind == kFrame)
		rect = window;
	else if (const AccessibleNode* node = NodeOf(component)) {
		// A node without a valid rectangle keeps the zeros instead of giving a negative size.
		if (!node->info.frame.IsValid())
			return;
		rect = node->info.frame;
		if (coords == ATK_XY_SCREEN)
			rect.OffsetBy(window.left, window.top);
	} else
		return;
	// Relative to itself, the window starts at the origin.
	if (ks->kind == kFrame && coords == ATK_XY_WINDOW)
		rect.OffsetTo(0, 0);
	*x = (gint)rect.left;
	*y = (gint)rect.top;
	*width = (gint)rect.Width() + 1;
	*height = (gint)rect.Height() + 1;
}


gboolean
GrabFocus(AtkComponent* component)
{
	return Request(component, kAccessibleFocus);
}


// Entries that are not set here keep what ATK's default interface put there; the same goes for the
// other Init functions.
void
ComponentInit(gpointer iface, gpointer)
{
	AtkComponentIface* component = (AtkComponentIface*)iface;
	component->get_extents = GetExtents;
	component->grab_focus = GrabFocus;
}


// AtkAction.

gboolean
DoAction(AtkAction* action, gint index)
{
	// The index is checked against the current tree, since the caller may have counted the actions
	// of an earlier one. It then serves as the request's action code.
	const AccessibleNode* node = NodeOf(action);
	if (node == nullptr || index < 0
		|| (size_t)index >= node->info.actions.size())
		return FALSE;
	return Request(action, index);
}


gint
GetNActions(AtkAction* action)
{
	const AccessibleNode* node = NodeOf(action);
	return node != nullptr ? (gint)node->info.actions.size() : 0;
}


const gchar*
GetActionName(AtkAction* action, gint index)
{
	const AccessibleNode* node = NodeOf(action);
	if (node == nullptr || index < 0
		|| (size_t)index >= node->info.actions.size())
		return nullptr;
	// Valid until the window publishes its next tree.
	return node->info.actions[index].c_str();
}


// Only the first action has a key binding. "Ctrl+S" is returned as ";;Ctrl+S", the two leading
// parts being empty.
const gchar*
GetKeybinding(AtkAction* action, gint index)
{
	const AccessibleNode* node = NodeOf(action);
	if (node == nullptr || index != 0 || node->info.keyBinding.empty())
		return nullptr;
	// "mnemonic;path;shortcut", with only the shortcut known. Kept until
	// the next call, which is as long as ATK's callers read it.
	static std::string binding;
	binding = ";;" + node->info.keyBinding;
	return binding.c_str();
}


void
ActionInit(gpointer iface, gpointer)
{
	AtkActionIface* action = (AtkActionIface*)iface;
	action->do_action = DoAction;
	action->get_n_actions = GetNActions;
	action->get_name = GetActionName;
	action->get_keybinding = GetKeybinding;
}


// AtkText: offsets are characters, the node's are bytes of UTF-8.

const std::string*
TextOf(gpointer object)
{
	// Null says that the node has no text at all, which differs from a text that is empty. The
	// string belongs to the tree.
	const AccessibleNode* node = NodeOf(object);
	return node != nullptr && node->info.hasText ? &node->info.text : nullptr;
}


// Counts characters, not bytes: "aé" is 3 bytes long and counts as 2.
glong
CharCount(const std::string& text)
{
	return g_utf8_strlen(text.c_str(), (gssize)text.size());
}


// Turns a byte position of the node into ATK's character offset, held within the text at both
// ends. In "aéb" byte 3 is offset 2, because é takes two bytes.
glong
CharOffset(const std::string& text, int32 byte)
{
	if (byte <= 0)
		return 0;
	if ((size_t)byte > text.size())
		byte = (int32)text.size();
	return g_utf8_pointer_to_offset(text.c_str(), text.c_str() + byte);
}


// The characters start to end (-1: to the end) as a new string.
gchar*
Slice(const std::string& text, gint start, gint end)
{
	// The end is settled before the start, so that the start can be held to it; a reversed range
	// gives an empty string. For "héllo" from 1 to 3, the pointers are at bytes 1 and 4, and the
	// copy is "él". The caller frees it.
	glong count = CharCount(text);
	if (end < 0 || end > count)
		end = (gint)count;
	if (start < 0)
		start = 0;
	if (start > end)
		start = end;
	const gchar* from = g_utf8_offset_to_pointer(text.c_str(), start);
	const gchar* to = g_utf8_offset_to_pointer(text.c_str(), end);
	return g_strndup(from, to - from);
}


// An object without text gives a new empty string, not null, so the caller can free the result in
// either case.
gchar*
GetText(AtkText* object, gint start, gint end)
{
	const std::string* text = TextOf(object);
	return text != nullptr ? Slice(*text, start, end) : g_strdup("");
}


gint
GetCharacterCount(AtkText* object)
{
	const std::string* text = TextOf(object);
	return text != nullptr ? (gint)CharCount(*text) : 0;
}


gunichar
GetCharacterAtOffset(AtkText* object, gint offset)
{
	const std::string* text = TextOf(object);
	// The offset just past the last character, where a caret may stand, has no character and gives
	// 0 too.
	if (text == nullptr || offset < 0 || offset >= CharCount(*text))
		return 0;
	return g_utf8_get_char(g_utf8_offset_to_pointer(text->c_str(), offset));
}


// -1 when there is no text or no caret in it; otherwise the node's byte position as a character
// offset.
gint
GetCaretOffset(AtkText* object)
{
	const AccessibleNode* node = NodeOf(object);
	if (node == nullptr || !node->info.hasText || node->info.caret < 0)
		return -1;
	return (gint)CharOffset(node->info.text, node->info.caret);
}


// A node has one selection at most, and one whose ends coincide counts as none.
gint
GetNSelections(AtkText* object)
{
	const AccessibleNode* node = NodeOf(object);
	return node != nullptr && node->info.hasText
			&& node->info.selectionEnd > node->info.selectionStart
		? 1
		: 0;
}


gchar*
GetSelection(AtkText* object, gint index, gint* start, gint* end)
{
	*start = *end = 0;
	const AccessibleNode* node = NodeOf(object);
	// GetNSelections also checks that the node has text, so the positions below are meaningful.
	if (node == nullptr || index != 0 || GetNSelections(object) == 0)
		return nullptr;
	*start = (gint)CharOffset(node->info.text, node->info.selectionStart);
	*end = (gint)CharOffset(node->info.text, node->info.selectionEnd);
	return Slice(node->info.text, *start, *end);
}


// The piece of text around offset: a character, a word, or a line (the
// text's lines end at line feeds).
gchar*
GetStringAtOffset(AtkText* object, gint offset, AtkTextGranularity granularity,
	gint* start, gint* end)
{
	*start = *end = 0;
	const std::string* text = TextOf(object);
	if (text == nullptr)
		return g_strdup("");
	// Held to 0 to count, so an offset at or past the end looks at the end of the text.
	gint count = (gint)CharCount(*text);
	if (offset < 0)
		offset = 0;
	if (offset > count)
		offset = count;
	// UTF-8 characters differ in length; decoded into an array, they can be walked backwards and
	// forwards by offset.
	std::vector<gunichar> chars;
	for (const gchar* p = text->c_str(); *p != '\0'; p = g_utf8_next_char(p))
		chars.push_back(g_utf8_get_char(p));
	gint from = offset;
	gint to = offset;
	switch (granularity) {
		case ATK_TEXT_GRANULARITY_CHAR:
			// At the end of the text there is no character left, and the range is empty.
			to = offset < count ? offset + 1 : offset;
			break;
		case ATK_TEXT_GRANULARITY_WORD:
			// A word takes the white space after it along, so that successive words cover the text
			// without gaps. In "one two", offset 1 gives 0 to 4, "one ", and so does offset 3, the
			// space itself; offset 5 gives 4 to 7, "two".
			while (from > 0 && !g_unichar_isspace(chars[from - 1]))
				from--;
			while (to < count && !g_unichar_isspace(chars[to]))
				to++;
			while (to < count && g_unichar_isspace(chars[to]))
				to++;
			break;
		default:
			// Every other granularity is treated as a line. The line feed belongs to the line it
			// ends: in "ab\ncd" offset 2 gives 0 to 3, and offset 3 gives 3 to 5.
			while (from > 0 && chars[from - 1] != '\n')
				from--;
			while (to < count && chars[to] != '\n')
				to++;
			if (to < count)
				to++;
			break;
	}
	*start = from;
	*end = to;
	return Slice(*text, from, to);
}


// The older form of the request, with boundaries instead of granularities. Both word boundaries
// give the same word with its trailing space; whatever is neither character nor word is answered
// with a line.
gchar*
GetTextAtOffset(AtkText* object, gint offset, AtkTextBoundary boundary,
	gint* start, gint* end)
{
	AtkTextGranularity granularity = ATK_TEXT_GRANULARITY_LINE;
	if (boundary == ATK_TEXT_BOUNDARY_CHAR)
		granularity = ATK_TEXT_GRANULARITY_CHAR;
	else if (boundary == ATK_TEXT_BOUNDARY_WORD_START
		|| boundary == ATK_TEXT_BOUNDARY_WORD_END)
		granularity = ATK_TEXT_GRANULARITY_WORD;
	return GetStringAtOffset(object, offset, granularity, start, end);
}


void
TextInit(gpointer iface, gpointer)
{
	AtkTextIface* text = (AtkTextIface*)iface;
	text->get_text = GetText;
	text->get_character_count = GetCharacterCount;
	text->get_character_at_offset = GetCharacterAtOffset;
	text->get_caret_offset = GetCaretOffset;
	text->get_n_selections = GetNSelections;
	text->get_selection = GetSelection;
	text->get_text_at_offset = GetTextAtOffset;
	text->get_string_at_offset = GetStringAtOffset;
}


// AtkEditableText: every change replaces the whole text, in the window.

void
SetTextContents(AtkEditableText* object, const gchar* string)
{
	// A null string clears the text.
	Request(object, kAccessibleSetText, string != nullptr ? string : "");
}


// Builds the new text from the published one and sends it whole. The position is in characters,
// but the length is in bytes, negative for a string that ends at its NUL. Inserting "ll" at 2 in
// "héo" splits at byte 3, sends "héllo" and moves the position to 4.
void
InsertText(
	AtkEditableText* object, const gchar* string, gint length, gint* position)
{
	const std::string* text = TextOf(object);
	if (text == nullptr || string == nullptr || position == nullptr)
		return;
	gint count = (gint)CharCount(*text);
	gint at = std::clamp(*position, 0, count);
	std::string inserted =
		length < 0 ? std::string(string) : std::string(string, length);
	// Cutting at a pointer found by character offset keeps a multi-byte character from being
	// split.
	const gchar* split = g_utf8_offset_to_pointer(text->c_str(), at);
	std::string changed = std::string(text->c_str(), split - text->c_str())
		+ inserted + std::string(split);
	*position = at + (gint)CharCount(inserted);
	Request(object, kAccessibleSetText, changed.c_str());
}


void
DeleteText(AtkEditableText* object, gint start, gint end)
{
	const std::string* text = TextOf(object);
	if (text == nullptr)
		return;
	gint count = (gint)CharCount(*text);
	// The end comes first: std::clamp needs its upper bound to be no less than its lower one, and
	// a raw end may be -1. Deleting 1 to 3 from "héllo" leaves "hlo".
	if (end < 0 || end > count)
		end = count;
	start = std::clamp(start, 0, end);
	const gchar* from = g_utf8_offset_to_pointer(text->c_str(), start);
	const gchar* to = g_utf8_offset_to_pointer(text->c_str(), end);
	std::string changed =
		std::string(text->c_str(), from - text->c_str()) + std::string(to);
	Request(object, kAccessibleSetText, changed.c_str());
}


void
EditableInit(gpointer iface, gpointer)
{
	AtkEditableTextIface* editable = (AtkEditableTextIface*)iface;
	editable->set_text_contents = SetTextContents;
	editable->insert_text = InsertText;
	editable->delete_text = DeleteText;
}


// AtkValue.

void
ValueOf(AtkValue* object, GValue* value, int which)
{
	// Selects by number: 0 is the current value, 1 the minimum, anything else the maximum. Without
	// a value the GValue is left as it came, with no type set.
	const AccessibleNode* node = NodeOf(object);
	if (node == nullptr || !node->info.hasValue)
		return;
	// A GValue needs its type before it can be set.
	g_value_init(value, G_TYPE_DOUBLE);
	g_value_set_double(value,
		which == 0       ? node->info.value
			: which == 1 ? node->info.minimum
						 : node->info.maximum);
}


void
GetValueAndText(AtkValue* object, gdouble* value, gchar** text)
{
	// Either result may be left out by passing null. The text is a copy for the caller to free, or
	// null if the node has none.
	const AccessibleNode* node = NodeOf(object);
	if (value != nullptr)
		*value = node != nullptr ? node->info.value : 0;
	if (text != nullptr)
		*text = node != nullptr && node->info.hasText
			? g_strdup(node->info.text.c_str())
			: nullptr;
}


// No setter is installed: values can be read through ATK, not changed. The lambdas capture nothing
// and so convert to the plain function pointers the interface holds.
void
ValueInit(gpointer iface, gpointer)
{
	AtkValueIface* value = (AtkValueIface*)iface;
	value->get_current_value = [](AtkValue* object, GValue* v) {
		ValueOf(object, v, 0);
	};
	value->get_minimum_value = [](AtkValue* object, GValue* v) {
		ValueOf(object, v, 1);
	};
	value->get_maximum_value = [](AtkValue* object, GValue* v) {
		ValueOf(object, v, 2);
	};
	value->get_value_and_text = GetValueAndText;
}


// One GType per set of interfaces, made when first needed.
GType
TypeFor(uint32 mask)
{
	// Static GTypes stay registered for the life of the process, and registering a name twice
	// fails, so each one is remembered by its mask.
	static std::map<uint32, GType> types;
	auto it = types.find(mask);
	if (it != types.end())
		return it->second;
	// The base type carries the overridden methods of AtkObject; the types below it differ only in
	// their interfaces.
	if (sBaseType == 0) {
		GTypeInfo info = {};
		info.class_size = sizeof(KsAccessibleClass);
		info.class_init = BaseClassInit;
		info.instance_size = sizeof(KsAccessible);
		sBaseType = g_type_register_static(
			sAtk.object_get_type(), "KsAccessible", &info, (GTypeFlags)0);
	}
	GTypeInfo info = {};
	info.class_size = sizeof(KsAccessibleClass);
	info.instance_size = sizeof(KsAccessible);
	char name[32];
	// The mask makes the name unique: 13 becomes "KsAccessible13".
	snprintf(name, sizeof(name), "KsAccessible%u", mask);
	GType type = g_type_register_static(sBaseType, name, &info, (GTypeFlags)0);
	// Not static, as the pointers come from sAtk, which LoadAtk must have filled before.
	struct {
		uint32 bit;
		GType (*iface)();
		GInterfaceInitFunc init;
	} const interfaces[] = {
		{kComponent, sAtk.component_get_type, ComponentInit},
		{kAction, sAtk.action_get_type, ActionInit},
		{kText, sAtk.text_get_type, TextInit},
		{kEditable, sAtk.editable_text_get_type, EditableInit},
		{kValue, sAtk.value_get_type, ValueInit},
		{kWindow, sAtk.window_get_type, nullptr},
	};
	// The interfaces are added right after registration, before an object of the type can exist.
	// kWindow has no init function because this code sets none of its entries; it is there for the
	// window signals sent from a frame.
	for (const auto& i : interfaces) {
		if ((mask & i.bit) == 0)
			continue;
		GInterfaceInfo iface = {i.init, nullptr, nullptr};
		g_type_add_interface_static(type, i.iface(), &iface);
	}
	types[mask] = type;
	return type;
}


// Decides which interfaces a node's object offers. Update compares the resulting type with that of
// the existing object, so a node whose mask changes gets a new object, and clients see the old one
// go.
uint32
MaskFor(const AccessibleNode& node)
{
	uint32 mask = kComponent;
	if (!node.info.actions.empty())
		mask |= kAction;
	if (node.info.hasText)
		mask |= kText;
	if (node.info.role == B_ACCESSIBLE_TEXT
		&& (node.info.states & B_ACCESSIBLE_EDITABLE) != 0)
		mask |= kEditable;
	// A text field that is disabled now may be editable later.
	if (node.info.role == B_ACCESSIBLE_TEXT && node.info.hasText)
		mask |= kEditable;
	if (node.info.hasValue)
		mask |= kValue;
	return mask;
}


// The caller owns the one reference returned: a WindowRecord for frames and nodes, Data for the
// root. The record is only pointed to, so it must not be deleted before the object's window is set
// to null.
AtkObject*
NewObject(uint32 mask, Kind kind, WindowRecord* record, uint64 id)
{
	AtkObject* object = (AtkObject*)g_object_new(TypeFor(mask), nullptr);
	KsAccessible* ks = Ks(object);
	ks->kind = kind;
	ks->window = record;
	ks->id = id;
	object->layer = ATK_LAYER_WINDOW;
	return object;
}


// The object is gone for good: assistive technologies holding it see it
// defunct.
void
Retire(AtkObject* object)
{
	// First, so that a listener asking back during the signal already finds the object defunct.
	// The reference goes last, since the signal still needs the object.
	Ks(object)->window = nullptr;
	sAtk.object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
	g_object_unref(object);
}


// The index is the child's place in the new list of children.
void
EmitChildAdded(AtkObject* parent, gint index, AtkObject* child)
{
	g_signal_emit_by_name(parent, "children-changed::add", index, child);
}


// The index is the place the child had in the old list, before it left.
void
EmitChildRemoved(AtkObject* parent, gint index, AtkObject* child)
{
	g_signal_emit_by_name(parent, "children-changed::remove", index, child);
}


// ATK's setters notify listeners, so they are called only for what differs; otherwise each Update
// would send events for every unchanged node. Fields still null are set even to an empty string,
// after which the comparison holds.
void
SetStrings(AtkObject* object, const std::string& name,
	const std::string& description, AtkRole role)
{
	if (object->name == nullptr || name != object->name)
		sAtk.object_set_name(object, name.c_str());
	if (object->description == nullptr || description != object->description)
		sAtk.object_set_description(object, description.c_str());
	if (object->role != role)
		sAtk.object_set_role(object, role);
}


// A listed window's frame comes to the root, as an object created.
void
Announce(AccessibleBridge::Data* data, WindowRecord* record)
{
	// The record must already be shown, have its tree and be in data->windows, or IndexOf gives
	// -1.
	EmitChildAdded(data->root, data->IndexOf(record), record->frame);
	g_signal_emit_by_name(record->frame, "create");
}


// A listed window's frame leaves the root, as an object destroyed; the
// record is no longer shown.
void
Withdraw(AccessibleBridge::Data* data, WindowRecord* record)
{
	// The index has to be read before the flag is cleared, as IndexOf counts shown windows only.
	// The flag is cleared before the signals, so a listener that asks the root for its children no
	// longer finds the frame.
	gint index = data->IndexOf(record);
	record->shown = false;
	EmitChildRemoved(data->root, index, record->frame);
	g_signal_emit_by_name(record->frame, "destroy");
}


// The focus is back in the active window when an open menu closes.
void
RefocusActive(AccessibleBridge::Data* data, WindowRecord* leaving)
{
	// Only pop-ups, the windows with this role, take the focus without becoming active, as Update
	// treats them; for other windows nothing is announced here.
	if (leaving->tree == nullptr || leaving->tree->role != B_ACCESSIBLE_WINDOW)
		return;
	for (WindowRecord* record : data->windows) {
		if (record == leaving || !record->shown || record->tree == nullptr
			|| !record->tree->active)
			continue;
		// If the active window's focus is on no known node, its frame gets the focus.
		auto it = record->objects.find(record->tree->focus);
		sAtk.focus_tracker_notify(
			it != record->objects.end() ? it->second : record->frame);
		return;
	}
}

} // namespace


// #pragma mark - AccessibleBridge


AccessibleBridge::AccessibleBridge(GtkHost* owner)
	: host(owner),
	  data(new Data)
{
}


AccessibleBridge::~AccessibleBridge()
{
	// The ATK objects stay with the bridge library until the process
	// ends; they only lose their windows.
	for (auto& entry : data->records) {
		// The record is about to be deleted, so each object pointing to it is made defunct first;
		// a late call from ATK then finds a null window.
		WindowRecord* record = entry.second;
		for (auto& object : record->objects)
			Ks(object.second)->window = nullptr;
		if (record->frame != nullptr)
			Ks(record->frame)->window = nullptr;
		delete record;
	}
	// A bridge that never started must not clear the pointers of one that did.
	if (sBridge == this) {
		sBridge = nullptr;
		sData = nullptr;
	}
	delete data;
}


void
AccessibleBridge::FrameDrawn()
{
	// Drawing goes on all the time, but the search is made after the first frame only.
	if (looked)
		return;
	looked = true;
	// After the frame is on the screen, not before.
	g_idle_add(
		[](gpointer self) {
			static_cast<AccessibleBridge*>(self)->LookForBus();
			return G_SOURCE_REMOVE;
		},
		this);
}


// Looks for signs of a bus from the cheapest to the dearest: the environment, a property on the X
// root window, then the file system. The first one found starts the bridge; with none, ATK is not
// loaded at all.
void
AccessibleBridge::LookForBus()
{
	// Only the exact value "1" turns the bridge off.
	const char* off = getenv("NO_AT_BRIDGE");
	if (off != nullptr && strcmp(off, "1") == 0)
		return;
	const char* address = getenv("AT_SPI_BUS_ADDRESS");
	if (address != nullptr && address[0] != '\0') {
		Start();
		return;
	}
	// The bus launcher names its bus on the X root window.
	Display* x = gdk_x11_display_get_xdisplay(host->Display());
	// True means to look the name up without creating it. None says that no client of this X
	// server has ever used it, so there is no property to read either.
	Atom property = XInternAtom(x, "AT_SPI_BUS", True);
	if (property != None) {
		Atom type;
		int format;
		unsigned long items = 0, after;
		unsigned char* value = nullptr;
		// Only the presence of the property matters, as the address itself is not used here; the
		// value is freed at once.
		if (XGetWindowProperty(x, DefaultRootWindow(x), property, 0, 1024,
				False, XA_STRING, &type, &format, &items, &after, &value)
				== Success
			&& value != nullptr) {
			XFree(value);
			if (items > 0) {
				Start();
				return;
			}
		}
	}
	// Else the bus's socket, where the launcher puts it in every session
	// (also without X). A socket left by a launcher that died costs an
	// attempt of atk-bridge, which finds nothing; asking the session bus
	// instead would start GDBus's threads in every process without a bus.
	gchar* folder = g_build_filename(g_get_user_runtime_dir(), "at-spi", NULL);
	// Null when the folder does not exist, which means no socket.
	GDir* dir = g_dir_open(folder, 0, nullptr);
	bool found = false;
	if (dir != nullptr) {
		while (const gchar* name = g_dir_read_name(dir)) {
			if (!g_str_has_prefix(name, "bus"))
				continue;
			gchar* path = g_build_filename(folder, name, NULL);
			struct stat info;
			// Having the right name is not enough: a plain file or a folder does not count.
			found = stat(path, &info) == 0 && S_ISSOCK(info.st_mode);
			g_free(path);
			if (found)
				break;
		}
		g_dir_close(dir);
	}
	g_free(folder);
	if (found)
		Start();
}


void
AccessibleBridge::Start()
{
	// Only one bridge per process may start, since the ATK hooks and sData are global. sBridge
	// stays set when atk-bridge fails below, so there is no second attempt.
	if (active || sBridge != nullptr || !LoadAtk())
		return;
	sBridge = this;
	sData = data;

	// The name of the executable serves as the fallback for the application name GLib has.
	gchar* program = g_file_read_link("/proc/self/exe", nullptr);
	data->appName = program != nullptr ? g_path_get_basename(program)
									   : std::string("application");
	g_free(program);
	if (const gchar* name = g_get_application_name())
		data->appName = name;

	// The root offers no extra interfaces, hence the mask 0, and belongs to no window.
	data->root = NewObject(0, kRoot, nullptr, 0);
	sAtk.object_set_role(data->root, ATK_ROLE_APPLICATION);
	sAtk.object_set_name(data->root, data->appName.c_str());
	// Before the bridge library starts, because that asks ATK for the root object and the
	// toolkit's name through the hooks set here.
	GtkLoaded();

	int failed = sAtk.bridgeInit(nullptr, nullptr);
	if (failed != 0) {
		fprintf(stderr, "accessibility: atk-bridge did not start\n");
		return;
	}
	// Set before the trees are requested: Update drops whatever arrives while the bridge is
	// inactive.
	active = true;
	// Every window publishes its tree now.
	host->RequestAccessibleTrees();
}


void
AccessibleBridge::GtkLoaded()
{
	if (sBridge != this)
		return;
	// The class reference is kept, so the class and the entries written to it stay in place.
	AtkUtilClass* util = (AtkUtilClass*)g_type_class_ref(sAtk.util_get_type());
	// Saved on the first call only, made by Start before the bridge library is initialised. Later
	// calls put these same entries back over whatever has replaced them since.
	if (sAddListener == nullptr) {
		sAddListener = util->add_global_event_listener;
		sRemoveListener = util->remove_global_event_listener;
	}
	util->add_global_event_listener = sAddListener;
	util->remove_global_event_listener = sRemoveListener;
	// Hands out the pointer without a new reference.
	util->get_root = [](void) {
		return sData != nullptr ? sData->root : nullptr;
	};
	util->get_toolkit_name = [](void) { return (const gchar*)"kits"; };
	util->get_toolkit_version = [](void) { return (const gchar*)"1.0"; };
}


// Keeps the root's list of frames in step with the windows on the screen. Repeated calls with the
// same state do nothing, so each change is announced once.
void
AccessibleBridge::WindowShown(GtkHostWindow* window, bool shown)
{
	WindowRecord* record = data->Record(window);
	if (record->shown == shown)
		return;
	// Nobody is listening yet. The flag is remembered, and the first Update after the start
	// announces the window.
	if (!active) {
		record->shown = shown;
		return;
	}
	// Without a tree there is no frame to announce or withdraw; the first Update makes up for it.
	bool listed = record->tree != nullptr;
	// The flag is left to Withdraw, which still needs the old value to find the frame's index.
	if (listed && !shown) {
		Withdraw(data, record);
		sAtk.object_notify_state_change(
			record->frame, ATK_STATE_SHOWING, FALSE);
		RefocusActive(data, record);
		return;
	}
	// Set before Announce, which finds the frame's index only among the shown windows.
	record->shown = shown;
	if (listed && shown) {
		Announce(data, record);
		sAtk.object_notify_state_change(record->frame, ATK_STATE_SHOWING, TRUE);
	}
}


void
AccessibleBridge::WindowGone(GtkHostWindow* window)
{
	auto it = data->records.find(window);
	if (it == data->records.end())
		return;
	WindowRecord* record = it->second;
	// A hidden window was withdrawn when it was hidden, and one without a tree was never listed.
	if (active && record->shown && record->tree != nullptr) {
		Withdraw(data, record);
		RefocusActive(data, record);
	}
	// All objects let go of the record here, ahead of its deletion at the end.
	for (auto& object : record->objects)
		Retire(object.second);
	if (record->frame != nullptr)
		Retire(record->frame);
	data->windows.erase(
		std::remove(data->windows.begin(), data->windows.end(), record),
		data->windows.end());
	data->records.erase(it);
	delete record;
}


// Takes over a window's new tree and tells ATK what changed. The order matters: objects are
// matched to nodes, the record is switched to the new tree, names and parents are set, and only
// then are events sent, for children, states, activation and focus. Objects no longer used are
// retired last.
void
AccessibleBridge::Update(
	GtkHostWindow* window, std::shared_ptr<const AccessibleTree> tree)
{
	if (!active || tree == nullptr)
		return;
	WindowRecord* record = data->Record(window);
	// Holds the previous tree for the comparisons below after the record has let go of it. It is
	// null only on the first call for the window.
	std::shared_ptr<const AccessibleTree> old = record->tree;
	bool first = record->frame == nullptr;
	if (first) {
		record->frame = NewObject(kComponent | kWindow, kFrame, record, 0);
		sAtk.object_set_parent(record->frame, data->root);
		data->windows.push_back(record);
	}

	// The same object for the same node while it keeps its interfaces.
	std::map<uint64, AtkObject*> before = record->objects;
	std::map<uint64, AtkObject*> after;
	for (const AccessibleNode& node : tree->nodes) {
		GType type = TypeFor(MaskFor(node));
		auto it = before.find(node.id);
		// A GObject cannot change its interfaces, so a node that gained or lost one gets a new
		// object under the same id.
		if (it != before.end() && G_OBJECT_TYPE(it->second) == type)
			after[node.id] = it->second;
		else
			after[node.id] = NewObject(MaskFor(node), kNode, record, node.id);
	}
	// Both the objects of vanished nodes and those replaced by a new object. They are only
	// collected here, because the removal events below still refer to them.
	std::vector<AtkObject*> retired;
	for (auto& entry : before) {
		auto it = after.find(entry.first);
		if (it == after.end() || it->second != entry.second)
			retired.push_back(entry.second);
	}
	// Objects, tree and indices change together before any signal is sent: listeners may call
	// straight back into the methods above, which read all three.
	record->objects = after;
	record->tree = tree;
	record->indices.clear();
	for (size_t i = 0; i < tree->nodes.size(); i++)
		record->indices[tree->nodes[i].id] = (int32)i;

	// Names, roles and parents first, so that the events below carry them.
	SetStrings(
		record->frame, tree->title, tree->description, AtkRoleOf(tree->role));
	for (const AccessibleNode& node : tree->nodes) {
		AtkObject* object = after[node.id];
		SetStrings(object, node.info.name, node.info.description,
			AtkRoleOf(node.info.role));
		// The parent is an index into the new tree, and negative for the children of the frame.
		AtkObject* parent = node.parent >= 0
			? after[tree->nodes[node.parent].id]
			: record->frame;
		if (object->accessible_parent != parent)
			sAtk.object_set_parent(object, parent);
	}

	// A new window needs no events for its nodes: they come with its frame, which clients then
	// explore.
	if (first) {
		if (record->shown)
			Announce(data, record);
	} else {
		// The children of the objects that stayed: those that went, then
		// those that came.
		auto childObjects = [](const AccessibleTree& t, int32 parent,
								std::map<uint64, AtkObject*>& objects) {
			std::vector<AtkObject*> list;
			for (size_t i = 0; i < t.nodes.size(); i++) {
				// The parent is given as its index in the tree at hand, -1 for the frame, so the
				// caller has to pass the old index with the old tree and the new one with the new.
				if (t.nodes[i].parent == parent)
					list.push_back(objects[t.nodes[i].id]);
			}
			return list;
		};
		auto diff = [](AtkObject* parent, const std::vector<AtkObject*>& was,
						const std::vector<AtkObject*>& is) {
			if (was == is)
				return;
			// Removals run from the back and additions from the front, so each index is right for
			// a client that applies the events one by one. From A, B, C to A, D: C goes at 2, B at
			// 1, then D comes at 1. Children that merely changed places cause no event.
			for (size_t i = was.size(); i-- > 0;) {
				if (std::find(is.begin(), is.end(), was[i]) == is.end())
					EmitChildRemoved(parent, (gint)i, was[i]);
			}
			for (size_t i = 0; i < is.size(); i++) {
				if (std::find(was.begin(), was.end(), is[i]) == was.end())
					EmitChildAdded(parent, (gint)i, is[i]);
			}
		};
		diff(record->frame, childObjects(*old, -1, before),
			childObjects(*tree, -1, after));
		for (size_t i = 0; i < tree->nodes.size(); i++) {
			const AccessibleNode& node = tree->nodes[i];
			int32 was = old->IndexOf(node.id);
			// A new or replaced object is skipped: its parent's event has already brought it,
			// children and all.
			if (was < 0 || before[node.id] != after[node.id])
				continue;
			diff(after[node.id], childObjects(*old, was, before),
				childObjects(*tree, (int32)i, after));
		}

		// States, texts and values of the nodes that stayed.
		for (const AccessibleNode& node : tree->nodes) {
			int32 was = old->IndexOf(node.id);
			if (was < 0 || before[node.id] != after[node.id])
				continue;
			const AccessibleNode& then = old->nodes[was];
			AtkObject* object = after[node.id];
			// Both sides use the window's present flag, so showing or hiding the window itself is
			// not reported here; WindowShown does that.
			uint32 oldStates = EffectiveStates(record, then);
			uint32 newStates = EffectiveStates(record, node);
			// The bits that differ. Old states of 5 and new ones of 6 give 3: bit 1 went off and
			// bit 2 came on, and the new value tells which.
			uint32 changed = oldStates ^ newStates;
			for (const StateMap& map : kStates) {
				if ((changed & map.bit) != 0)
					sAtk.object_notify_state_change(
						object, map.state, (newStates & map.bit) != 0);
			}
			// SHOWING follows the visible bit but is not in the table, so it needs its own event.
			if ((changed & B_ACCESSIBLE_VISIBLE) != 0)
				sAtk.object_notify_state_change(object, ATK_STATE_SHOWING,
					(newStates & B_ACCESSIBLE_VISIBLE) != 0);
			// The text signals belong to the AtkText interface; an object without it does not have
			// them.
			if (then.info.text != node.info.text
				&& G_TYPE_CHECK_INSTANCE_TYPE(object, sAtk.text_get_type())) {
				// The change is reported as the whole old text removed and the whole new one
				// inserted. From "abc" to "abcd" that is a removal of 3 characters at 0 and an
				// insertion of 4 at 0; an empty side sends nothing.
				gint oldCount = (gint)CharCount(then.info.text);
				gint newCount = (gint)CharCount(node.info.text);
				if (oldCount > 0)
					g_signal_emit_by_name(object, "text-remove", 0, oldCount,
						then.info.text.c_str());
				if (newCount > 0)
					g_signal_emit_by_name(object, "text-insert", 0, newCount,
						node.info.text.c_str());
			}
			// Compared in bytes, announced in characters. A caret that goes away, below 0, is not
			// announced.
			if (node.info.hasText && node.info.caret >= 0
				&& node.info.caret != then.info.caret)
				g_signal_emit_by_name(object, "text-caret-moved",
					(gint)CharOffset(node.info.text, node.info.caret));
			// Tells only that the value changed; listeners fetch it through the AtkValue methods.
			if (node.info.hasValue && node.info.value != then.info.value)
				g_object_notify(G_OBJECT(object), "accessible-value");
		}
	}

	// Activation, then the focus.
	bool wasActive = old != nullptr && old->active;
	if (tree->active != wasActive) {
		sAtk.object_notify_state_change(
			record->frame, ATK_STATE_ACTIVE, tree->active);
		// Signals of AtkWindow, which frames have through kWindow.
		g_signal_emit_by_name(
			record->frame, tree->active ? "activate" : "deactivate");
	}
	// An open menu never becomes the active window, yet its highlighted
	// item has the keyboard.
	bool popUp = tree->role == B_ACCESSIBLE_WINDOW;
	bool hadKeys = old != nullptr && (wasActive || popUp);
	bool hasKeys = tree->active || popUp;
	// A focus counts only while the window has the keyboard. If node 7 is focused in a window that
	// becomes active, the old focus is 0 and the new one 7, so it is announced though the tree's
	// focus did not move. An inactive window announces none.
	uint64 oldFocus = hadKeys ? old->focus : 0;
	uint64 newFocus = hasKeys ? tree->focus : 0;
	if (newFocus != 0 && (newFocus != oldFocus || !hadKeys))
		sAtk.focus_tracker_notify(after[newFocus]);
	else if (newFocus == 0 && tree->active && !wasActive)
		sAtk.focus_tracker_notify(record->frame);

	// Last, since this may free the objects, and the events above still used them.
	for (AtkObject* object : retired)
		Retire(object);
}

} // namespace host
