/*
 * AccessibleTree: what a window publishes of itself for assistive
 * technologies, a copy the host reads without the window. The window
 * thread builds it from its views (BAccessible) and hands it to its host
 * window whenever it changed; the host answers assistive technologies from
 * the last copy and posts their actions back to the window as
 * kMsgHostAccessible messages.
 */
#ifndef HOST_ACCESSIBLE_TREE_H
#define HOST_ACCESSIBLE_TREE_H

#include <string>
#include <vector>

#include <Accessible.h>
#include <Rect.h>
#include <SupportDefs.h>

namespace host {

struct AccessibleNode {
	// Stable while the view (or menu item) lives.
	uint64 id = 0;
	// Indices into AccessibleTree::nodes; parent -1 for the window's own
	// children.
	int32 parent = -1;
	std::vector<int32> children;
	// 0 when it names itself.
	uint64 labelledBy = 0;
	std::vector<uint64> labelFor;
	accessible_info info;

	bool operator==(const AccessibleNode& other) const;
};


struct AccessibleTree {
	accessible_role role = B_ACCESSIBLE_FRAME;
	std::string title;
	std::string description;
	bool active = false;
	bool modal = false;
	// The node with the keyboard focus, 0 for none.
	uint64 focus = 0;
	// Nodes in depth-first order; the window's own children have parent -1.
	std::vector<AccessibleNode> nodes;

	bool operator==(const AccessibleTree& other) const;

	// The index of the node, -1 when it is not in the tree.
	int32 IndexOf(uint64 id) const;
};

} // namespace host

#endif // HOST_ACCESSIBLE_TREE_H
