/*
 * A gallery of every control in its states, on a panel and in boxes, with
 * the menu bar's first menu open; saved as a PNG under the build folder
 * ($KS_BUILD_DIR/gallery/controls.png, and the window alone in
 * controls-window.png) for a person to judge. The checks
 * here only make sure that the picture shows what it claims to.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <cairo.h>

#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <MenuBar.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <StringView.h>
#include <TextControl.h>
#include <TextView.h>

#include "ControlsTestSupport.h"

using kstest::TestWindow;

KSTEST_CONTROLS_APP();


namespace {

// The test finds items of the first menu by index, and separators count: Save is 0, the separator
// 1, Default 2, Revert 3, Language 4. Inserting an item before Default means changing the index 2
// used in the test.
BMenuBar*
MakeMenuBar()
{
	BMenuBar* bar = new BMenuBar(BRect(0, 0, 499, 20), "bar");
	BMenu* project = new BMenu("Project");
	project->AddItem(new BMenuItem("Save\xe2\x80\xa6", new BMessage(3)));
	project->AddSeparatorItem();
	BMenuItem* marked = new BMenuItem("Default", new BMessage(1));
	marked->SetMarked(true);
	project->AddItem(marked);
	BMenuItem* disabled = new BMenuItem("Revert", new BMessage(2));
	disabled->SetEnabled(false);
	project->AddItem(disabled);
	BMenu* languages = new BMenu("Language");
	languages->AddItem(new BMenuItem("English", NULL));
	project->AddItem(languages);
	project->AddSeparatorItem();
	project->AddItem(
		new BMenuItem("Quit", new BMessage(B_QUIT_REQUESTED), 'Q'));
	bar->AddItem(project);
	BMenu* help = new BMenu("Help");
	help->AddItem(new BMenuItem("Documentation", new BMessage(11), 'H'));
	bar->AddItem(help);
	return bar;
}


// The box is placed in the panel's coordinates, its buttons in the box's own. They start at y 17
// or lower, which leaves room for the box's label.
BBox*
MakeButtons(BButton** focused)
{
	BBox* box = new BBox(BRect(10, 30, 489, 90), "buttons");
	box->SetLabel("Buttons");
	box->AddChild(new BButton(BRect(10, 20, 100, 48), "plain", "Plain", NULL));
	// The default button's frame is 3 larger on each side than the others', 96 by 34 against 90 by
	// 28, to make room for its heavier border.
	BButton* def =
		new BButton(BRect(110, 17, 206, 51), "default", "Default", NULL);
	def->MakeDefault(true);
	box->AddChild(def);
	BButton* disabled =
		new BButton(BRect(216, 20, 306, 48), "disabled", "Disabled", NULL);
	disabled->SetEnabled(false);
	box->AddChild(disabled);
	*focused = new BButton(BRect(316, 20, 406, 48), "other", "Cancel", NULL);
	box->AddChild(*focused);
	return box;
}


BBox*
MakeCheckBoxes()
{
	BBox* box = new BBox(BRect(10, 100, 489, 160), "checks");
	box->SetLabel("Check boxes");
	const char* labels[] = {"Off", "On", "Disabled", "Disabled on"};
	// The index gives both states: value i % 2 runs off, on, off, on, and only the first two are
	// enabled, which matches the labels. A step of 115 with boxes 110 wide leaves a gap of 5.
	for (int i = 0; i < 4; i++) {
		BCheckBox* check =
			new BCheckBox(BRect(10 + i * 115, 22, 120 + i * 115, 44), labels[i],
				labels[i], NULL);
		check->SetValue(i % 2);
		check->SetEnabled(i < 2);
		box->AddChild(check);
	}
	return box;
}


// The box keeps the controls as children; the pointers handed out only let the caller reach them.
// The test uses the first to set focus and selection. All four controls share the divider 120 so
// that their right-hand parts line up.
BBox*
MakeFields(BTextControl** focused, BMenuField** menuField)
{
	BBox* box = new BBox(BRect(10, 170, 489, 320), "fields",
		B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW, B_PLAIN_BORDER);
	*focused = new BTextControl(BRect(10, 10, 469, 32), "name",
		"Workspace name", "Mail and news", NULL);
	(*focused)->SetDivider(120);
	box->AddChild(*focused);
	BTextControl* plain = new BTextControl(BRect(10, 40, 469, 62), "path",
		"Image path", "/boot/home/config/Kestrane.png", NULL);
	plain->SetDivider(120);
	box->AddChild(plain);
	BTextControl* disabled = new BTextControl(
		BRect(10, 70, 469, 92), "delay", "Delay (disabled)", "5", NULL);
	disabled->SetDivider(120);
	disabled->SetEnabled(false);
	box->AddChild(disabled);
	BPopUpMenu* menu = new BPopUpMenu("mode");
	for (const char* label : {"Never", "Automatically", "With a tip"})
		menu->AddItem(new BMenuItem(label, NULL));
	// The menu field shows the marked item's label, so this one reads "Automatically".
	menu->ItemAt(1)->SetMarked(true);
	*menuField =
		new BMenuField(BRect(10, 100, 469, 122), "mode", "Switch mode", menu);
	(*menuField)->SetDivider(120);
	box->AddChild(*menuField);
	return box;
}


// Copies a window's pixels into the picture at its place on the screen.
void
Paint(cairo_surface_t* picture, BRect origin, int32 id, BRect frame)
{
	// The pixels are written straight into the surface's memory, so the caller has to flush the
	// surface before and mark it dirty afterwards.
	uint8* bits = cairo_image_surface_get_data(picture);
	int stride = cairo_image_surface_get_stride(picture);
	// A BRect's width and height are one less than its pixels: a frame of Width 499 has columns 0
	// to 499. Hence <= here, and > in the clipping test below.
	for (int32 y = 0; y <= (int32)frame.Height(); y++) {
		for (int32 x = 0; x <= (int32)frame.Width(); x++) {
			int32 px = (int32)(frame.left - origin.left) + x;
			int32 py = (int32)(frame.top - origin.top) + y;
			if (px < 0 || py < 0 || px > origin.Width() || py > origin.Height())
				continue;
			rgb_color color = kstest::Host()->Pixel(id, x, y);
			uint8* pixel = bits + py * stride + px * 4;
			// Cairo's RGB24 pixel is a 32-bit word in the machine's byte order; on a little-endian
			// machine blue comes first. The fourth byte is unused in that format.
			pixel[0] = color.blue;
			pixel[1] = color.green;
			pixel[2] = color.red;
			pixel[3] = 255;
		}
	}
}

} // namespace


// The controls are built and added before the window shows, then the window is saved alone, the
// menu is opened, and both windows are copied into one picture. The menu has to stay open until
// the last checks, since they read its highlighted item.
TEST(ControlsGallery, EveryControlInItsStates)
{
	TestWindow window;
	BView* panel =
		new BView(BRect(0, 0, 499, 339), "panel", B_FOLLOW_ALL, B_WILL_DRAW);
	panel->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	BMenuBar* bar = MakeMenuBar();
	panel->AddChild(bar);
	BButton* focusedButton = nullptr;
	panel->AddChild(MakeButtons(&focusedButton));
	panel->AddChild(MakeCheckBoxes());
	BTextControl* field = nullptr;
	BMenuField* menuField = nullptr;
	BBox* fields = MakeFields(&field, &menuField);
	panel->AddChild(fields);
	const alignment aligns[] = {B_ALIGN_LEFT, B_ALIGN_CENTER, B_ALIGN_RIGHT};
	const char* texts[] = {"Left", "Centred", "Right"};
	for (int i = 0; i < 3; i++) {
		BStringView* text = new BStringView(
			BRect(10 + i * 160, 322, 159 + i * 160, 338), texts[i], texts[i]);
		text->SetAlignment(aligns[i]);
		panel->AddChild(text);
	}
	window.Add(panel);
	// Width 499 and height 339 mean 500 by 340 pixels, the panel's own size.
	window.Locked([&] { window.Window()->ResizeTo(499, 339); });
	window.Show();

	// The focus is in the field with part of its text selected.
	window.Locked([&] {
		field->TextView()->MakeFocus(true);
		// Characters 0 to 4 of "Mail and news" select the word "Mail".
		field->TextView()->Select(0, 4);
	});
	rgb_color blue = ui_color(B_KEYBOARD_NAVIGATION_COLOR);
	// The navigation colour marks the focused control, so enough pixels of it show that the focus
	// really arrived and was drawn.
	EXPECT_GT(window.CountPixels(field, blue), 20);

	// One picture of the window alone, then one with the first menu open.
	const char* buildDir = getenv("KS_BUILD_DIR");
	std::string folder =
		std::string(buildDir != nullptr ? buildDir : ".") + "/gallery";
	// The result is not checked because the folder may remain from an earlier run; if it could not
	// be made, saving the picture below fails.
	mkdir(folder.c_str(), 0755);
	EXPECT_EQ(kstest::Host()->SavePNG(
				  window.Id(), (folder + "/controls-window.png").c_str()),
		B_OK);
	// Open the first menu and take the picture with it.
	BPoint title = window.Locked<BPoint>([&] {
		float w;
		float h;
		bar->GetPreferredSize(&w, &h);
		BRect frame = bar->ItemAt(0)->Frame();
		// The point is in the menu bar's coordinates, as the click below is given relative to the
		// bar: the middle of the title, 5 below its top.
		return BPoint((frame.left + frame.right) / 2, frame.top + 5);
	});
	BMenu* project = window.Locked<BMenu*>([&] { return bar->SubmenuAt(0); });
	window.Click(bar, title);
	BWindow* popUp = kstest::WaitForMenu(project);
	ASSERT_NE(popUp, nullptr);
	// Index 2 is the marked "Default" item, after "Save" and the separator.
	kstest::MoveToItem(project, 2);

	host::HeadlessHost::WindowInfo main;
	host::HeadlessHost::WindowInfo menu;
	ASSERT_TRUE(kstest::Host()->GetWindow(window.Id(), &main));
	bool foundMenu = false;
	// The menu is a window of its own at the host, so it is looked up among the shown pop-ups.
	// Comparing its frame with MenuFrame afterwards makes sure that it is the Project menu.
	for (const auto& info : kstest::Host()->Windows()) {
		if (info.popUp && info.shown) {
			menu = info;
			foundMenu = true;
		}
	}
	ASSERT_TRUE(foundMenu);
	EXPECT_EQ(menu.frame, kstest::MenuFrame(project));

	BRect origin = main.frame | menu.frame;
	// A negative inset enlarges the rectangle, leaving 10 pixels of desktop colour on every side.
	// A union of Width 499 becomes 519, and the surface is then 520 pixels wide.
	origin.InsetBy(-10, -10);
	cairo_surface_t* picture = cairo_image_surface_create(
		CAIRO_FORMAT_RGB24, (int)origin.Width() + 1, (int)origin.Height() + 1);
	cairo_t* cr = cairo_create(picture);
	rgb_color desktop = ui_color(B_DESKTOP_COLOR);
	cairo_set_source_rgb(
		cr, desktop.red / 255.0, desktop.green / 255.0, desktop.blue / 255.0);
	cairo_paint(cr);
	cairo_destroy(cr);
	// Cairo must finish its own drawing before Paint writes to the memory directly.
	cairo_surface_flush(picture);
	// The window goes first, so that the menu covers it where they overlap, as on the screen.
	Paint(picture, origin, main.id, main.frame);
	Paint(picture, origin, menu.id, menu.frame);
	// Tells cairo that the pixels changed behind its back, before it writes the PNG.
	cairo_surface_mark_dirty(picture);

	std::string path = folder + "/controls.png";
	EXPECT_EQ(cairo_surface_write_to_png(picture, path.c_str()),
		CAIRO_STATUS_SUCCESS);
	cairo_surface_destroy(picture);
	struct stat st;
	EXPECT_EQ(stat(path.c_str(), &st), 0);
	EXPECT_GT(st.st_size, 1000);

	// The panel is the platform's grey and the open menu highlights its
	// item.
	rgb_color corner = kstest::Host()->Pixel(main.id,
		(int32)main.frame.Width() - 2, (int32)main.frame.Height() - 30);
	// With a main frame of 499 by 339 the sampled point is (497, 309), in the strip of bare panel
	// to the right of the boxes, which end at 489.
	EXPECT_EQ(corner.red, 216);
	EXPECT_EQ(kstest::Highlighted(project), 2);
	const char escape[] = {B_ESCAPE, 0};
	// The menu is closed before the test's window goes out of scope.
	kstest::PressKey(escape);
	EXPECT_TRUE(kstest::WaitForMenuClosed(project));
}
