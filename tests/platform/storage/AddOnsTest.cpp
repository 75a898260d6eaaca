/*
 * The stand-in add-ons the build puts beside the program carry the
 * attributes that installing them copies.
 */
#include <stdlib.h>

#include <string>

#include <gtest/gtest.h>

#include <Node.h>
#include <NodeInfo.h>
#include <TypeConstants.h>

#include "StorageTestSupport.h"


// Reads the type and version attributes back from the add-on files under KS_BUILD_DIR, first
// through BNodeInfo and then straight from the node.
TEST(StandInAddOns, SitBesideTheProgramWithTypeAndVersion)
{
	const char* build = getenv("KS_BUILD_DIR");
	if (build == nullptr)
		GTEST_SKIP() << "KS_BUILD_DIR is not set: run the test through ctest";
	std::string folder = std::string(build) + "/app/add-ons";
	SKIP_WITHOUT_USER_XATTRS(folder);

	for (const char* name : {"Kestrane", "KSServerFilter"}) {
		SCOPED_TRACE(name);
		BNode node((folder + "/" + name).c_str());
		ASSERT_EQ(node.InitCheck(), B_OK);
		EXPECT_TRUE(node.IsFile());

		char type[B_MIME_TYPE_LENGTH];
		BNodeInfo info(&node);
		ASSERT_EQ(info.GetType(type), B_OK);
		EXPECT_STREQ(type, "application/x-vnd.Be-elfexecutable");

		attr_info version;
		ASSERT_EQ(node.GetAttrInfo("KS:version", &version), B_OK);
		EXPECT_EQ(version.type, (uint32)B_STRING_TYPE);
		char text[16] = {};
		// The stored value counts its terminator: "2.2.1" is five characters plus a null, hence 6
		// bytes. Reading at most 15 leaves the zeroed last byte of text as an end in any case.
		ASSERT_EQ(node.ReadAttr(
					  "KS:version", B_STRING_TYPE, 0, text, sizeof(text) - 1),
			6);
		EXPECT_STREQ(text, "2.2.1");
	}
}
