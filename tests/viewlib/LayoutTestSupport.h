/*
 * Helpers shared by the view-library tests: a leaf view with preset
 * preferences that records the frames it is given, and a catalogue loaded
 * from pairs of texts.
 */
#ifndef LAYOUT_TEST_SUPPORT_H
#define LAYOUT_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <Application.h>
#include <DataIO.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include "HeadlessAppSupport.h"
#include "host/HeadlessHost.h"
#include "ILocale.h"
#include "IView.h"
#include "ReceivedMessages.h"
#include "TestSupport.h"

namespace kstest {


// A leaf whose CalcLayout reports preset preferences (the weight stays as
// constructed) and whose Layout records each frame before placing itself.
class Probe : public IView, public BView {
public:
	Probe(float weight, float minWidth, float maxWidth, float minHeight = 0,
		float maxHeight = kLayoutUnlimited)
		: IView(weight),
		  BView(BRect(0, 0, 1, 1), "probe", 0, 0),
		  preset(weight)
	{
		preset.minWidth = minWidth;
		preset.maxWidth = maxWidth;
		preset.minHeight = minHeight;
		preset.maxHeight = maxHeight;
	}

	virtual ILayoutPrefs
	CalcLayout() override
	{
		calcCount++;
		float weight = prefs.weight;
		prefs = preset;
		prefs.weight = weight;
		return prefs;
	}

	virtual void
	Layout(BRect frame) override
	{
		frames.push_back(frame);
		MoveTo(frame.LeftTop());
		ResizeTo(frame.Width(), frame.Height());
	}

	BRect
	LastFrame() const
	{
		return frames.empty() ? BRect() : frames.back();
	}

	ILayoutPrefs preset;
	std::vector<BRect> frames;
	int calcCount = 0;
};


// A view that keeps a copy of every message it receives. Add it to a window
// to make it a target there.
class Recorder : public BView, public ReceivedMessages {
public:
	Recorder()
		: BView(BRect(0, 0, 1, 1), "recorder", 0, 0)
	{
	}

	virtual void
	MessageReceived(BMessage* message) override
	{
		Add(*message);
	}
};


// Shows a plain window holding root, a layout view, laid out at its minimum
// size. The window runs its own thread; lock it to touch its views.
inline BWindow*
ShowInWindow(BView* root, const char* title = "test")
{
	BWindow* window = new BWindow(BRect(100, 100, 499, 399), title,
		B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0, B_CURRENT_WORKSPACE);
	window->AddChild(root);
	if (IView* view = dynamic_cast<IView*>(root)) {
		ILayoutPrefs prefs = view->CalcLayout();
		window->ResizeTo(prefs.minWidth - 1, prefs.minHeight - 1);
		view->Layout(window->Bounds());
	}
	window->Show();
	return window;
}


inline void
CloseWindow(BWindow* window)
{
	if (window->Lock())
		window->Quit();
}


// Replaces the catalogue's pairs by the given (source, translation) pairs,
// written as a language file.
inline void
LoadTranslations(const std::vector<std::pair<std::string, std::string>>& pairs)
{
	if (ILocale::cLocale == NULL)
		ILocale::cLocale = new ILocale;
	std::string file;
	for (const auto& pair : pairs)
		file += pair.first + "\n" + pair.second + "\n";
	BMemoryIO input(file.data(), file.size());
	ILocale::cLocale->ReadLanguage(&input);
}


// Loads translations for one test and empties the catalogue again when it
// goes, also when the test stops at a failed assertion, so that no test
// sees another's language.
class ScopedTranslations {
public:
	using Pairs = std::vector<std::pair<std::string, std::string>>;

	explicit ScopedTranslations(
		std::initializer_list<std::pair<std::string, std::string>> pairs)
	{
		LoadTranslations(Pairs(pairs));
	}
	~ScopedTranslations() { LoadTranslations({}); }

	ScopedTranslations(const ScopedTranslations&) = delete;
	ScopedTranslations& operator=(const ScopedTranslations&) = delete;

	// Replaces the pairs for the rest of the test.
	void
	Load(const Pairs& pairs)
	{
		LoadTranslations(pairs);
	}
};


// Asks the test application to quit for real (it refuses quit requests).
const uint32 kQuitTestApp = 'ktqt';


// The process-wide application that views, fonts and windows need. Quit
// requests sent to it are counted, not obeyed, so that a test can see the
// registry's request after the last window.
class ViewTestApp : public BApplication {
public:
	ViewTestApp()
		: BApplication("application/x-vnd.kestrane-viewlib-test")
	{
	}

	virtual bool
	QuitRequested() override
	{
		quitRequests++;
		return false;
	}

	virtual void
	MessageReceived(BMessage* message) override
	{
		if (message->what == kQuitTestApp)
			Quit();
		else
			BApplication::MessageReceived(message);
	}

	std::atomic<int> quitRequests{0};
};


// The application with the catalogue the views need.
class ViewTestEnvironment
	: public HeadlessAppEnvironment<ViewTestApp, kQuitTestApp> {
public:
	ViewTestEnvironment()
		: HeadlessAppEnvironment("viewlib")
	{
	}

protected:
	virtual void
	Prepare() override
	{
		if (ILocale::cLocale == NULL)
			ILocale::cLocale = new ILocale;
	}
};

} // namespace kstest


// Registers the application environment for one test program.
#define KSTEST_VIEW_APP()                                                      \
	static ::testing::Environment* const kViewTestEnvironment =                \
		::testing::AddGlobalTestEnvironment(new ::kstest::ViewTestEnvironment)

#endif // LAYOUT_TEST_SUPPORT_H
