/*
 * The sharing of a line's length by weight in whole pixels, as a table that
 * the row and the column tests both run: a row shares its width, a column
 * its height, by the same rules.
 */
#ifndef LINE_SHARING_CASES_H
#define LINE_SHARING_CASES_H

#include <vector>

#include <InterfaceDefs.h>

#include "LayoutTestSupport.h"

namespace kstest {

// A child's weight and its limits along the line's main axis.
struct Wanted {
	float weight;
	float minimum;
	float maximum;
};


struct SharingCase {
	const char* what;
	float spacing;
	std::vector<Wanted> children;
	float length;
	std::vector<float> expected;
};


inline std::vector<SharingCase>
SharingCases()
{
	const float u = kLayoutUnlimited;
	return {
		{"the odd pixel goes to the first child", 0, {{1, 0, u}, {1, 0, u}},
			101, {51, 50}},
		{"three odd pixels, earlier children first", 0,
			{{1, 0, u}, {1, 0, u}, {1, 0, u}, {1, 0, u}}, 103,
			{26, 26, 26, 25}},
		{"shares follow the weights", 0, {{1, 0, u}, {2, 0, u}}, 300,
			{100, 200}},
		{"a child raised to its minimum takes from the others", 0,
			{{1, 70, u}, {1, 10, u}}, 100, {70, 30}},
		{"too short: weighted children stop at their minima", 0,
			{{1, 70, u}, {1, 40, u}}, 100, {70, 40}},
		{"fixed children keep their minimum", 0, {{0, 50, u}, {1, 0, u}}, 200,
			{50, 150}},
		{"fixed children are not shrunk", 0, {{0, 80, u}, {1, 30, u}}, 100,
			{80, 30}},
		{"surplus beyond the maxima stays empty", 0, {{1, 0, 30}, {1, 0, 30}},
			100, {30, 30}},
		{"spacing is taken per child", 10, {{1, 0, u}, {1, 0, u}}, 100,
			{40, 40}},
		{"all fixed: the passes end with pixels left over", 4,
			{{0, 10, 10}, {0, 20, 20}}, 100, {10, 20}},
	};
}


// Builds a line of probes along axis, runs the preference pass and lays it
// out length pixels long and 40 across; returns the probes' lengths along
// the axis.
template <class Group>
std::vector<float>
ShareAlong(orientation axis, float spacing, const std::vector<Wanted>& wanted,
	float length)
{
	Group line(spacing, 1);
	std::vector<Probe*> probes;
	for (const Wanted& child : wanted) {
		Probe* probe = axis == B_HORIZONTAL
			? new Probe(child.weight, child.minimum, child.maximum)
			: new Probe(child.weight, 0, kLayoutUnlimited, child.minimum,
				child.maximum);
		probes.push_back(probe);
		line.AddChild(probe);
	}
	line.CalcLayout();
	line.Layout(axis == B_HORIZONTAL ? BRect(0, 0, length - 1, 39)
									 : BRect(0, 0, 39, length - 1));

	std::vector<float> lengths;
	for (Probe* probe : probes) {
		BRect frame = probe->LastFrame();
		lengths.push_back(
			(axis == B_HORIZONTAL ? frame.Width() : frame.Height()) + 1);
	}
	return lengths;
}

} // namespace kstest

#endif // LINE_SHARING_CASES_H
