/*
 * Divider alignment: every member of a group takes the largest divider its
 * members' labels need.
 */
#include "IDividable.h"

#include <gtest/gtest.h>

#include "IPopUp.h"
#include "ITextControl.h"
#include "IVGroup.h"
#include "LayoutTestSupport.h"

KSTEST_VIEW_APP();


namespace {

// A member with a preset need that records the divider it is given.
class Member : public kstest::Probe, public IDividable {
public:
	explicit Member(float wanted)
		: Probe(1, 0, kLayoutUnlimited),
		  need(wanted)
	{
	}
	virtual ~Member() override { deleted++; }

	virtual float
	MinDivider() override
	{
		return need;
	}
	virtual void
	SetCurrentDivider(float divider) override
	{
		given = divider;
	}

	float need;
	float given = -1;
	static inline int deleted = 0;
};

} // namespace


TEST(IDividableGroup, AlignsEveryMemberToTheLargestNeed)
{
	IVGroup column(0, 1);
	Member* members[] = {new Member(40), new Member(75), new Member(60)};
	IDividableGroup group;
	for (Member* member : members) {
		column.AddChild(member);
		EXPECT_TRUE(group.AddChildView(member));
	}

	group.MakeSameSize();
	for (Member* member : members)
		EXPECT_EQ(member->given, 75);
}


TEST(IDividableGroup, StopsAtTheFirstMemberThatIsNotDividable)
{
	IVGroup column(0, 1);
	Member* first = new Member(40);
	kstest::Probe* plain = new kstest::Probe(1, 0, 10);
	Member* after = new Member(90);
	column.AddChild(first);
	column.AddChild(plain);
	column.AddChild(after);
	IDividableGroup group;
	group.AddChildView(first);
	group.AddChildView(plain);
	group.AddChildView(after);

	group.MakeSameSize();
	EXPECT_EQ(first->given, 40);
	EXPECT_EQ(after->given, -1);
}


TEST(IDividableGroup, MembershipAndOwnership)
{
	IVGroup column(0, 1);
	Member* a = new Member(10);
	Member* b = new Member(20);
	Member* stranger = new Member(30);
	column.AddChild(a);
	column.AddChild(b);
	column.AddChild(stranger);

	Member::deleted = 0;
	{
		IDividableGroup group;
		// An empty group has nothing to align.
		group.MakeSameSize();

		group.AddChildView(a);
		group.AddChildView(b);
		group.AddChildView(a);
		EXPECT_EQ(group.CountChildViews(), 3);

		group.RemoveChildView(stranger);
		EXPECT_EQ(group.CountChildViews(), 3);

		// Only the first occurrence goes.
		group.RemoveChildView(a);
		EXPECT_EQ(group.CountChildViews(), 2);
		EXPECT_EQ(group.ChildViewAt(0), b);
		EXPECT_EQ(group.ChildViewAt(1), a);
		EXPECT_EQ(group.ChildViewAt(2), nullptr);
		EXPECT_EQ(group.ChildViewAt(-1), nullptr);
	}
	// The views belong to their parent, not to the group.
	EXPECT_EQ(Member::deleted, 0);
	EXPECT_EQ(column.CountChildren(), 3);
	EXPECT_EQ(a->Parent(), &column);
}


TEST(IDividableGroup, AlignsTextFieldsAndPopUpsWithDifferentLabels)
{
	IVGroup column(0, 1);
	ITextControl* shortLabel = new ITextControl("Name", "", NULL, NULL, 1);
	ITextControl* longLabel =
		new ITextControl("Activation delay (10th/sec)", "", NULL, NULL, 1);
	IPopUp* unlabelled = new IPopUp(NULL, NULL, 0);
	IPopUp* labelled = new IPopUp("Switch", NULL, NULL, 0);
	column.AddChild(shortLabel);
	column.AddChild(longLabel);
	column.AddChild(unlabelled);
	column.AddChild(labelled);

	float need = longLabel->MinDivider();
	EXPECT_GT(need, shortLabel->MinDivider());
	EXPECT_EQ(unlabelled->MinDivider(), 0);

	IDividableGroup group;
	group.AddChildView(shortLabel);
	group.AddChildView(unlabelled);
	group.AddChildView(longLabel);
	group.AddChildView(labelled);
	group.MakeSameSize();

	EXPECT_EQ(shortLabel->Divider(), need);
	EXPECT_EQ(longLabel->Divider(), need);
	EXPECT_EQ(unlabelled->Divider(), need);
	EXPECT_EQ(labelled->Divider(), need);
	// A pop-up measures with the divider it was given; a text field's
	// minimum width does not depend on it.
	EXPECT_EQ(labelled->CalcLayout().minWidth, need + 26);
	EXPECT_EQ(shortLabel->CalcLayout().minWidth,
		shortLabel->StringWidth("Name") + 40);
}
