/*
 * Numbers the platform writes keep a decimal point under a locale whose
 * decimal separator is a comma: text made by BString may be stored or
 * parsed, and the PrintToStream dumps separate their fields by commas.
 */
#include <gtest/gtest.h>

#include <locale.h>
#include <stdio.h>

#include <functional>
#include <string>
#include <vector>

#include <Font.h>
#include <Message.h>
#include <Rect.h>
#include <String.h>

namespace {

// Only this thread takes the comma locale: the rest of the process, and
// its environment, stay as they are.
class DecimalCommaTest : public ::testing::Test {
protected:
	void
	SetUp() override
	{
		comma = newlocale(LC_ALL_MASK, "de_DE.UTF-8", (locale_t)0);
		ASSERT_NE((locale_t)0, comma)
			<< "de_DE.UTF-8 is not installed (tools/install-deps.sh test "
			   "installs locales-all)";
		previous = uselocale(comma);
		char probe[16];
		snprintf(probe, sizeof(probe), "%.1f", 0.5);
		ASSERT_STREQ("0,5", probe) << "the locale must write a comma";
	}

	void
	TearDown() override
	{
		if (previous != (locale_t)0)
			uselocale(previous);
		if (comma != (locale_t)0)
			freelocale(comma);
	}

	locale_t comma = (locale_t)0;
	locale_t previous = (locale_t)0;
};


TEST_F(DecimalCommaTest, BStringWritesAPoint)
{
	struct Case {
		double value;
		const char* expected;
	} cases[] = {
		{1.5, "1.50"},
		{-0.125, "-0.12"},
		{2.0 / 3, "0.67"},
		{0, "0.00"},
		{1234567.891, "1234567.89"},
		{1e20, "100000000000000000000.00"},
	};
	for (const Case& c : cases) {
		BString text;
		text << "x=" << c.value;
		EXPECT_EQ(std::string("x=") + c.expected, text.String()) << c.value;
	}
	BString single;
	single << 0.25f;
	EXPECT_STREQ("0.25", single.String());
}


TEST_F(DecimalCommaTest, DumpsWriteAPoint)
{
	BMessage message('tEST');
	message.AddFloat("f", 0.5f);
	message.AddDouble("d", 2.25);
	message.AddPoint("p", BPoint(1.5, 2));
	message.AddRect("r", BRect(0.5, 1, 2, 3));
	BFont font;
	font.SetSize(10.5);

	struct Case {
		std::function<void()> print;
		std::vector<const char*> expected;
	} cases[] = {
		{[] { BRect(0.5, 1, 2.5, 3).PrintToStream(); },
			{"BRect(l:0.5, t:1.0, r:2.5, b:3.0)\n"}},
		{[&] { font.PrintToStream(); }, {" 10.5)\n"}},
		{[&] { message.PrintToStream(); },
			{"float(0.5000)", "double(2.25000000)", "BPoint(x:1.5, y:2.0)",
				"BRect(l:0.5, t:1.0, r:2.0, b:3.0)"}},
	};
	for (const Case& c : cases) {
		testing::internal::CaptureStdout();
		c.print();
		std::string printed = testing::internal::GetCapturedStdout();
		for (const char* part : c.expected)
			EXPECT_NE(std::string::npos, printed.find(part))
				<< "'" << part << "' not in: " << printed;
	}
}

} // namespace
