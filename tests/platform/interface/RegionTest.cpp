/*
 * BRegion: the area a run of Include calls covers, pixel by pixel, with
 * its rectangles kept disjoint, and how many rectangles it takes to hold a
 * frame included after, or before, the frames inside it.
 */
#include <Region.h>

#include <gtest/gtest.h>

#include <vector>


namespace {

const int kSide = 48;


// The pixels of the grid each rectangle of region covers, summed: 1 where
// exactly one covers a pixel.
std::vector<int>
Coverage(const BRegion& region)
{
	std::vector<int> cover(kSide * kSide, 0);
	for (int32 i = 0; i < region.CountRects(); i++) {
		BRect r = region.RectAt(i);
		for (int y = (int)r.top; y <= (int)r.bottom; y++) {
			for (int x = (int)r.left; x <= (int)r.right; x++)
				cover[y * kSide + x]++;
		}
	}
	return cover;
}


struct IncludeCase {
	const char* name;
	std::vector<BRect> rects;
	// -1: any number of rectangles.
	int32 expectedRects;
};


TEST(RegionTest, IncludeCoversTheUnionOnceAndDropsWhatANewRectCovers)
{
	const IncludeCase cases[] = {
		{"a frame after the frames inside it",
			{BRect(2, 2, 9, 9), BRect(12, 2, 20, 30), BRect(4, 20, 8, 40),
				BRect(0, 0, 30, 44)},
			1},
		{"a frame before the frames inside it",
			{BRect(0, 0, 30, 44), BRect(2, 2, 9, 9), BRect(4, 20, 8, 40)}, 1},
		{"a column of boxes moved down by half a box, then the column",
			{BRect(0, 0, 20, 9), BRect(0, 10, 20, 19), BRect(0, 20, 20, 29),
				BRect(0, 5, 20, 14), BRect(0, 15, 20, 24), BRect(0, 25, 20, 34),
				BRect(0, 0, 20, 34)},
			1},
		{"staggered overlaps, nothing covering all",
			{BRect(0, 0, 19, 19), BRect(10, 10, 29, 29), BRect(5, 25, 40, 30),
				BRect(15, 0, 17, 47)},
			-1},
		{"a frame covering some of the earlier ones",
			{BRect(0, 0, 9, 9), BRect(30, 30, 39, 39), BRect(20, 0, 29, 9),
				BRect(15, 0, 35, 12)},
			-1},
		{"the same rectangle twice", {BRect(3, 3, 7, 7), BRect(3, 3, 7, 7)}, 1},
	};
	for (const IncludeCase& c : cases) {
		SCOPED_TRACE(c.name);
		BRegion region;
		std::vector<int> wanted(kSide * kSide, 0);
		for (BRect r : c.rects) {
			region.Include(r);
			for (int y = (int)r.top; y <= (int)r.bottom; y++) {
				for (int x = (int)r.left; x <= (int)r.right; x++)
					wanted[y * kSide + x] = 1;
			}
		}
		std::vector<int> cover = Coverage(region);
		int wrong = 0;
		for (int i = 0; i < kSide * kSide; i++)
			wrong += cover[i] != wanted[i];
		EXPECT_EQ(wrong, 0) << "pixels covered not once where included, "
							   "or covered where not";
		if (c.expectedRects >= 0) {
			EXPECT_EQ(region.CountRects(), c.expectedRects);
		}
	}
}

} // namespace
