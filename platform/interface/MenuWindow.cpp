/*
 * Open menus: each shows in a pop-up window of its own, and one controller
 * thread (the thread of BPopUpMenu::Go, or a thread a menu bar starts)
 * tracks them all.
 *
 * Threads. The first pop-up window asks the host for every pointer and key
 * event, wherever it happens, and hands them to the controller's queue; the
 * other pop-ups ignore input. Only the controller creates, redraws and
 * closes the pop-ups, locking them to do so; the pop-ups never lock
 * another window, so the controller can never deadlock with them. The
 * controller never locks the window that owns the menu either: it posts to
 * it.
 */
#include "interface/MenuPrivate.h"

#include <math.h>
#include <string.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <AppDefs.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <MessageFilter.h>
#include <OS.h>
#include <Screen.h>
#include <View.h>
#include <Window.h>

#include "interface/WindowPrivate.h"

namespace BPrivate {

namespace {

// Ends a tracking from outside (end_menu_tracking).
const uint32 kEndTracking = 'mnEN';

struct Event {
	uint32 what = 0;
	BPoint where;
	int32 buttons = 0;
	std::string bytes;
};


// Events handed to a controller and not yet handled, in all sessions.
std::atomic<int32> sPendingEvents{0};


class Session {
public:
	void
	Post(const Event& event)
	{
		sPendingEvents++;
		std::lock_guard<std::mutex> guard(lock);
		events.push_back(event);
		wake.notify_one();
	}

	bool
	Wait(Event* event, std::chrono::milliseconds limit)
	{
		std::unique_lock<std::mutex> guard(lock);
		if (!wake.wait_for(guard, limit, [this] { return !events.empty(); }))
			return false;
		*event = events.front();
		events.pop_front();
		return true;
	}

private:
	std::mutex lock;
	std::condition_variable wake;
	std::deque<Event> events;
};


class MenuView : public BView {
public:
	MenuView(BMenu* shown, Session* owner, bool input)
		: BView(BRect(0, 0, 10, 10), "_menu_", B_FOLLOW_ALL, B_WILL_DRAW),
		  menu(shown),
		  session(owner),
		  takesInput(input),
		  highlighted(-1)
	{
		SetViewColor(B_TRANSPARENT_COLOR);
	}

	virtual void
	AttachedToWindow() override
	{
		// The first menu of a session hears everything the user does.
		if (takesInput)
			SetEventMask(B_POINTER_EVENTS | B_KEYBOARD_EVENTS);
	}

	virtual void
	Draw(BRect updateRect) override
	{
		MenuAccess::Draw(menu, this, updateRect, highlighted);
	}

	// For assistive technologies: the open menu and its items, the
	// highlighted one focused. Read in this window's thread, as Draw reads
	// them.
	virtual void
	GetAccessibleInfo(accessible_info* info) const override
	{
		BView::GetAccessibleInfo(info);
		info->role = B_ACCESSIBLE_MENU;
		info->name = menu->Name() != nullptr ? menu->Name() : "";
	}

	virtual int32
	CountAccessibleChildren() const override
	{
		return menu->CountItems();
	}

	virtual BAccessible*
	AccessibleChildAt(int32 index) const override
	{
		if (index < 0 || index >= menu->CountItems())
			return nullptr;
		while ((int32)items.size() <= index)
			items.push_back(std::make_unique<Item>(this, (int32)items.size()));
		return items[index].get();
	}

	BMenu* menu;
	Session* session;
	bool takesInput;
	int32 highlighted;

private:
	// One item as this open menu shows it.
	struct Item : public BAccessible {
		Item(const MenuView* owner, int32 at)
			: view(owner),
			  index(at)
		{
		}

		virtual void
		GetAccessibleInfo(accessible_info* info) const override
		{
			BMenuItem* item = view->menu->ItemAt(index);
			if (item == nullptr)
				return;
			item->GetAccessibleInfo(info);
			// Chosen with the keys or the pointer, not by an action.
			info->actions.clear();
			info->frame = item->Frame();
			info->states |= B_ACCESSIBLE_VISIBLE;
			if (index == view->highlighted)
				info->states |= B_ACCESSIBLE_SELECTED | B_ACCESSIBLE_FOCUSED;
		}

		const MenuView* view;
		int32 index;
	};

	mutable std::vector<std::unique_ptr<Item>> items;
};


class MenuWindow : public BWindow {
public:
	// Titled by the menu's name, for the desktop's tools.
	MenuWindow(BRect frame, MenuView* content, bool dropDown)
		: BWindow(frame,
			content->menu->Name() != nullptr && content->menu->Name()[0] != '\0'
				? content->menu->Name()
				: "menu",
			B_NO_BORDER_WINDOW_LOOK, B_FLOATING_ALL_WINDOW_FEEL,
			B_NOT_MOVABLE | B_NOT_RESIZABLE | B_AVOID_FOCUS
				| B_WILL_ACCEPT_FIRST_CLICK),
		  view(content)
	{
		WindowAccess::SetPopUp(this, true);
		WindowAccess::SetMenuPopUp(this, dropDown);
		view->ResizeTo(frame.Width(), frame.Height());
		AddChild(view);
	}

	virtual void
	DispatchMessage(BMessage* message, BHandler* target) override
	{
		switch (message->what) {
			case B_MOUSE_DOWN:
			case B_MOUSE_UP:
			case B_MOUSE_MOVED:
			case B_KEY_DOWN:
			case B_UNMAPPED_KEY_DOWN:
				if (view->takesInput)
					Forward(message);
				return;
			case B_KEY_UP:
			case B_UNMAPPED_KEY_UP:
			case B_MODIFIERS_CHANGED:
			case B_MOUSE_WHEEL_CHANGED:
				return;
		}
		BWindow::DispatchMessage(message, target);
	}

	MenuView* view;

private:
	void
	Forward(BMessage* message)
	{
		Event event;
		event.what = message->what;
		BPoint where;
		if (message->FindPoint("screen_where", &event.where) != B_OK) {
			message->FindPoint("where", &where);
			event.where = ConvertToScreen(where);
		}
		message->FindInt32("buttons", &event.buttons);
		const char* bytes;
		if (message->FindString("bytes", &bytes) == B_OK)
			event.bytes = bytes;
		view->session->Post(event);
	}
};


struct Level {
	BMenu* menu;
	MenuWindow* window;
	BRect frame;
	int32 highlighted;
};


// The menus open now, for get_open_menu.
struct OpenMenu {
	BWindow* window;
	BRect frame;
	int32 highlighted;
};
std::mutex sOpenLock;
std::map<BMenu*, OpenMenu> sOpen;

// The trackings of menu bars, by their owner.
std::mutex sTrackingLock;
std::condition_variable sTrackingDone;
std::map<const void*, Session*> sTracking;


class Controller {
public:
	Controller(
		const MenuBarTitles* barTitles, bool isSticky, BWindow* ownerWindow)
		: bar(barTitles != nullptr),
		  barIndex(barTitles != nullptr ? barTitles->open : -1),
		  sticky(isSticky),
		  moved(false),
		  finished(false),
		  result(nullptr),
		  owner(ownerWindow)
	{
		if (barTitles != nullptr) {
			titles = *barTitles;
			barMessenger = titles.bar;
			barScreenFrame = titles.screenFrame;
		}
		if (titles.owner != nullptr) {
			std::lock_guard<std::mutex> guard(sTrackingLock);
			sTracking[titles.owner] = &session;
		}
	}

	~Controller()
	{
		if (titles.owner == nullptr)
			return;
		std::lock_guard<std::mutex> guard(sTrackingLock);
		sTracking.erase(titles.owner);
		sTrackingDone.notify_all();
	}

	BMenuItem*
	Run(BMenu* menu, BPoint where, bool byKeyboard)
	{
		Open(menu, where);
		if (byKeyboard) {
			// The keys start from the marked item, else from the first.
			int32 marked = menu->IndexOf(menu->FindMarked());
			if (marked >= 0)
				Enter(0, marked, false);
			else
				HighlightStep(0, 1);
		}
		while (!finished) {
			Event event;
			// A window blocked in a synchronous Go still repaints.
			if (owner != nullptr && owner->IsLocked()
				&& owner->LockingThread() == find_thread(NULL))
				owner->UpdateIfNeeded();
			if (!session.Wait(&event, std::chrono::milliseconds(50))) {
				// The window that owns the menu went away.
				if (bar && !barMessenger.IsValid())
					Finish(nullptr);
				continue;
			}
			if (event.what == kEndTracking)
				Finish(nullptr);
			else if (event.what == B_KEY_DOWN)
				Key(event);
			else if (event.what == B_MOUSE_DOWN || event.what == B_MOUSE_UP
				|| event.what == B_MOUSE_MOVED)
				Pointer(event);
			sPendingEvents--;
		}
		CloseFrom(0);
		// Whatever came after the choice is dropped with the session.
		Event rest;
		while (session.Wait(&rest, std::chrono::milliseconds(0)))
			sPendingEvents--;
		return result;
	}

private:
	void
	Open(BMenu* menu, BPoint where)
	{
		MenuView* view = new MenuView(menu, &session, levels.empty());
		float width;
		float height;
		MenuAccess::Layout(menu, view, &width, &height);
		BRect frame(where.x, where.y, where.x + width, where.y + height);
		// Keep the menu on the screen: shift it left and up as needed.
		BRect screen = BScreen().Frame();
		if (screen.IsValid()) {
			if (frame.right > screen.right)
				frame.OffsetBy(screen.right - frame.right, 0);
			if (frame.bottom > screen.bottom)
				frame.OffsetBy(0, screen.bottom - frame.bottom);
			if (frame.left < screen.left)
				frame.OffsetBy(screen.left - frame.left, 0);
			if (frame.top < screen.top)
				frame.OffsetBy(0, screen.top - frame.top);
		}
		// A menu bar's menus drop down; sub-menus and the rest pop up.
		MenuWindow* window = new MenuWindow(frame, view, bar && levels.empty());
		levels.push_back(Level{menu, window, frame, -1});
		window->Show();
		std::lock_guard<std::mutex> guard(sOpenLock);
		sOpen[menu] = OpenMenu{window, frame, -1};
	}

	void
	CloseFrom(size_t level)
	{
		while (levels.size() > level) {
			MenuWindow* window = levels.back().window;
			{
				std::lock_guard<std::mutex> guard(sOpenLock);
				sOpen.erase(levels.back().menu);
			}
			levels.pop_back();
			if (window->Lock())
				window->Quit();
		}
	}

	void
	SetHighlight(size_t level, int32 index)
	{
		Level& entry = levels[level];
		if (entry.highlighted == index)
			return;
		entry.highlighted = index;
		{
			std::lock_guard<std::mutex> guard(sOpenLock);
			auto found = sOpen.find(entry.menu);
			if (found != sOpen.end())
				found->second.highlighted = index;
		}
		if (entry.window->Lock()) {
			entry.window->view->highlighted = index;
			entry.window->view->Invalidate();
			entry.window->Unlock();
		}
	}

	bool
	Choosable(BMenuItem* item)
	{
		return item != nullptr && item->IsEnabled()
			&& item->Submenu() == nullptr
			&& dynamic_cast<BSeparatorItem*>(item) == nullptr;
	}

	// The item and its submenu at level: highlight, open or close deeper.
	void
	Enter(size_t level, int32 index, bool openSubmenu)
	{
		SetHighlight(level, index);
		BMenuItem* item = levels[level].menu->ItemAt(index);
		if (item != nullptr && item->Submenu() != nullptr && item->IsEnabled()
			&& openSubmenu) {
			if (levels.size() > level + 1
				&& levels[level + 1].menu == item->Submenu())
				return;
			CloseFrom(level + 1);
			BRect frame = item->Frame();
			BPoint where = levels[level].frame.LeftTop()
				+ BPoint(frame.right + 1, frame.top - 1);
			Open(item->Submenu(), where);
			return;
		}
		CloseFrom(level + 1);
	}

	void
	Finish(BMenuItem* item)
	{
		result = item;
		finished = true;
	}

	int32
	TitleAt(BPoint where)
	{
		for (size_t i = 0; i < titles.frames.size(); i++) {
			if (titles.frames[i].Contains(where))
				return (int32)i;
		}
		return -1;
	}

	void
	SwitchBarItem(int32 index)
	{
		if (index < 0 || index >= (int32)titles.menus.size()
			|| titles.menus[index] == nullptr || index == barIndex)
			return;
		CloseFrom(0);
		barIndex = index;
		BMessage highlight(kMsgMenuBarHighlight);
		highlight.AddInt32("index", index);
		barMessenger.SendMessage(&highlight);
		BRect frame = titles.frames[index];
		Open(
			titles.menus[index], BPoint(frame.left, barScreenFrame.bottom + 1));
	}

	void
	Pointer(const Event& event)
	{
		// Measured from where the tracker first hears of the pointer: the
		// press that opened the menu came before it.
		if (!pointerKnown) {
			pointerKnown = true;
			pointerStart = event.where;
		} else if (fabsf(event.where.x - pointerStart.x) > 2
			|| fabsf(event.where.y - pointerStart.y) > 2)
			moved = true;
		if (event.what == B_MOUSE_DOWN)
			pressed = true;
		if (levels.empty())
			return;

		// The deepest open menu under the pointer.
		for (size_t level = levels.size(); level-- > 0;) {
			if (!levels[level].frame.Contains(event.where))
				continue;
			BPoint local = event.where - levels[level].frame.LeftTop();
			BMenu* menu = levels[level].menu;
			int32 index = MenuAccess::ItemIndexAt(menu, local);
			BMenuItem* item = menu->ItemAt(index);
			if (event.what == B_MOUSE_UP) {
				// The release of the click that opened a menu over the
				// pointer, without a move, chooses nothing: the menu stays.
				if (Choosable(item) && (sticky || moved || pressed))
					Finish(item);
				else
					sticky = true;
				return;
			}
			if (item != nullptr && dynamic_cast<BSeparatorItem*>(item))
				index = -1;
			Enter(level, index, true);
			return;
		}

		if (bar && barScreenFrame.Contains(event.where)) {
			int32 index = TitleAt(event.where);
			if (event.what == B_MOUSE_UP) {
				// Releasing on the title that opened the menu keeps it open.
				sticky = true;
				return;
			}
			if (event.what == B_MOUSE_DOWN && index == barIndex) {
				Finish(nullptr);
				return;
			}
			if (index >= 0)
				SwitchBarItem(index);
			return;
		}

		// Outside every menu.
		if (event.what == B_MOUSE_DOWN) {
			Finish(nullptr);
			return;
		}
		if (event.what == B_MOUSE_UP) {
			if (!sticky && moved)
				Finish(nullptr);
			sticky = true;
			return;
		}
		// Moving away clears the highlight, except of an item whose
		// submenu is open.
		size_t deepest = levels.size() - 1;
		if (levels[deepest].highlighted >= 0) {
			BMenuItem* item =
				levels[deepest].menu->ItemAt(levels[deepest].highlighted);
			if (item == nullptr || item->Submenu() == nullptr)
				SetHighlight(deepest, -1);
		}
	}

	void
	HighlightStep(size_t level, int32 step)
	{
		BMenu* menu = levels[level].menu;
		int32 count = menu->CountItems();
		if (count == 0)
			return;
		int32 index = levels[level].highlighted;
		for (int32 tries = 0; tries < count; tries++) {
			if (index < 0)
				index = step > 0 ? 0 : count - 1;
			else
				index = (index + step + count) % count;
			BMenuItem* item = menu->ItemAt(index);
			if (dynamic_cast<BSeparatorItem*>(item) == nullptr
				&& item->IsEnabled()) {
				Enter(level, index, false);
				return;
			}
		}
	}

	void
	Key(const Event& event)
	{
		if (event.bytes.empty() || levels.empty())
			return;
		size_t level = levels.size() - 1;
		BMenu* menu = levels[level].menu;
		BMenuItem* item = menu->ItemAt(levels[level].highlighted);
		sticky = true;
		switch ((uchar)event.bytes[0]) {
			case B_DOWN_ARROW:
				HighlightStep(level, 1);
				break;
			case B_UP_ARROW:
				HighlightStep(level, -1);
				break;
			case B_RIGHT_ARROW:
				if (item != nullptr && item->Submenu() != nullptr
					&& item->IsEnabled()) {
					Enter(level, levels[level].highlighted, true);
					HighlightStep(level + 1, 1);
				} else if (bar) {
					int32 count = (int32)titles.menus.size();
					SwitchBarItem((barIndex + 1) % count);
					HighlightStep(0, 1);
				}
				break;
			case B_LEFT_ARROW:
				if (level > 0) {
					CloseFrom(level);
				} else if (bar) {
					int32 count = (int32)titles.menus.size();
					SwitchBarItem((barIndex + count - 1) % count);
					HighlightStep(0, 1);
				}
				break;
			case B_ENTER:
			case B_SPACE:
				if (item != nullptr && item->Submenu() != nullptr) {
					Enter(level, levels[level].highlighted, true);
					HighlightStep(level + 1, 1);
				} else if (Choosable(item)) {
					Finish(item);
				}
				break;
			case B_ESCAPE:
				if (level > 0)
					CloseFrom(level);
				else
					Finish(nullptr);
				break;
		}
	}

	Session session;
	std::vector<Level> levels;
	bool bar;
	MenuBarTitles titles;
	BMessenger barMessenger;
	int32 barIndex;
	BRect barScreenFrame;
	BPoint pointerStart;
	bool pointerKnown = false;
	bool sticky;
	bool moved;
	// A press came while the menu was open.
	bool pressed = false;
	bool finished;
	BMenuItem* result;
	BWindow* owner;
};


// One per window, installed the first time a menu of the window opens and
// kept for the window's life.
class InputBlock;

// The blocks by window, so that any thread finds one without walking the
// window's filter list.
std::mutex sBlocksLock;
std::map<BWindow*, InputBlock*> sBlocks;


class InputBlock : public BMessageFilter {
public:
	InputBlock(BWindow* owner)
		: BMessageFilter(B_ANY_DELIVERY, B_ANY_SOURCE),
		  window(owner)
	{
	}

	virtual ~InputBlock() override
	{
		std::lock_guard<std::mutex> guard(sBlocksLock);
		auto found = sBlocks.find(window);
		if (found != sBlocks.end() && found->second == this)
			sBlocks.erase(found);
	}

	virtual filter_result
	Filter(BMessage* message, BHandler**) override
	{
		switch (message->what) {
			case B_MOUSE_DOWN:
			case B_MOUSE_UP:
			case B_MOUSE_MOVED:
			case B_KEY_DOWN:
			case B_KEY_UP:
			case B_UNMAPPED_KEY_DOWN:
			case B_UNMAPPED_KEY_UP:
				break;
			default:
				return B_DISPATCH_MESSAGE;
		}
		int64 when = 0;
		message->FindInt64("when", &when);
		std::lock_guard<std::mutex> guard(lock);
		// The window's queue may still hold what the user did while the
		// menu was open: that was for the menu.
		if (active > 0 || when <= endTime)
			return B_SKIP_MESSAGE;
		return B_DISPATCH_MESSAGE;
	}

	BWindow* window;
	std::mutex lock;
	int32 active = 0;
	bigtime_t endTime = 0;
};

} // namespace


BMenuItem*
track_menu(BMenu* menu, BPoint screenWhere, const MenuBarTitles* titles,
	bool sticky, bool byKeyboard, BWindow* owner)
{
	Controller controller(titles, sticky, owner);
	return controller.Run(menu, screenWhere, byKeyboard);
}


void
end_menu_tracking(const void* owner)
{
	std::unique_lock<std::mutex> guard(sTrackingLock);
	auto found = sTracking.find(owner);
	if (found == sTracking.end())
		return;
	Event end;
	end.what = kEndTracking;
	found->second->Post(end);
	// The tracker only ever posts to windows, so waiting for it here, in a
	// window's thread, cannot deadlock; the bound is for safety alone.
	sTrackingDone.wait_for(guard, std::chrono::seconds(2),
		[owner] { return sTracking.count(owner) == 0; });
}


int32
pending_menu_events()
{
	return sPendingEvents;
}


bool
get_open_menu(
	BMenu* menu, BWindow** window, BRect* screenFrame, int32* highlighted)
{
	std::lock_guard<std::mutex> guard(sOpenLock);
	auto found = sOpen.find(menu);
	if (found == sOpen.end())
		return false;
	if (window != nullptr)
		*window = found->second.window;
	if (screenFrame != nullptr)
		*screenFrame = found->second.frame;
	if (highlighted != nullptr)
		*highlighted = found->second.highlighted;
	return true;
}


void
begin_menu_input_block(BWindow* window)
{
	// Called in the window's thread: adding the filter needs its lock.
	InputBlock* block;
	{
		std::lock_guard<std::mutex> guard(sBlocksLock);
		auto found = sBlocks.find(window);
		block = found != sBlocks.end() ? found->second : nullptr;
		if (block == nullptr) {
			block = new InputBlock(window);
			sBlocks[window] = block;
			window->AddCommonFilter(block);
		}
		std::lock_guard<std::mutex> blockGuard(block->lock);
		block->active++;
	}
}


void
end_menu_input_block(BWindow* window)
{
	std::lock_guard<std::mutex> guard(sBlocksLock);
	auto found = sBlocks.find(window);
	if (found == sBlocks.end())
		return;
	InputBlock* block = found->second;
	std::lock_guard<std::mutex> blockGuard(block->lock);
	if (block->active > 0)
		block->active--;
	block->endTime = system_time();
}

} // namespace BPrivate
