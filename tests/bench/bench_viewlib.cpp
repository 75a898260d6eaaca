/*
 * Layout passes over a view tree shaped like the settings form: a menu bar,
 * six framed groups of labelled fields, check boxes, pop-ups and hot key
 * controls, and a row of buttons, in a window on the headless host.
 */
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <string>
#include <thread>

#include <Application.h>
#include <Autolock.h>
#include <Window.h>

#include "IBox.h"
#include "IButton.h"
#include "ICheckBox.h"
#include "IDividable.h"
#include "IHGroup.h"
#include "IHotKeyControl.h"
#include "ILocale.h"
#include "IMenu.h"
#include "IMenuBar.h"
#include "IMenuItem.h"
#include "INumericControl.h"
#include "IPathControl.h"
#include "IPopUp.h"
#include "ISpace.h"
#include "ITextControl.h"
#include "IVGroup.h"
#include "TestSupport.h"


namespace {

IBox*
Framed(const char* label, BView* content)
{
	IBox* box = new IBox(label, B_FANCY_BORDER, 1);
	box->AddChild(content);
	return box;
}


IPopUp*
PopUp(const char* label, const char* const* items, int32 count, int32 marked)
{
	IPopUp* popUp = new IPopUp(label, NULL, NULL, 0);
	for (int32 i = 0; i < count; i++)
		popUp->AddItem(items[i], i == marked);
	return popUp;
}


// Builds the form's tree and aligns each labelled control to its own label.
IVGroup*
BuildForm()
{
	IVGroup* root = new IVGroup(0, 1);

	IMenuBar* bar = new IMenuBar(B_ITEMS_IN_ROW, 1);
	IMenu* project = new IMenu("Project", B_ITEMS_IN_COLUMN);
	project->AddItem(new IMenuItem("Save…", NULL));
	project->AddSeparatorItem();
	project->AddItem(new IMenuItem("Default", NULL));
	project->AddItem(new IMenuItem("Revert", NULL));
	project->AddSeparatorItem();
	project->AddItem(new IMenuItem("About…", NULL));
	project->AddSeparatorItem();
	project->AddItem(new IMenuItem("Quit", NULL, 'Q'));
	IMenu* help = new IMenu("Help", B_ITEMS_IN_COLUMN);
	help->AddItem(new IMenuItem("Documentation", NULL, 'H'));
	help->AddItem(new IMenuItem("Go To Kestrane Home", NULL));
	bar->AddItem(project);
	bar->AddItem(help);
	root->AddChild(bar);

	IDividableGroup alignment[13];
	int32 aligned = 0;

	IVGroup* form = new IVGroup(8, 1);

	IVGroup* image = new IVGroup(8, 1);
	IPathControl* path = new IPathControl("Image path", "", 0);
	alignment[aligned++].AddChildView(path->TextControl());
	image->AddChild(path);
	form->AddChild(Framed("Image", image));

	IVGroup* activation = new IVGroup(8, 1);
	IHGroup* activationRow = new IHGroup(0, 1);
	IVGroup* fields = new IVGroup(8, 1);
	INumericControl* delay =
		new INumericControl("Activation delay (10th/sec)", 0, 100, 0);
	IHotKeyControl* hotKey = new IHotKeyControl("Hotkey", IHotKey());
	alignment[aligned++].AddChildView(delay);
	alignment[aligned++].AddChildView(hotKey->textControl);
	fields->AddChild(delay);
	fields->AddChild(hotKey);
	activationRow->AddChild(fields);
	activationRow->AddChild(new ISpace(8, 4));
	const char* const checks[2][3] = {
		{"Activate on title only", "Always on top", "Pointer to deskbar"},
		{"Activate on corner only", "Auto back", "Activate menu key"}};
	for (const auto& column : checks) {
		IVGroup* boxes = new IVGroup(0, 1);
		for (const char* label : column)
			boxes->AddChild(new ICheckBox(label, false, NULL, NULL, 1));
		activationRow->AddChild(boxes);
	}
	activation->AddChild(activationRow);
	form->AddChild(Framed("Deskbar Activation", activation));

	IHGroup* switching = new IHGroup(8, 1);
	const char* const modes[] = {"Never", "Automatic", "Show tip"};
	IPopUp* mode = PopUp("Switch", modes, 3, 0);
	INumericControl* tipDelay =
		new INumericControl("Tip or switch delay (10th/sec)", 0, 100, 10);
	INumericControl* rowSize = new INumericControl("Row size", 1, 32, 4);
	alignment[aligned++].AddChildView(mode);
	alignment[aligned++].AddChildView(tipDelay);
	alignment[aligned++].AddChildView(rowSize);
	switching->AddChild(mode);
	switching->AddChild(new ISpace(8, 4));
	switching->AddChild(tipDelay);
	switching->AddChild(rowSize);
	form->AddChild(Framed("Switch Workspaces", switching));

	IVGroup* mouse = new IVGroup(8, 1);
	IHGroup* buttons = new IHGroup(0, 1);
	const char* const actions[] = {
		"Next workspace", "Previous workspace", "Workspaces menu"};
	const char* const mouseLabels[] = {"First", "Second", "Third"};
	for (int32 i = 0; i < 3; i++) {
		if (i > 0)
			buttons->AddChild(new ISpace(0, 4));
		IPopUp* popUp = PopUp(mouseLabels[i], actions, 3, i);
		alignment[aligned++].AddChildView(popUp);
		buttons->AddChild(popUp);
	}
	mouse->AddChild(buttons);
	form->AddChild(Framed("Mouse Buttons", mouse));

	IHGroup* hotKeys = new IHGroup(8, 1);
	IHotKeyControl* next = new IHotKeyControl("Next", IHotKey());
	IHotKeyControl* previous = new IHotKeyControl("Previous", IHotKey());
	alignment[aligned++].AddChildView(next->textControl);
	alignment[aligned++].AddChildView(previous->textControl);
	hotKeys->AddChild(next);
	hotKeys->AddChild(new ISpace(4, 4));
	hotKeys->AddChild(previous);
	form->AddChild(Framed("Workspaces Hotkeys", hotKeys));

	IHGroup* names = new IHGroup(8, 1);
	IPopUp* workspace = new IPopUp("Workspace", NULL, NULL, 0);
	for (int32 i = 1; i <= 32; i++)
		workspace->AddItem(std::to_string(i).c_str(), i == 1);
	ITextControl* name = new ITextControl("Name", "", NULL, NULL, 1);
	alignment[aligned++].AddChildView(workspace);
	alignment[aligned++].AddChildView(name);
	names->AddChild(workspace);
	names->AddChild(name);
	form->AddChild(Framed("Workspaces Names", names));

	IBox* formBox = new IBox(NULL, B_PLAIN_BORDER, 1);
	formBox->AddChild(form);
	root->AddChild(formBox);

	IHGroup* commands = new IHGroup(8, 1);
	commands->AddChild(new IButton("Install", NULL, NULL, 1));
	commands->AddChild(new ISpace(8, 4));
	commands->AddChild(new IButton("Default", NULL, NULL, 1));
	commands->AddChild(new IButton("Revert", NULL, NULL, 1));
	commands->AddChild(new IButton("Save", NULL, NULL, 1));
	IBox* commandBox = new IBox(NULL, B_PLAIN_BORDER, 1);
	commandBox->AddChild(commands);
	root->AddChild(commandBox);

	for (int32 i = 0; i < aligned; i++)
		alignment[i].MakeSameSize();
	return root;
}


// The application and one window holding the form, shared by the
// benchmarks.
struct Form {
	Form()
	{
		setenv("BEOS_BOOT_VOLUME", volume.Path().c_str(), 1);
		setenv("KS_HOST", "headless", 1);
		if (ILocale::cLocale == NULL)
			ILocale::cLocale = new ILocale;
		app = new BApplication("application/x-vnd.kestrane-viewlib-bench");
		if (app->IsLocked())
			app->Unlock();
		loop = std::thread([this] { app->Run(); });

		window = new BWindow(BRect(100, 100, 599, 599), "Settings",
			B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0, B_CURRENT_WORKSPACE);
		root = BuildForm();
		window->AddChild(root);
		ILayoutPrefs prefs = root->CalcLayout();
		minimum = BRect(0, 0, prefs.minWidth - 1, prefs.minHeight - 1);
		window->ResizeTo(minimum.Width(), minimum.Height());
		root->Layout(window->Bounds());
		window->Show();
		detached = BuildForm();
	}

	~Form()
	{
		delete detached;
		if (window->Lock())
			window->Quit();
		app->PostMessage(B_QUIT_REQUESTED);
		loop.join();
		delete app;
	}

	kstest::TempDir volume{"viewlib-bench"};
	BApplication* app;
	std::thread loop;
	BWindow* window;
	IVGroup* root;
	// Not in any window; owned.
	IVGroup* detached;
	BRect minimum;
};


Form&
TheForm()
{
	static Form form;
	return form;
}


// Every pass alternates between the form's minimum and a larger size, so
// that each frame pass moves and resizes the views for real.
BRect
Larger(BRect minimum)
{
	BRect larger = minimum;
	larger.right += 200;
	larger.bottom += 100;
	return larger;
}


// In the shown window: the window is locked for each pass and unlocked in
// between, so that its thread handles the resize notifications and paints
// as it would after a user's resize.
void
FullPass(benchmark::State& state)
{
	Form& form = TheForm();
	BRect larger = Larger(form.minimum);
	bool grow = true;
	for (auto _ : state) {
		BAutolock lock(form.window);
		ILayoutPrefs prefs = form.root->CalcLayout();
		benchmark::DoNotOptimize(prefs);
		form.root->Layout(grow ? larger : form.minimum);
		grow = !grow;
	}
}
BENCHMARK(FullPass)->Unit(benchmark::kMicrosecond);


void
ResizePass(benchmark::State& state)
{
	Form& form = TheForm();
	{
		BAutolock lock(form.window);
		form.root->CalcLayout();
	}
	BRect larger = Larger(form.minimum);
	bool grow = true;
	for (auto _ : state) {
		BAutolock lock(form.window);
		form.root->Layout(grow ? larger : form.minimum);
		grow = !grow;
	}
}
BENCHMARK(ResizePass)->Unit(benchmark::kMicrosecond);


// The same tree outside any window: the measuring and the arithmetic
// alone, without invalidation.
void
FullPassDetached(benchmark::State& state)
{
	Form& form = TheForm();
	BRect larger = Larger(form.minimum);
	bool grow = true;
	for (auto _ : state) {
		ILayoutPrefs prefs = form.detached->CalcLayout();
		benchmark::DoNotOptimize(prefs);
		form.detached->Layout(grow ? larger : form.minimum);
		grow = !grow;
	}
}
BENCHMARK(FullPassDetached)->Unit(benchmark::kMicrosecond);


void
ResizePassDetached(benchmark::State& state)
{
	Form& form = TheForm();
	form.detached->CalcLayout();
	BRect larger = Larger(form.minimum);
	bool grow = true;
	for (auto _ : state) {
		form.detached->Layout(grow ? larger : form.minimum);
		grow = !grow;
	}
}
BENCHMARK(ResizePassDetached)->Unit(benchmark::kMicrosecond);

} // namespace


BENCHMARK_MAIN();
