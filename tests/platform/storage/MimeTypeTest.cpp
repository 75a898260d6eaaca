/*
 * BMimeType: which strings are types.
 */
#include <string>

#include <gtest/gtest.h>

#include <Bitmap.h>
#include <MimeType.h>


// Checks which strings BMimeType takes as types, how it finds supertypes and compares, and which
// bitmaps GetIcon accepts. It works on strings and bitmaps alone, with no files. Tables hold the
// inputs, and for each string the static IsValid and a constructed object must give the same
// verdict.
TEST(BMimeType, AcceptsSupertypesAndFullTypesOnly)
{
	// "a/" and B_MIME_TYPE_LENGTH - 3 letters make B_MIME_TYPE_LENGTH - 1 characters, which leaves
	// room for the ending zero. One letter more is too long.
	std::string longest = "a/" + std::string(B_MIME_TYPE_LENGTH - 3, 'b');
	std::string tooLong = longest + "b";
	struct Case {
		std::string type;
		bool valid;
	};
	const Case cases[] = {
		{"text/plain", true},
		{"application/x-vnd.Be-bookmark", true},
		{"application/x-vnd.orvik.kestranesettings", true},
		{"text", true},
		{longest, true},
		{tooLong, false},
		{"", false},
		{"text/", false},
		{"/plain", false},
		{"text/plain/more", false},
		{"te xt/plain", false},
		{"text/pl@in", false},
		{"text/plain;charset=utf-8", false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.type);
		EXPECT_EQ(BMimeType::IsValid(c.type.c_str()), c.valid);
		// A refused string is not kept: the object reports B_BAD_VALUE and its Type() is null.
		BMimeType type(c.type.c_str());
		EXPECT_EQ(type.InitCheck(), c.valid ? B_OK : B_BAD_VALUE);
		EXPECT_EQ(type.IsValid(), c.valid);
		if (c.valid) {
			EXPECT_STREQ(type.Type(), c.type.c_str());
		} else {
			EXPECT_EQ(type.Type(), nullptr);
		}
	}
	EXPECT_FALSE(BMimeType::IsValid(nullptr));
}


TEST(BMimeType, SupertypesAndComparison)
{
	// Comparison ignores case, but the object keeps the spelling it was given, as the supertype
	// "Text" shows.
	BMimeType type("Text/Plain");
	EXPECT_TRUE(type == "text/plain");
	EXPECT_FALSE(type.IsSupertypeOnly());
	BMimeType super;
	ASSERT_EQ(type.GetSupertype(&super), B_OK);
	EXPECT_STREQ(super.Type(), "Text");
	EXPECT_TRUE(super.IsSupertypeOnly());
	BMimeType none;
	// A supertype has none above it, so asking for one is a bad value.
	EXPECT_EQ(super.GetSupertype(&none), B_BAD_VALUE);
}


TEST(BMimeType, IconsNeedACmap8BitmapOfTheIconsSize)
{
	BMimeType type("application/x-vnd.Be-bookmark");
	// BRect's edges are included: 0 to 15 is 16 pixels and 0 to 31 is 32.
	BBitmap mini(BRect(0, 0, 15, 15), B_CMAP8);
	BBitmap large(BRect(0, 0, 31, 31), B_CMAP8);
	// The right size for a mini icon, so its colour space alone can be the reason to refuse it.
	BBitmap deep(BRect(0, 0, 15, 15), B_RGB32);
	struct Case {
		const char* what;
		BBitmap* bitmap;
		icon_size which;
		status_t status;
	};
	const Case cases[] = {
		// The system keeps no icons: right bitmaps find none.
		{"mini", &mini, B_MINI_ICON, B_ENTRY_NOT_FOUND},
		{"large", &large, B_LARGE_ICON, B_ENTRY_NOT_FOUND},
		{"mini size for a large icon", &mini, B_LARGE_ICON, B_BAD_VALUE},
		{"large size for a mini icon", &large, B_MINI_ICON, B_BAD_VALUE},
		{"not CMAP8", &deep, B_MINI_ICON, B_BAD_VALUE},
		{"no bitmap", nullptr, B_MINI_ICON, B_BAD_VALUE},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		EXPECT_EQ(type.GetIcon(c.bitmap, c.which), c.status);
	}
}
