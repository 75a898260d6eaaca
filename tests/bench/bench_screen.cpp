/*
 * The cost of painting on the headless host: invalidating and repainting a
 * window of 100 small views, and one resize followed by a full repaint.
 * Both paint in the calling thread (UpdateIfNeeded), so the numbers are
 * the drawing and the update bookkeeping without thread hand-offs.
 */
#include <benchmark/benchmark.h>

#include <stdio.h>

#include <vector>

#include <View.h>
#include <Window.h>

#include "host/HeadlessHost.h"

namespace {

class Cell : public BView {
public:
	Cell(BRect frame, uint32 mode, int32 number)
		: BView(frame, "cell", mode, B_WILL_DRAW | B_FULL_UPDATE_ON_RESIZE)
	{
		snprintf(label, sizeof(label), "%d", (int)number);
		SetViewColor(216, 216, 216);
		SetLowColor(216, 216, 216);
	}

	virtual void
	Draw(BRect) override
	{
		BRect bounds = Bounds();
		SetHighColor(255, 255, 255);
		StrokeLine(bounds.LeftBottom(), bounds.LeftTop());
		StrokeLine(bounds.RightTop());
		SetHighColor(128, 128, 128);
		StrokeLine(bounds.RightBottom());
		StrokeLine(bounds.LeftBottom());
		SetHighColor(0, 0, 0);
		DrawString(label, BPoint(4, bounds.bottom - 5));
	}

private:
	char label[16];
};


struct Fixture {
	Fixture()
	{
		host::HeadlessHost* host = host::HeadlessHost::Install();
		window = new BWindow(BRect(100, 100, 499, 399), "bench",
			B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0);
		// A 10 × 10 grid of 40 × 30 cells; the right column and the bottom
		// row stretch, the others stay.
		for (int32 row = 0; row < 10; row++) {
			for (int32 column = 0; column < 10; column++) {
				uint32 mode = B_FOLLOW_LEFT | B_FOLLOW_TOP;
				if (column == 9)
					mode = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP;
				if (row == 9)
					mode = (mode & 0x0fff) | (B_FOLLOW_TOP_BOTTOM & 0xf0f0);
				Cell* cell = new Cell(BRect(column * 40, row * 30,
										  column * 40 + 39, row * 30 + 29),
					mode, row * 10 + column);
				cells.push_back(cell);
				window->AddChild(cell);
			}
		}
		window->Show();
		if (host != NULL)
			host->Settle();
	}

	~Fixture()
	{
		if (window->Lock())
			window->Quit();
	}

	BWindow* window;
	std::vector<Cell*> cells;
};


Fixture&
TheFixture()
{
	static Fixture* fixture = new Fixture;
	return *fixture;
}


void
BM_InvalidateAndRepaint100Views(benchmark::State& state)
{
	Fixture& fixture = TheFixture();
	for (auto _ : state) {
		fixture.window->Lock();
		for (BView* cell : fixture.cells)
			cell->Invalidate();
		fixture.window->UpdateIfNeeded();
		fixture.window->Unlock();
	}
}
BENCHMARK(BM_InvalidateAndRepaint100Views)->Unit(benchmark::kMicrosecond);


void
BM_ResizeWithFullRepaint(benchmark::State& state)
{
	Fixture& fixture = TheFixture();
	bool wide = false;
	for (auto _ : state) {
		fixture.window->Lock();
		wide = !wide;
		fixture.window->ResizeTo(wide ? 519 : 399, wide ? 359 : 299);
		fixture.window->UpdateIfNeeded();
		fixture.window->Unlock();
	}
}
BENCHMARK(BM_ResizeWithFullRepaint)->Unit(benchmark::kMicrosecond);

} // namespace


BENCHMARK_MAIN();
