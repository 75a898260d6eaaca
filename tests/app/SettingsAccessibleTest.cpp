/*
 * The settings window as an assistive technology meets it: the accessible
 * tree the window publishes to the headless host, and actions and text
 * sent back through the host as an assistive technology sends them.
 */
#include "SettingsWindowTestSupport.h"

#include <Accessible.h>
#include <StringView.h>

#include <set>

#include "host/AccessibleTree.h"

namespace formtest {
namespace {

// The fixture switches the host's accessibility on around each test. A test finds a control in the
// published tree by role and name, acts on it through Perform by node id, then checks two sides:
// the window's own state through the base class (Value, Text, Selected, Enabled), and the tree
// again through TreeShows, which polls. Node pointers point into a tree, so the shared pointer to
// that tree has to be held for as long as a node is used.
class SettingsAccessibleTest : public FormTest {
protected:
	virtual void
	SetUp() override
	{
		// The base is set up first because it provides Host(). The tests call Start() later, so
		// accessibility is already active by then.
		FormTest::SetUp();
		Host()->SetAccessibilityActive(true);
	}

	virtual void
	TearDown() override
	{
		FormTest::TearDown();
		// The switch belongs to the host, which is still in use after the base has torn down;
		// leaving it on would carry over into the next test.
		Host()->SetAccessibilityActive(false);
	}

	// Settles the host before taking the tree, so that changes still under way are in it. A failed
	// settle is recorded but does not stop the test, and the tree is fetched all the same.
	std::shared_ptr<const host::AccessibleTree>
	Tree()
	{
		EXPECT_TRUE(Host()->Settle());
		return Host()->AccessibleTreeOf(info.id);
	}

	// The first node of that role and name in the last published tree.
	static const host::AccessibleNode*
	NodeOf(const host::AccessibleTree& tree, accessible_role role,
		const std::string& name)
	{
		// Names need not be unique: with three "Clear" buttons only the first could be found here.
		// The result points into tree.nodes and is nullptr when nothing matches.
		for (const host::AccessibleNode& node : tree.nodes) {
			if (node.info.role == role && node.info.name == name)
				return &node;
		}
		return nullptr;
	}

	// Waits until the published tree satisfies what.
	bool
	TreeShows(const std::function<bool(const host::AccessibleTree&)>& what)
	{
		// Each attempt fetches the tree afresh, as a tree already held does not change. A window
		// without a tree counts as not yet satisfying the condition.
		return kstest::WaitFor([&] {
			auto tree = Host()->AccessibleTreeOf(info.id);
			return tree != nullptr && what(*tree);
		});
	}

	bool
	Checked(const char* label)
	{
		// The wait is for the check box to appear, not for its state. The && keeps the second
		// lookup from running, and its result from being dereferenced, when the box was not found.
		// The temporary tree of that lookup lives until the end of the return statement, long
		// enough to read the states.
		return TreeShows([&](const host::AccessibleTree& tree) {
			return NodeOf(tree, B_ACCESSIBLE_CHECK_BOX, label) != nullptr;
		})
			&& (NodeOf(*Host()->AccessibleTreeOf(info.id),
					B_ACCESSIBLE_CHECK_BOX, label)
					   ->info.states
				   & B_ACCESSIBLE_CHECKED)
			!= 0;
	}

	// Action 0 is the click in these tests; text matters for kAccessibleSetText. The ASSERTs
	// return from this helper alone: a missing control marks the test as failed, but the test goes
	// on after the call.
	void
	Perform(accessible_role role, const char* name, int32 action,
		const char* text = nullptr)
	{
		auto tree = Tree();
		ASSERT_NE(tree, nullptr);
		const host::AccessibleNode* node = NodeOf(*tree, role, name);
		ASSERT_NE(node, nullptr) << name;
		Host()->PerformAccessible(info.id, node->id, action, text);
		// Settling here lets the caller check the window's state right after the call without a
		// wait of its own.
		EXPECT_TRUE(Host()->Settle());
	}
};


TEST_F(SettingsAccessibleTest, EveryControlHasItsRoleNameAndHelp)
{
	Start();
	auto tree = Tree();
	ASSERT_NE(tree, nullptr);
	EXPECT_EQ(tree->role, B_ACCESSIBLE_FRAME);
	EXPECT_EQ(tree->title, "Kestrane Settings");
	EXPECT_TRUE(tree->active);

	struct Expected {
		accessible_role role;
		const char* name;
		// A null description means that it is not compared, not that the control must have none.
		const char* description;
	} controls[] = {
		{B_ACCESSIBLE_TEXT, "Image path", "Image file for deskbar replicant."},
		{B_ACCESSIBLE_TEXT, "Activation delay (10th/sec)",
			"Delay for deskbar activation."},
		{B_ACCESSIBLE_TEXT, "Hotkey", nullptr},
		{B_ACCESSIBLE_CHECK_BOX, "Activate on title only", nullptr},
		{B_ACCESSIBLE_CHECK_BOX, "Always on top",
			"Keep the deskbar always on top."},
		{B_ACCESSIBLE_CHECK_BOX, "Pointer to deskbar", nullptr},
		{B_ACCESSIBLE_CHECK_BOX, "Activate on corner only", nullptr},
		{B_ACCESSIBLE_CHECK_BOX, "Auto back", nullptr},
		{B_ACCESSIBLE_CHECK_BOX, "Activate menu key", nullptr},
		{B_ACCESSIBLE_COMBO_BOX, "Switch",
			"Select desired switch mode for workspaces."},
		{B_ACCESSIBLE_TEXT, "Tip or switch delay (10th/sec)", nullptr},
		{B_ACCESSIBLE_TEXT, "Row size", nullptr},
		{B_ACCESSIBLE_COMBO_BOX, "First", nullptr},
		{B_ACCESSIBLE_COMBO_BOX, "Second", nullptr},
		{B_ACCESSIBLE_COMBO_BOX, "Third", nullptr},
		{B_ACCESSIBLE_TEXT, "Next", nullptr},
		{B_ACCESSIBLE_TEXT, "Previous", nullptr},
		{B_ACCESSIBLE_COMBO_BOX, "Workspace", "Workspace number."},
		{B_ACCESSIBLE_TEXT, "Name", "Workspace assigned name."},
		{B_ACCESSIBLE_PUSH_BUTTON, "Select", nullptr},
		{B_ACCESSIBLE_PUSH_BUTTON, "Install",
			"Install replicant in the Deskbar window."},
		{B_ACCESSIBLE_PUSH_BUTTON, "Default", nullptr},
		{B_ACCESSIBLE_PUSH_BUTTON, "Revert", nullptr},
		{B_ACCESSIBLE_PUSH_BUTTON, "Save",
			"Save all changes and update replicant."},
		{B_ACCESSIBLE_MENU, "Project", nullptr},
		{B_ACCESSIBLE_MENU, "Help", nullptr},
		{B_ACCESSIBLE_MENU_BAR, "", nullptr},
	};
	// The lookup has to be an ASSERT since the node is dereferenced next. The menu bar is found by
	// its empty name, which NodeOf compares like any other.
	for (const Expected& e : controls) {
		const host::AccessibleNode* node = NodeOf(*tree, e.role, e.name);
		ASSERT_NE(node, nullptr) << e.name;
		EXPECT_NE(node->info.states & B_ACCESSIBLE_VISIBLE, 0u) << e.name;
		if (e.description != nullptr) {
			EXPECT_EQ(node->info.description, e.description) << e.name;
		}
	}
	// The "Clear" buttons share one name, so the table above could not tell one from three; they
	// are counted instead.
	int32 clears = 0;
	for (const host::AccessibleNode& node : tree->nodes) {
		if (node.info.role == B_ACCESSIBLE_PUSH_BUTTON
			&& node.info.name == "Clear")
			clears++;
	}
	EXPECT_EQ(clears, 3);

	// Switch mode "Never": its two fields are insensitive, and what the
	// pop-up shows is its text.
	for (const char* name : {"Tip or switch delay (10th/sec)", "Row size"}) {
		// No null check is needed here: the loop over the table has already asserted that both
		// fields exist under this role and name.
		const host::AccessibleNode* node =
			NodeOf(*tree, B_ACCESSIBLE_TEXT, name);
		EXPECT_EQ(node->info.states & B_ACCESSIBLE_ENABLED, 0u) << name;
		EXPECT_EQ(node->info.states & B_ACCESSIBLE_EDITABLE, 0u) << name;
	}
	// The "Name" field is the counterpart: it shows that the editable state is really published
	// for a field that is enabled.
	EXPECT_NE(NodeOf(*tree, B_ACCESSIBLE_TEXT, "Name")->info.states
			& B_ACCESSIBLE_EDITABLE,
		0u);
	EXPECT_EQ(
		NodeOf(*tree, B_ACCESSIBLE_COMBO_BOX, "Switch")->info.text, "Never");
	const host::AccessibleNode* rowSize =
		NodeOf(*tree, B_ACCESSIBLE_TEXT, "Row size");
	EXPECT_EQ(rowSize->info.text, "4");
	// A numeric field publishes its number and range beside its text: the text "4" comes with the
	// value 4 between 1 and 32.
	EXPECT_TRUE(rowSize->info.hasValue);
	EXPECT_EQ(rowSize->info.value, 4);
	EXPECT_EQ(rowSize->info.minimum, 1);
	EXPECT_EQ(rowSize->info.maximum, 32);

	// The menus hold their items with the shortcuts.
	const host::AccessibleNode* quit =
		NodeOf(*tree, B_ACCESSIBLE_MENU_ITEM, "Quit");
	ASSERT_NE(quit, nullptr);
	EXPECT_EQ(quit->info.keyBinding, "<Alt>q");
	// parent is an index into tree->nodes, unlike focus and labelledBy, which hold node ids.
	EXPECT_EQ(tree->nodes[quit->parent].info.name, "Project");
	EXPECT_EQ(
		NodeOf(*tree, B_ACCESSIBLE_MENU_ITEM, "Documentation")->info.keyBinding,
		"<Alt>h");
}


TEST_F(SettingsAccessibleTest, ClickActionTogglesAndThePairsFollow)
{
	Start();
	Perform(B_ACCESSIBLE_CHECK_BOX, "Activate on title only", 0);
	EXPECT_TRUE(Value("Activate on title only"));
	EXPECT_TRUE(Checked("Activate on title only"));
	// The two "only" options exclude each other: ticking the corner one must untick the title one,
	// first in the window and then in the tree.
	Perform(B_ACCESSIBLE_CHECK_BOX, "Activate on corner only", 0);
	EXPECT_TRUE(Value("Activate on corner only"));
	EXPECT_FALSE(Value("Activate on title only"));
	EXPECT_TRUE(TreeShows([&](const host::AccessibleTree& tree) {
		return (NodeOf(tree, B_ACCESSIBLE_CHECK_BOX, "Activate on title only")
					   ->info.states
				   & B_ACCESSIBLE_CHECKED)
			== 0;
	}));
	// A second click unticks the option again, so both of the pair can be off.
	Perform(B_ACCESSIBLE_CHECK_BOX, "Activate on corner only", 0);
	EXPECT_FALSE(Value("Activate on corner only"));

	// A pop-up's item chosen through its menu: the form's rule for
	// "Switch" enables the delay field.
	auto tree = Tree();
	const host::AccessibleNode* automatic = nullptr;
	// The item is looked up by name alone, without opening the pop-up first, so its menu must be
	// in the tree while closed. The loop runs on after a match, so the last node of that name is
	// used.
	for (const host::AccessibleNode& node : tree->nodes) {
		if (node.info.name == "Automatic")
			automatic = &node;
	}
	ASSERT_NE(automatic, nullptr);
	Host()->PerformAccessible(info.id, automatic->id, 0);
	EXPECT_TRUE(Host()->Settle());
	// "Automatic" is the item at index 1; the field started out disabled under "Never".
	EXPECT_EQ(Selected("Switch"), 1);
	EXPECT_TRUE(Enabled("Tip or switch delay (10th/sec)"));
}


TEST_F(SettingsAccessibleTest, TextSetThroughTheHostIsSaved)
{
	Start();
	Perform(B_ACCESSIBLE_TEXT, "Image path", host::kAccessibleSetText,
		"/boot/home/spoken.png");
	EXPECT_EQ(Text("Image path"), "/boot/home/spoken.png");
	// A disabled field refuses.
	Perform(B_ACCESSIBLE_TEXT, "Row size", host::kAccessibleSetText, "9");
	EXPECT_EQ(Text("Row size"), "4");
	Perform(B_ACCESSIBLE_PUSH_BUTTON, "Save", 0);
	// The outcome of Save is the file, so the test waits for it to exist before reading it back.
	ASSERT_TRUE(kstest::WaitFor(
		[&] { return std::filesystem::exists(SettingsPath()); }));
	BMessage stored = StoredSettings();
	// FindString hands out a pointer into the message, so it is valid only while stored exists.
	const char* image = nullptr;
	ASSERT_EQ(stored.FindString("ks_image", &image), B_OK);
	EXPECT_STREQ(image, "/boot/home/spoken.png");
}


TEST_F(SettingsAccessibleTest, FocusFollowsTheKeyboard)
{
	Start();
	// The focus is moved by the host's focus action here, without a key press. The tree must say
	// so twice: by its focus id and by the node's focused state.
	Perform(B_ACCESSIBLE_TEXT, "Name", host::kAccessibleFocus);
	EXPECT_TRUE(TreeShows([&](const host::AccessibleTree& tree) {
		const host::AccessibleNode* name =
			NodeOf(tree, B_ACCESSIBLE_TEXT, "Name");
		return name != nullptr && tree.focus == name->id
			&& (name->info.states & B_ACCESSIBLE_FOCUSED) != 0;
	}));
}


// Keyboard alone: Tab and Shift+Tab each reach every control of the form,
// the hot key fields included, and the focus is what the tree says.
TEST_F(SettingsAccessibleTest, TabAndShiftTabReachEveryControl)
{
	const int32 kTab = 0x26;
	Start();
	// These are 23 names. "Clear" stands for three buttons, so a round has 22 + 3 = 25 stops.
	const std::set<std::string> expected = {"Image path", "Select",
		"Activation delay (10th/sec)", "Hotkey", "Clear",
		"Activate on title only", "Always on top", "Pointer to deskbar",
		"Activate on corner only", "Auto back", "Activate menu key", "Switch",
		"First", "Second", "Third", "Next", "Previous", "Workspace", "Name",
		"Install", "Default", "Revert", "Save"};
	// The second round goes backwards from wherever the first one ended; the names and the count
	// start anew for it.
	for (uint32 modifiers : {0u, (uint32)B_SHIFT_KEY}) {
		std::set<std::string> reached;
		int32 clears = 0;
		uint64 last = 0;
		// Two disabled fields are skipped: 25 stops make the round.
		for (int32 i = 0; i < 25; i++) {
			Host()->PressKey(kTab, modifiers);
			// Tree() settles after the key press, so the focus read next is the result of this
			// press and not of the one before.
			auto tree = Tree();
			ASSERT_NE(tree, nullptr);
			int32 index = tree->IndexOf(tree->focus);
			ASSERT_GE(index, 0) << "no focus after " << i << " tabs";
			// Since last starts at 0, the first press must already give a non-zero focus id; after
			// that, each stop must differ from the one before.
			ASSERT_NE(tree->focus, last) << "the focus stayed";
			last = tree->focus;
			const accessible_info& focused = tree->nodes[index].info;
			EXPECT_NE(focused.states & B_ACCESSIBLE_FOCUSED, 0u);
			reached.insert(focused.name);
			if (focused.name == "Clear")
				clears++;
		}
		// Equal sets rule out both a missed control and an unexpected one. With 25 presses, 22
		// other names and three stops on "Clear", no press is left over for a second visit to any
		// name.
		EXPECT_EQ(reached, expected) << "modifiers " << modifiers;
		EXPECT_EQ(clears, 3);
	}
}


// F10 opens the first menu of the menu bar; the open menu shows its items
// with the highlighted one focused, and Escape closes it.
TEST_F(SettingsAccessibleTest, F10OpensTheMenuForTheKeyboard)
{
	const int32 kF10 = 0x0b;
	const int32 kDown = 0x61;
	const int32 kEscape = 0x01;
	Start();
	Host()->PressKey(kF10);
	// An open menu is a window of its own, so it is sought among the host's shown pop-ups, by a
	// first node with the menu role. The return type is spelled out because the lambda returns
	// both a shared pointer and nullptr.
	auto openMenu = [&]() -> std::shared_ptr<const host::AccessibleTree> {
		for (const auto& candidate : Host()->Windows()) {
			if (!candidate.popUp || !candidate.shown)
				continue;
			auto tree = Host()->AccessibleTreeOf(candidate.id);
			if (tree != nullptr && !tree->nodes.empty()
				&& tree->nodes[0].info.role == B_ACCESSIBLE_MENU)
				return tree;
		}
		return nullptr;
	};
	ASSERT_TRUE(kstest::WaitFor([&] {
		auto tree = openMenu();
		return tree != nullptr
			&& NodeOf(*tree, B_ACCESSIBLE_MENU_ITEM, "Save…") != nullptr;
	})) << "no open menu";
	// The title is a node of the settings window, not of the menu's pop-up. A missing title
	// satisfies neither true nor false, so the wait then runs out.
	auto titleSelected = [&](bool selected) {
		return TreeShows([&](const host::AccessibleTree& tree) {
			const host::AccessibleNode* title =
				NodeOf(tree, B_ACCESSIBLE_MENU, "Project");
			return title != nullptr
				&& ((title->info.states & B_ACCESSIBLE_SELECTED) != 0)
				== selected;
		});
	};
	EXPECT_TRUE(titleSelected(true)) << "the open menu's title not selected";
	Host()->PressKey(kDown);
	EXPECT_TRUE(Host()->Settle());
	EXPECT_TRUE(kstest::WaitFor([&] {
		auto tree = openMenu();
		// The index is -1 without an open menu, and negative as well while the focus is on no node
		// of it, so nodes is not indexed too early.
		int32 index = tree != nullptr ? tree->IndexOf(tree->focus) : -1;
		return index >= 0
			&& tree->nodes[index].info.role == B_ACCESSIBLE_MENU_ITEM
			&& (tree->nodes[index].info.states & B_ACCESSIBLE_SELECTED) != 0;
	})) << "no highlighted item";
	Host()->PressKey(kEscape);
	EXPECT_TRUE(kstest::WaitFor([&] { return openMenu() == nullptr; }))
		<< "the menu stayed open";
	// The bar ends its tracking after the menu window has gone: until no
	// title is highlighted, it would ignore a request to open. Not only the
	// first title: a pointer over the bar moves the tracking to another
	// title, whose menu the Escape then closes.
	EXPECT_TRUE(titleSelected(false)) << "the menu bar stayed in its menu";
	EXPECT_TRUE(TreeShows([&](const host::AccessibleTree& tree) {
		for (const host::AccessibleNode& node : tree.nodes) {
			if (node.info.role == B_ACCESSIBLE_MENU
				&& (node.info.states & B_ACCESSIBLE_SELECTED) != 0)
				return false;
		}
		return true;
	})) << "the menu bar stayed in a menu";

	// The menu's "click" opens it too.
	Perform(B_ACCESSIBLE_MENU, "Help", 0);
	// Waiting for "Documentation" makes sure that it is the Help menu that opened, not just any
	// menu.
	EXPECT_TRUE(kstest::WaitFor([&] {
		auto tree = openMenu();
		return tree != nullptr
			&& NodeOf(*tree, B_ACCESSIBLE_MENU_ITEM, "Documentation")
			!= nullptr;
	})) << "the Help menu did not open";
	Host()->PressKey(kEscape);
	EXPECT_TRUE(kstest::WaitFor([&] { return openMenu() == nullptr; }))
		<< "the menu stayed open";
}


// A field without a label of its own after a label is named by it.
TEST_F(SettingsAccessibleTest, LabelBeforeAFieldNamesIt)
{
	Start();
	BStringView* label = nullptr;
	// The window runs its own thread, so its view tree may only be changed with the window locked.
	ASSERT_TRUE(window->Lock());
	BView* row = new BView(BRect(0, 0, 300, 30), "row", 0, 0);
	label = new BStringView(BRect(0, 0, 80, 20), "label", "Nickname");
	row->AddChild(label);
	// The field has no label, so the name "Nickname" can only come from the string view added
	// before it.
	row->AddChild(
		new BTextControl(BRect(90, 0, 290, 20), "field", NULL, "", NULL));
	window->ChildAt(0)->AddChild(row);
	window->Unlock();
	// The relation must hold in both directions: the field names its label by id, and the label
	// lists exactly this field.
	EXPECT_TRUE(TreeShows([&](const host::AccessibleTree& tree) {
		const host::AccessibleNode* field =
			NodeOf(tree, B_ACCESSIBLE_TEXT, "Nickname");
		const host::AccessibleNode* named =
			NodeOf(tree, B_ACCESSIBLE_LABEL, "Nickname");
		return field != nullptr && named != nullptr
			&& field->labelledBy == named->id && named->labelFor.size() == 1
			&& named->labelFor[0] == field->id;
	}));
	ASSERT_TRUE(window->Lock());
	// A view has to be detached from its parent before it is deleted; deleting the row also
	// deletes the label and the field in it.
	row->RemoveSelf();
	delete row;
	window->Unlock();
}

} // namespace
} // namespace formtest


// The pointer exists so that its initialiser registers the environment before main runs the tests.
// GoogleTest takes ownership and deletes the environment.
static ::testing::Environment* const kDesktop =
	::testing::AddGlobalTestEnvironment(new formtest::DesktopEnvironment);
