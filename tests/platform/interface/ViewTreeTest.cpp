/*
 * The view tree and window geometry: hook order, parents, resizing modes,
 * coordinate conversions, size limits and the resize hooks.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <View.h>
#include <Window.h>

#include "ScreenTestSupport.h"
#include "TestSupport.h"

using namespace screentest;

namespace {

// Builds small view trees and windows on a headless host and checks what their hooks, frames and
// conversions report. HookView writes a line to one shared list for each attach, detach and
// delete, and TakeOrder empties that list, so a test takes it once before the step under test and
// again after it. Hooks may run in a window's own thread, which is why the list has a lock. Where
// the host carries the outcome, a test settles it or polls before comparing.
std::mutex gOrderLock;
std::vector<std::string> gOrder;


void
Note(const std::string& what)
{
	std::lock_guard<std::mutex> guard(gOrderLock);
	gOrder.push_back(what);
}


// Swapping under the lock leaves the shared list empty, so each call returns only what was noted
// since the call before.
std::vector<std::string>
TakeOrder()
{
	std::lock_guard<std::mutex> guard(gOrderLock);
	std::vector<std::string> result;
	result.swap(gOrder);
	return result;
}


// Passes B_FRAME_EVENTS to BView in every case, because FrameResized is delivered only to views
// that ask for it.
class HookView : public BView {
public:
	HookView(const char* name, BRect frame = BRect(0, 0, 9, 9),
		uint32 mode = B_FOLLOW_NONE)
		: BView(frame, name, mode, B_FRAME_EVENTS)
	{
	}

	// Name() still works here, since the BView part is destroyed after this body has run.
	virtual ~HookView() override { Note(std::string("delete ") + Name()); }

	virtual void
	AttachedToWindow() override
	{
		Note(std::string("attached ") + Name());
	}

	virtual void
	AllAttached() override
	{
		Note(std::string("all attached ") + Name());
	}

	virtual void
	DetachedFromWindow() override
	{
		Note(std::string("detached ") + Name());
	}

	virtual void
	AllDetached() override
	{
		Note(std::string("all detached ") + Name());
	}

	virtual void
	FrameResized(float width, float height) override
	{
		resized++;
		lastWidth = width;
		lastHeight = height;
	}

	// Atomic because the test thread polls it while the window's thread counts up.
	std::atomic<int> resized{0};
	float lastWidth = 0;
	float lastHeight = 0;
};


// Keeps each reported size as a point, width in x and height in y, in the order the reports came.
class ResizeWindow : public BWindow {
public:
	ResizeWindow(BRect frame, const char* title)
		: BWindow(frame, title, B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0)
	{
	}

	virtual void
	FrameResized(float width, float height) override
	{
		std::lock_guard<std::mutex> guard(lock);
		sizes.push_back(BPoint(width, height));
	}

	// Returns a copy made under the lock, so the caller can look through it while the window's
	// thread goes on adding.
	std::vector<BPoint>
	Sizes()
	{
		std::lock_guard<std::mutex> guard(lock);
		return sizes;
	}

	std::mutex lock;
	std::vector<BPoint> sizes;
};

} // namespace


TEST(ViewTreeTest, AttachAndDetachHooksRunInTheKitsOrder)
{
	// a holds b and c; b holds d.
	HookView* a = new HookView("a");
	HookView* b = new HookView("b");
	b->AddChild(new HookView("d"));
	a->AddChild(b);
	a->AddChild(new HookView("c"));
	// Drops whatever building the tree has noted, so that the next list starts with the attaching.
	TakeOrder();

	// The whole tree enters the window through one AddChild, so a single call has to bring the
	// hooks of all four views.
	ShownWindow shown(BRect(100, 100, 199, 199),
		[&](BWindow* window) { window->AddChild(a); });
	std::vector<std::string> attach = TakeOrder();
	// AttachedToWindow goes parent first, a b d c, while AllAttached goes children first, d b c a.
	// A view can thus rely on its children being attached by the time AllAttached runs.
	const std::vector<std::string> expectedAttach = {"attached a", "attached b",
		"attached d", "attached c", "all attached d", "all attached b",
		"all attached c", "all attached a"};
	EXPECT_EQ(attach, expectedAttach);

	shown.Locked([&] {
		// A view added to the window has no parent; its children do.
		EXPECT_EQ(a->Parent(), nullptr);
		EXPECT_EQ(b->Parent(), a);
		EXPECT_EQ(a->Window(), shown.window);
		// Only views added directly to the window count, so four views in the tree still give 1.
		EXPECT_EQ(shown.window->CountChildren(), 1);
		EXPECT_EQ(shown.window->ChildAt(0), a);
		// The search by name goes down the levels: d lies two below a.
		EXPECT_EQ(shown.window->FindView("d"), b->ChildAt(0));
		// Takes the tree out in one piece: b loses its window too but stays a child of a. The
		// window no longer owns a, so the test deletes it below.
		EXPECT_TRUE(a->RemoveSelf());
		EXPECT_EQ(a->Window(), nullptr);
		EXPECT_EQ(b->Window(), nullptr);
	});
	std::vector<std::string> detach = TakeOrder();
	const std::vector<std::string> expectedDetach = {"detached a", "detached b",
		"detached d", "detached c", "all detached d", "all detached b",
		"all detached c", "all detached a"};
	EXPECT_EQ(detach, expectedDetach);

	// A view deletes its children.
	delete a;
	std::vector<std::string> deleted = TakeOrder();
	// One note each for a, b, c and d. Only the number is checked, not the order.
	EXPECT_EQ(deleted.size(), 4u);
}


TEST(ViewTreeTest, QuitDetachesAndDeletesTheViews)
{
	ShownWindow shown(BRect(100, 100, 199, 199),
		[&](BWindow* window) { window->AddChild(new HookView("only")); });
	TakeOrder();
	// From another thread Quit returns once the window is gone.
	std::thread quitter([&] {
		// Quit has to be called with the window locked by the calling thread.
		ASSERT_TRUE(shown.window->Lock());
		shown.window->Quit();
	});
	quitter.join();
	// The window has been deleted by now, so the old pointer must not be used again.
	shown.window = nullptr;
	// The view leaves the window before it is deleted, so its detach hooks still run on a whole
	// HookView.
	const std::vector<std::string> expected = {
		"detached only", "all detached only", "delete only"};
	EXPECT_EQ(TakeOrder(), expected);
	host::HeadlessHost::WindowInfo info;
	EXPECT_FALSE(Host()->GetWindow(shown.id, &info));
}


TEST(ViewTreeTest, ChildrenFollowTheirResizingModes)
{
	// The parent is 101 × 101 pixels and grows by 40 × 20.
	struct Case {
		// Each child starts at (10, 10, 29, 29). Following the right edge adds 40 to x, 10 + 40 =
		// 50; following both sides moves only the right edge, 29 + 40 = 69; centring adds half the
		// growth, 20 and 10.
		const char* what;
		uint32 mode;
		BRect expected;
	} cases[] = {
		{"none", B_FOLLOW_NONE, BRect(10, 10, 29, 29)},
		{"left top", B_FOLLOW_LEFT | B_FOLLOW_TOP, BRect(10, 10, 29, 29)},
		{"right", B_FOLLOW_RIGHT | B_FOLLOW_TOP, BRect(50, 10, 69, 29)},
		{"bottom", B_FOLLOW_LEFT | B_FOLLOW_BOTTOM, BRect(10, 30, 29, 49)},
		{"left right", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
			BRect(10, 10, 69, 29)},
		{"top bottom", B_FOLLOW_LEFT | B_FOLLOW_TOP_BOTTOM,
			BRect(10, 10, 29, 49)},
		{"all", B_FOLLOW_ALL, BRect(10, 10, 69, 49)},
		{"centre", B_FOLLOW_H_CENTER | B_FOLLOW_V_CENTER,
			BRect(30, 20, 49, 39)},
	};

	// Kept in the order of the cases, so that one index finds both the child and its expected
	// frame.
	std::vector<HookView*> children;
	HookView* parent =
		new HookView("parent", BRect(0, 0, 100, 100), B_FOLLOW_ALL);
	for (const Case& c : cases) {
		HookView* child = new HookView(c.what, BRect(10, 10, 29, 29), c.mode);
		children.push_back(child);
		parent->AddChild(child);
	}
	// A grandchild follows its resized parent in turn.
	HookView* grandchild =
		new HookView("grandchild", BRect(0, 0, 19, 19), B_FOLLOW_ALL);
	children.back()->AddChild(grandchild);

	// Unattached views only change their own rectangle.
	parent->ResizeBy(40, 20);
	EXPECT_EQ(parent->Frame(), BRect(0, 0, 140, 120));
	// This is the "right" case, which would stand at x = 50 had the layout run.
	EXPECT_EQ(children[2]->Frame(), BRect(10, 10, 29, 29));
	// Back to 101 × 101, or the resize in the window would start from the wrong size.
	parent->ResizeBy(-40, -20);

	ShownWindow shown(BRect(100, 100, 300, 300),
		[&](BWindow* window) { window->AddChild(parent); });
	shown.Locked([&] { parent->ResizeBy(40, 20); });
	for (size_t i = 0; i < children.size(); i++) {
		EXPECT_EQ(children[i]->Frame(), cases[i].expected) << cases[i].what;
	}
	// The parent here is the "centre" child, which moves but stays 20 × 20, so even B_FOLLOW_ALL
	// has no growth to follow.
	EXPECT_EQ(grandchild->Frame(), BRect(0, 0, 19, 19));

	// The frame hooks come later, in the window's thread, for views that
	// asked for B_FRAME_EVENTS.
	ASSERT_TRUE(kstest::WaitFor([&] { return children[4]->resized > 0; }));
	// Widths are right minus left, one less than the pixels: the "left right" child now spans 10
	// to 69, which is 59, and its height stays 19.
	EXPECT_EQ(children[4]->lastWidth, 59);
	EXPECT_EQ(children[4]->lastHeight, 19);
	EXPECT_EQ(children[0]->resized, 0);
}


TEST(ViewTreeTest, CoordinatesConvertThroughParentsAndTheWindow)
{
	BView* outer =
		new BView(BRect(10, 20, 109, 119), "outer", B_FOLLOW_NONE, 0);
	BView* inner = new BView(BRect(5, 6, 25, 26), "inner", B_FOLLOW_NONE, 0);
	outer->AddChild(inner);
	ShownWindow shown(BRect(300, 200, 499, 399),
		[&](BWindow* window) { window->AddChild(outer); });
	shown.Locked([&] {
		EXPECT_EQ(inner->Bounds(), BRect(0, 0, 20, 20));
		// Adds the view's own offset in its parent: 1 + 5 = 6 and 1 + 6 = 7.
		EXPECT_EQ(inner->ConvertToParent(BPoint(1, 1)), BPoint(6, 7));
		EXPECT_EQ(inner->ConvertFromParent(BPoint(6, 7)), BPoint(1, 1));
		// The offsets of window, outer and inner add up: 300 + 10 + 5 = 315 and 200 + 20 + 6 =
		// 226.
		EXPECT_EQ(inner->ConvertToScreen(BPoint(0, 0)), BPoint(315, 226));
		EXPECT_EQ(inner->ConvertFromScreen(BPoint(315, 226)), BPoint(0, 0));
		EXPECT_EQ(inner->ConvertToScreen(BRect(0, 0, 1, 1)),
			BRect(315, 226, 316, 227));
		// In the window inner starts at (15, 26), so x = 16 hits it and x = 14 falls on outer,
		// which starts at x = 10.
		EXPECT_EQ(shown.window->FindView(BPoint(16, 27)), inner);
		EXPECT_EQ(shown.window->FindView(BPoint(14, 27)), outer);
		// The window's own hidden view is never the answer.
		EXPECT_EQ(shown.window->FindView(BPoint(150, 150)), nullptr);
		inner->Hide();
		EXPECT_TRUE(inner->IsHidden());
		// A hidden view is passed over, and the point goes to the view that holds it.
		EXPECT_EQ(shown.window->FindView(BPoint(16, 27)), outer);
		inner->Show();
	});
}


TEST(ViewTreeTest, WindowSizeLimitsBindProgramAndUser)
{
	Host();
	std::string title = UniqueTitle("limits");
	ResizeWindow* window =
		new ResizeWindow(BRect(100, 100, 299, 199), title.c_str());
	// The order is minimum and maximum width, then minimum and maximum height.
	window->SetSizeLimits(150, 400, 80, 300);
	window->Show();
	EXPECT_TRUE(Host()->Settle());
	host::HeadlessHost::WindowInfo info;
	ASSERT_TRUE(Host()->FindWindow(title.c_str(), &info));
	EXPECT_EQ(info.minWidth, 150);
	EXPECT_EQ(info.maxHeight, 300);

	ASSERT_TRUE(window->Lock());
	window->ResizeTo(1000, 10);
	// 1000 is cut to 400 and 10 raised to 80, so the far corner is 100 + 400 and 100 + 80.
	EXPECT_EQ(window->Frame(), BRect(100, 100, 500, 180));
	EXPECT_EQ(window->Bounds(), BRect(0, 0, 400, 80));
	window->Unlock();
	EXPECT_TRUE(Host()->Settle());

	// The user cannot go past them either, and each resize is reported.
	Host()->UserResize(info.id, 120, 250);
	EXPECT_TRUE(Host()->Settle());
	ASSERT_TRUE(window->Lock());
	// 120 is raised to 150, while 250 lies within 80 to 300 and is kept.
	EXPECT_EQ(window->Frame(), BRect(100, 100, 250, 350));
	window->Unlock();
	std::vector<BPoint> sizes = window->Sizes();
	// One report for the program's resize and one for the user's, each with the limited size and
	// not the requested one.
	ASSERT_EQ(sizes.size(), 2u);
	EXPECT_EQ(sizes[0], BPoint(400, 80));
	EXPECT_EQ(sizes[1], BPoint(150, 250));

	ASSERT_TRUE(window->Lock());
	// Quit deletes the window, so neither Unlock nor delete may follow.
	window->Quit();
	EXPECT_TRUE(Host()->Settle());
}


TEST(ViewTreeTest, ShowAndHideNestAndActivate)
{
	ShownWindow first(BRect(100, 100, 199, 199), nullptr);
	// Shown last, so it comes up in front and active.
	ShownWindow second(BRect(150, 150, 249, 249), nullptr);
	second.Locked([&] {
		EXPECT_TRUE(second.window->IsActive());
		EXPECT_TRUE(second.window->IsFront());
	});
	first.Locked([&] {
		EXPECT_FALSE(first.window->IsActive());
		EXPECT_FALSE(first.window->IsFront());
		first.window->Activate();
	});
	first.Settle();
	first.Locked([&] { EXPECT_TRUE(first.window->IsActive()); });
	second.Locked([&] {
		EXPECT_FALSE(second.window->IsActive());
		second.window->Hide();
		// Hides are counted: after two, the first Show leaves one outstanding and the window
		// hidden, and the second brings it back.
		second.window->Hide();
		second.window->Show();
		EXPECT_TRUE(second.window->IsHidden());
		second.window->Show();
		EXPECT_FALSE(second.window->IsHidden());
	});
}


TEST(ViewTreeTest, AWindowQuitsItselfFromAnEventHook)
{
	// A tool tip closes its own window when the pointer moves.
	class ClosingView : public HookView {
	public:
		ClosingView()
			: HookView("closing", BRect(0, 0, 49, 19))
		{
		}

		virtual void
		MouseMoved(BPoint, uint32, const BMessage*) override
		{
			// Runs in the window's own thread, and quitting deletes this view with the window, so
			// nothing that uses the view may come after it.
			Window()->Quit();
		}
	};

	Host();
	std::string title = UniqueTitle("closing");
	BWindow* tip = new BWindow(BRect(600, 600, 649, 619), title.c_str(),
		B_BORDERED_WINDOW_LOOK, B_FLOATING_APP_WINDOW_FEEL,
		B_NOT_MOVABLE | B_AVOID_FOCUS);
	ClosingView* view = new ClosingView;
	tip->AddChild(view);
	// Asks for pointer events wherever they happen: the pointer later goes to (10, 10), far from
	// the window at (600, 600).
	view->SetEventMask(B_POINTER_EVENTS, 0);
	tip->Show();
	ASSERT_TRUE(Host()->Settle());
	host::HeadlessHost::WindowInfo info;
	ASSERT_TRUE(Host()->FindWindow(title.c_str(), &info));
	EXPECT_TRUE(info.popUp);
	EXPECT_FALSE(info.active);
	TakeOrder();

	Host()->MovePointer(BPoint(10, 10));
	EXPECT_TRUE(
		kstest::WaitFor([&] { return !Host()->GetWindow(info.id, nullptr); }));
	EXPECT_TRUE(Host()->Settle());
	const std::vector<std::string> expected = {
		"detached closing", "all detached closing", "delete closing"};
	EXPECT_EQ(TakeOrder(), expected);
}
