/*
 * BMenuField: a label and a one-item menu bar that opens the field's menu
 * and, with label-from-marked, shows the marked item.
 */
#include <MenuField.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <Font.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Window.h>

#include "interface/ControlLook.h"
#include "interface/MenuPrivate.h"
#include "interface/Navigation.h"
#include "support/OwnedString.h"

using namespace BPrivate;


// A laid-out field reserves 26 pixels more than its label past its divider:
// the pixel between divider and bar, the insets on both sides and the room
// for the pop-up marker, shadow included. The bar starts a pixel past the
// divider, so it is one narrower than that: its shadow stays within the
// field's own columns, where no neighbour paints over it.
static const float kMarkerRoom = 16;
static const float kTextInset = 5;


class MenuFieldBar : public BMenuBar {
public:
	explicit MenuFieldBar(BMenuField* owner)
		: BMenuBar(BRect(0, 0, 10, 10), "_mc_mb_", B_FOLLOW_NONE,
			B_ITEMS_IN_ROW, false),
		  field(owner)
	{
	}

	virtual void
	Draw(BRect) override
	{
		BRect bounds = Bounds();
		rgb_color base = panel_color();
		bool enabled = field->IsEnabled();
		bool open = Highlighted() >= 0;
		rgb_color white = tint_color(base, B_LIGHTEN_MAX_TINT);
		rgb_color shadow = tint_color(base, B_DARKEN_2_TINT);
		rgb_color dark =
			tint_color(base, enabled ? B_DARKEN_4_TINT : B_DARKEN_2_TINT);

		// A raised face with a dark outline and a shadow to its right and
		// below.
		BRect face(
			bounds.left, bounds.top, bounds.right - 1, bounds.bottom - 1);
		BeginLineArray(2);
		AddLine(
			BPoint(bounds.right, bounds.top + 2), bounds.RightBottom(), shadow);
		AddLine(BPoint(bounds.left + 2, bounds.bottom), bounds.RightBottom(),
			shadow);
		EndLineArray();
		SetHighColor(dark);
		StrokeRect(face);
		face.InsetBy(1, 1);
		rgb_color fill = open ? tint_color(base, B_DARKEN_1_TINT)
							  : tint_color(base, B_LIGHTEN_1_TINT);
		stroke_bevel(this, face, open ? shadow : white, open ? white : shadow);
		face.InsetBy(1, 1);
		SetHighColor(fill);
		FillRect(face);

		BMenuItem* item = ItemAt(0);
		float baseline = centred_baseline(this, bounds);
		SetLowColor(fill);
		SetHighColor(label_color(fill, enabled));
		if (item != nullptr && item->Label() != nullptr)
			DrawString(item->Label(), BPoint(kTextInset, baseline));

		// The pop-up marker: a small triangle pointing down.
		float mid = floorf((bounds.top + bounds.bottom) / 2);
		float right = bounds.right - 7;
		FillTriangle(BPoint(right - 6, mid - 2), BPoint(right, mid - 2),
			BPoint(right - 3, mid + 1));

		if (field->IsFocus() && enabled && Window() != nullptr
			&& Window()->IsActive() && item != nullptr
			&& item->Label() != nullptr) {
			draw_focus_line(
				this, kTextInset, baseline + 2, StringWidth(item->Label()));
		}
	}

	virtual void
	MouseDown(BPoint) override
	{
		if (field->IsEnabled())
			MenuAccess::OpenBarItem(this, 0, false);
	}

	BMenuField* field;

	static void
	Changed(BMenuField* field)
	{
		field->PlaceBar();
	}
	static void
	Open(BMenuField* field)
	{
		field->OpenMenu();
	}
};


namespace BPrivate {

void
menu_field_bar_changed(BView* view)
{
	if (BMenuField* field = dynamic_cast<BMenuField*>(view))
		MenuFieldBar::Changed(field);
}

} // namespace BPrivate


struct BMenuField::Data {
	char* label = nullptr;
	BMenu* menu = nullptr;
	BMenuBar* bar = nullptr;
	float divider = 0;
	alignment labelAlignment;
	bool enabled = false;
	bool fixed = false;
	bool marker = false;
};


BMenuField::BMenuField(BRect frame, const char* name, const char* text,
	BMenu* menu, uint32 resizingMode, uint32 flags)
	: BView(frame, name, resizingMode, flags),
	  data(new Data)
{
	Init(text, menu, false);
}


BMenuField::BMenuField(BRect frame, const char* name, const char* text,
	BMenu* menu, bool fixedSize, uint32 resizingMode, uint32 flags)
	: BView(frame, name, resizingMode, flags),
	  data(new Data)
{
	Init(text, menu, fixedSize);
}


BMenuField::~BMenuField()
{
	free(data->label);
	delete data;
}


void
BMenuField::Init(const char* text, BMenu* fieldMenu, bool fixedSize)
{
	install_navigation();
	data->label = text != nullptr ? strdup(text) : nullptr;
	data->menu = fieldMenu;
	data->bar = nullptr;
	data->divider = text != nullptr ? floorf(Bounds().Width() / 2) : 0;
	data->labelAlignment = B_ALIGN_LEFT;
	data->enabled = true;
	data->fixed = fixedSize;
	data->marker = true;

	data->bar = new MenuFieldBar(this);
	if (data->menu != nullptr)
		data->bar->AddItem(data->menu);
	AddChild(data->bar);

	// The height follows the font; the width is the caller's.
	float height;
	GetPreferredSize(nullptr, &height);
	ResizeTo(Bounds().Width(), height);
	PlaceBar();
}


void
BMenuField::PlaceBar()
{
	if (data->bar == nullptr)
		return;
	BRect bounds = Bounds();
	float fieldHeight;
	GetPreferredSize(nullptr, &fieldHeight);
	// The bar leaves room for its shadow and a pixel of air.
	float barHeight = fieldHeight - 1;
	float width = bounds.right - data->divider;
	BMenuItem* item = data->bar->ItemAt(0);
	if (!data->fixed && item != nullptr) {
		// The bar fits the label it shows, within the field.
		float fit = 2 * kTextInset + kMarkerRoom - 1
			+ (item->Label() != nullptr ? ceilf(StringWidth(item->Label()))
										: 0);
		if (fit < width)
			width = fit;
	}
	if (width < 1)
		width = 1;
	float top = floorf((bounds.Height() + 1 - barHeight) / 2);
	if (top < 0)
		top = 0;
	data->bar->MoveTo(data->divider + 1, top);
	data->bar->ResizeTo(width - 1, barHeight - 1);
	float itemsWidth;
	float itemsHeight;
	data->bar->GetPreferredSize(&itemsWidth, &itemsHeight);
	Invalidate();
}


void
BMenuField::AttachedToWindow()
{
	rgb_color background = background_of(this);
	SetViewColor(background);
	SetLowColor(background);
	PlaceBar();
}


void
BMenuField::Draw(BRect)
{
	if (data->label == nullptr)
		return;
	rgb_color base = LowColor();
	if (base == B_TRANSPARENT_COLOR)
		base = panel_color();
	float baseline = centred_baseline(this, data->bar->Frame());
	float width = StringWidth(data->label);
	float x = 0;
	if (data->labelAlignment == B_ALIGN_RIGHT)
		x = data->divider - width - 3;
	else if (data->labelAlignment == B_ALIGN_CENTER)
		x = floorf((data->divider - width) / 2);
	SetHighColor(label_color(base, data->enabled));
	DrawString(data->label, BPoint(x, baseline));
}


// The deepest visible view of the subtree under point (view coordinates),
// children tested in order.
static BView*
deepest_at(BView* view, BPoint* point)
{
	for (int32 i = 0; i < view->CountChildren(); i++) {
		BView* child = view->ChildAt(i);
		if (child->IsHidden() || !child->Frame().Contains(*point))
			continue;
		*point = child->ConvertFromParent(*point);
		return deepest_at(child, point);
	}
	return view;
}


void
BMenuField::MouseDown(BPoint where)
{
	// Only the bar opens the menu. A field laid out with a frame much wider
	// than what it shows lies under its right-hand neighbours, which come
	// later in the view order: a press on the empty rest of the field
	// belongs to the view that is seen there.
	if (where.x <= data->bar->Frame().right)
		return;
	BView* parent = Parent();
	BWindow* window = Window();
	int32 count =
		parent != nullptr ? parent->CountChildren() : window->CountChildren();
	BPoint inParent = ConvertToParent(where);
	bool later = false;
	for (int32 i = 0; i < count; i++) {
		BView* sibling =
			parent != nullptr ? parent->ChildAt(i) : window->ChildAt(i);
		if (sibling == this) {
			later = true;
			continue;
		}
		if (!later || sibling->IsHidden()
			|| !sibling->Frame().Contains(inParent))
			continue;
		BPoint point = sibling->ConvertFromParent(inParent);
		BView* target = deepest_at(sibling, &point);
		target->MouseDown(point);
		return;
	}
}


void
BMenuField::KeyDown(const char* bytes, int32 numBytes)
{
	if (data->enabled && numBytes == 1
		&& (bytes[0] == B_SPACE || bytes[0] == B_DOWN_ARROW
			|| bytes[0] == B_UP_ARROW)) {
		OpenMenu();
		return;
	}
	BView::KeyDown(bytes, numBytes);
}


void
BMenuField::OpenMenu()
{
	MenuAccess::OpenBarItem(data->bar, 0, true);
}


void
BMenuField::MakeFocus(bool focus)
{
	BView::MakeFocus(focus);
	data->bar->Invalidate();
}


void
BMenuField::FrameResized(float width, float height)
{
	PlaceBar();
	BView::FrameResized(width, height);
}


void
BMenuField::GetPreferredSize(float* width, float* height)
{
	if (width != nullptr) {
		float widest = 0;
		if (data->menu != nullptr) {
			for (int32 i = 0; i < data->menu->CountItems(); i++) {
				const char* text = data->menu->ItemAt(i)->Label();
				float w = text != nullptr ? StringWidth(text) : 0;
				if (w > widest)
					widest = w;
			}
		}
		*width =
			data->divider + 1 + 2 * kTextInset + kMarkerRoom + ceilf(widest);
	}
	if (height != nullptr) {
		// As high as a field laid out for this font expects: its size plus
		// the bar's frame and air.
		BFont font;
		GetFont(&font);
		float lineHeight = font_line_height(this);
		float h = ceilf(font.Size()) + 11;
		if (h < lineHeight + 6)
			h = lineHeight + 6;
		*height = h;
	}
}


BMenu*
BMenuField::Menu() const
{
	return data->menu;
}


BMenuBar*
BMenuField::MenuBar() const
{
	return data->bar;
}


BMenuItem*
BMenuField::MenuItem() const
{
	return data->bar->ItemAt(0);
}


void
BMenuField::SetLabel(const char* text)
{
	if (!BPrivate::set_owned_string(data->label, text))
		return;
	Invalidate();
}


const char*
BMenuField::Label() const
{
	return data->label;
}


void
BMenuField::SetEnabled(bool on)
{
	if (on == data->enabled)
		return;
	data->enabled = on;
	if (data->menu != nullptr)
		data->menu->SetEnabled(on);
	if (on)
		SetFlags(Flags() | B_NAVIGABLE);
	else
		SetFlags(Flags() & ~(uint32)B_NAVIGABLE);
	data->bar->Invalidate();
	Invalidate();
}


bool
BMenuField::IsEnabled() const
{
	return data->enabled;
}


void
BMenuField::SetAlignment(alignment which)
{
	data->labelAlignment = which;
	Invalidate();
}


alignment
BMenuField::Alignment() const
{
	return data->labelAlignment;
}


void
BMenuField::SetDivider(float position)
{
	data->divider = floorf(position);
	PlaceBar();
}


float
BMenuField::Divider() const
{
	return data->divider;
}


void
BMenuField::ShowPopUpMarker()
{
	data->marker = true;
	data->bar->Invalidate();
}


void
BMenuField::HidePopUpMarker()
{
	data->marker = false;
	data->bar->Invalidate();
}
