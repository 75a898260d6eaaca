/*
 * A window's accessible tree: built from its views in the window's thread,
 * published to the host when it changed, and the requests of assistive
 * technologies carried out on the views it names.
 */
#include "interface/AccessibleWindow.h"

#include <stdint.h>

#include <Alert.h>
#include <Message.h>
#include <TextView.h>
#include <View.h>
#include <Window.h>

#include "host/AccessibleTree.h"
#include "host/Host.h"
#include "interface/ViewData.h"
#include "interface/WindowData.h"
#include "interface/WindowPrivate.h"

namespace host {

bool
AccessibleNode::operator==(const AccessibleNode& other) const
{
	const accessible_info& a = info;
	const accessible_info& b = other.info;
	return id == other.id && parent == other.parent
		&& children == other.children && labelledBy == other.labelledBy
		&& labelFor == other.labelFor && a.role == b.role && a.name == b.name
		&& a.description == b.description && a.keyBinding == b.keyBinding
		&& a.states == b.states && a.frame == b.frame && a.hasText == b.hasText
		&& a.text == b.text && a.caret == b.caret
		&& a.selectionStart == b.selectionStart
		&& a.selectionEnd == b.selectionEnd && a.hasValue == b.hasValue
		&& a.value == b.value && a.minimum == b.minimum
		&& a.maximum == b.maximum && a.actions == b.actions && a.uri == b.uri;
}


bool
AccessibleTree::operator==(const AccessibleTree& other) const
{
	return role == other.role && title == other.title
		&& description == other.description && active == other.active
		&& modal == other.modal && focus == other.focus && nodes == other.nodes;
}


int32
AccessibleTree::IndexOf(uint64 id) const
{
	if (id == 0)
		return -1;
	for (size_t i = 0; i < nodes.size(); i++) {
		if (nodes[i].id == id)
			return (int32)i;
	}
	return -1;
}

} // namespace host


namespace BPrivate {

namespace {

// A broken tree (a view that lists itself) must not hang the window.
const int32 kMaxDepth = 64;
const size_t kMaxNodes = 20000;


uint64
IdOf(const BAccessible* accessible)
{
	return (uint64)(uintptr_t)accessible;
}


void
Walk(host::AccessibleTree& tree, BAccessible* accessible, int32 parent,
	int32 depth)
{
	if (accessible == nullptr || depth > kMaxDepth
		|| tree.nodes.size() >= kMaxNodes)
		return;
	int32 index = (int32)tree.nodes.size();
	tree.nodes.emplace_back();
	{
		host::AccessibleNode& node = tree.nodes.back();
		node.id = IdOf(accessible);
		node.parent = parent;
		accessible->GetAccessibleInfo(&node.info);
		node.labelledBy = IdOf(node.info.labelledBy);
		node.info.labelledBy = nullptr;
	}
	if (parent >= 0)
		tree.nodes[parent].children.push_back(index);
	int32 count = accessible->CountAccessibleChildren();
	for (int32 i = 0; i < count; i++)
		Walk(tree, accessible->AccessibleChildAt(i), index, depth + 1);
}


bool
IsField(accessible_role role)
{
	return role == B_ACCESSIBLE_TEXT || role == B_ACCESSIBLE_COMBO_BOX
		|| role == B_ACCESSIBLE_CHECK_BOX || role == B_ACCESSIBLE_PUSH_BUTTON;
}


// A field without a name of its own that follows a label among its
// siblings is named by that label.
void
LinkLabels(host::AccessibleTree& tree)
{
	std::vector<int32> top;
	for (size_t i = 0; i < tree.nodes.size(); i++) {
		if (tree.nodes[i].parent < 0)
			top.push_back((int32)i);
	}
	auto link = [&tree](const std::vector<int32>& siblings) {
		for (size_t k = 1; k < siblings.size(); k++) {
			host::AccessibleNode& field = tree.nodes[siblings[k]];
			if (!IsField(field.info.role) || !field.info.name.empty()
				|| field.labelledBy != 0)
				continue;
			const host::AccessibleNode& label = tree.nodes[siblings[k - 1]];
			if (label.info.role != B_ACCESSIBLE_LABEL
				|| label.info.name.empty())
				continue;
			field.labelledBy = label.id;
		}
	};
	link(top);
	for (const host::AccessibleNode& node : tree.nodes)
		link(node.children);

	// Both ends of every relation, and the name it gives.
	for (host::AccessibleNode& node : tree.nodes) {
		int32 label = tree.IndexOf(node.labelledBy);
		if (label < 0) {
			node.labelledBy = 0;
			continue;
		}
		if (node.info.name.empty())
			node.info.name = tree.nodes[label].info.name;
		tree.nodes[label].labelFor.push_back(node.id);
	}
}


// The live node of that id, or NULL.
BAccessible*
Find(BAccessible* accessible, uint64 id, int32 depth)
{
	if (accessible == nullptr || depth > kMaxDepth)
		return nullptr;
	if (IdOf(accessible) == id)
		return accessible;
	int32 count = accessible->CountAccessibleChildren();
	for (int32 i = 0; i < count; i++) {
		if (BAccessible* found =
				Find(accessible->AccessibleChildAt(i), id, depth + 1))
			return found;
	}
	return nullptr;
}

} // namespace


std::shared_ptr<host::AccessibleTree>
AccessibleWindow::Build(BWindow* window)
{
	auto tree = std::make_shared<host::AccessibleTree>();
	auto* data = WindowAccess::DataOf(window);
	if (BAlert* alert = dynamic_cast<BAlert*>(window)) {
		tree->role = B_ACCESSIBLE_ALERT;
		if (alert->TextView() != nullptr)
			tree->description = alert->TextView()->Text();
	} else if (data->popUp)
		tree->role = B_ACCESSIBLE_WINDOW;
	else if (window->IsModal())
		tree->role = B_ACCESSIBLE_DIALOG;
	else
		tree->role = B_ACCESSIBLE_FRAME;
	tree->title = window->Title() != nullptr ? window->Title() : "";
	tree->active = window->IsActive();
	tree->modal = window->IsModal();

	BView* top = WindowAccess::TopView(window);
	Walk(*tree, top, -1, 0);
	// The top view is the window itself.
	if (!tree->nodes.empty()) {
		tree->nodes.erase(tree->nodes.begin());
		for (host::AccessibleNode& node : tree->nodes) {
			node.parent--;
			for (int32& child : node.children)
				child--;
		}
	}
	LinkLabels(*tree);
	// A pop-up that holds a tip is the tip; one that holds a menu is named
	// after it.
	if (tree->role == B_ACCESSIBLE_WINDOW && !tree->nodes.empty()) {
		const accessible_info& first = tree->nodes[0].info;
		if (first.role == B_ACCESSIBLE_TOOL_TIP) {
			tree->role = B_ACCESSIBLE_TOOL_TIP;
			tree->title = first.name;
		} else if (first.role == B_ACCESSIBLE_MENU)
			tree->title = first.name;
	}

	// The focus is on the nearest node: a field's inner text view is part
	// of the field.
	for (BView* view = window->CurrentFocus(); view != nullptr;
		 view = view->Parent()) {
		if (tree->IndexOf(IdOf(view)) >= 0) {
			tree->focus = IdOf(view);
			break;
		}
	}
	// Else what says it has it: the highlighted item of an open menu.
	for (size_t i = 0; i < tree->nodes.size() && tree->focus == 0; i++) {
		if ((tree->nodes[i].info.states & B_ACCESSIBLE_FOCUSED) != 0)
			tree->focus = tree->nodes[i].id;
	}
	return tree;
}


void
AccessibleWindow::Publish(BWindow* window)
{
	auto* data = WindowAccess::DataOf(window);
	if (data->offscreen || data->hostWindow == nullptr)
		return;
	if (!host::Host::Get()->AccessibilityActive()) {
		data->accessibleTree.reset();
		return;
	}
	std::shared_ptr<host::AccessibleTree> tree = Build(window);
	if (data->accessibleTree != nullptr && *data->accessibleTree == *tree)
		return;
	data->accessibleTree = tree;
	data->hostWindow->SetAccessibleTree(tree);
}


void
AccessibleWindow::Handle(BWindow* window, BMessage* message)
{
	auto* data = WindowAccess::DataOf(window);
	int64 id = 0;
	if (message->FindInt64("id", &id) != B_OK) {
		// Publish again, in full, after this message.
		data->accessibleTree.reset();
		return;
	}
	int32 action = 0;
	if (message->FindInt32("action", &action) != B_OK)
		return;
	// Only a node that is in the window now: an old request for a view
	// that is gone finds nothing.
	BAccessible* target = Find(WindowAccess::TopView(window), (uint64)id, 0);
	if (target == nullptr || target == WindowAccess::TopView(window))
		return;
	if (action >= 0) {
		target->DoAccessibleAction(action);
	} else if (action == host::kAccessibleSetText) {
		const char* text = "";
		message->FindString("text", &text);
		target->SetAccessibleText(text);
	} else if (action == host::kAccessibleFocus) {
		BView* view = dynamic_cast<BView*>(target);
		if (view != nullptr && !view->IsHidden())
			view->MakeFocus(true);
	}
}

} // namespace BPrivate
