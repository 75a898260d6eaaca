/*
 * BArchivable and the functions that make objects from archives, with the
 * archives of BHandler and BLooper. The program exports its symbols, so
 * the classes defined here are found by name as a program's own would be.
 */
#include <Archivable.h>

#include <errno.h>

#include <Handler.h>
#include <Looper.h>
#include <Message.h>

#include <gtest/gtest.h>


// Checks that objects survive the trip into a BMessage and back. Archive() stores the class name
// and the object's own fields; instantiate_object() uses that name to find the class's static
// Instantiate(), which validates the archive and then constructs from it. Widget and its
// namespaced subclass take this path in the first test. The later tests cover archives that must
// fail, with the errno each leaves, and the name and port capacity kept by handlers and loopers.
class Widget : public BArchivable {
public:
	explicit Widget(int32 widgetSize)
		: size(widgetSize)
	{
	}

	// Reads the same "size" field that Archive() writes, so the two must change together.
	Widget(BMessage* archive)
		: BArchivable(archive),
		  size(archive->FindInt32("size"))
	{
	}

	status_t
	Archive(BMessage* into, bool deep = true) const override
	{
		status_t status = BArchivable::Archive(into, deep);
		// The base class goes first and its failure ends the work: for a null message it returns
		// B_BAD_VALUE, and into is then never dereferenced.
		if (status == B_OK)
			status = into->AddInt32("size", size);
		return status;
	}

	static BArchivable* Instantiate(BMessage* archive);

	int32 size;
};


// Defined out of line, as a program's own classes are, so that the symbol
// exists whether or not anything here calls it.
BArchivable*
Widget::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "Widget"))
		return nullptr;
	return new Widget(archive);
}


namespace tools {

class Gadget : public Widget {
public:
	using Widget::Widget;

	// Needed although Widget has one: the inherited function would check for "Widget", refuse an
	// archive of this class, and could only ever make a plain Widget.
	static BArchivable* Instantiate(BMessage* archive);
};


BArchivable*
Gadget::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "tools::Gadget"))
		return nullptr;
	// Uses the archive constructor inherited from Widget; Archive() is inherited too, so the size
	// travels the same way.
	return new Gadget(archive);
}

} // namespace tools


TEST(ArchivableTest, ObjectsComeBackFromTheirArchives)
{
	struct Case {
		const char* what;
		Widget* original;
		const char* className;
	};
	const Case cases[] = {
		{"a class of the program", new Widget(12), "Widget"},
		{"a class in a namespace", new tools::Gadget(34), "tools::Gadget"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		BMessage archive;
		ASSERT_EQ(c.original->Archive(&archive), B_OK);
		EXPECT_STREQ(archive.FindString(B_CLASS_FIELD), c.className);
		EXPECT_NE(find_instantiation_func(c.className), nullptr);
		// Looking up by archive and by name must give the same function, and the signature passed
		// here must not change the result.
		EXPECT_EQ(find_instantiation_func(&archive),
			find_instantiation_func(c.className, "application/x-vnd.any"));

		// Starts at a value other than the expected -1, so the check below proves that the call
		// wrote it.
		image_id image = 0;
		BArchivable* object = instantiate_object(&archive, &image);
		Widget* widget = dynamic_cast<Widget*>(object);
		ASSERT_NE(widget, nullptr);
		// The cast above also accepts a subclass or a bare Widget. Comparing dynamic types catches
		// a Gadget archive that comes back as a Widget.
		EXPECT_EQ(typeid(*widget), typeid(*c.original));
		EXPECT_EQ(widget->size, c.original->size);
		EXPECT_EQ(image, -1);
		delete object;
		delete c.original;
	}
}


TEST(ArchivableTest, ArchivesThatCannotBeMadeFail)
{
	struct Case {
		const char* what;
		const char* className;
		int expectedErrno;
	};
	const Case cases[] = {
		{"no class", nullptr, B_BAD_VALUE},
		{"unknown class", "NoSuchClass", B_BAD_TYPE},
		{"not a class name", "2bad name", B_BAD_TYPE},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		BMessage archive;
		// The null case leaves the class field out altogether, rather than adding an empty name.
		if (c.className != nullptr)
			archive.AddString(B_CLASS_FIELD, c.className);
		// Cleared before each call, so that an errno left by an earlier case can't satisfy the
		// check.
		errno = 0;
		EXPECT_EQ(instantiate_object(&archive), nullptr);
		EXPECT_EQ(errno, c.expectedErrno);
	}
	errno = 0;
	EXPECT_EQ(instantiate_object(nullptr), nullptr);
	EXPECT_EQ(errno, B_BAD_VALUE);

	// The class's own check refuses an archive of another class.
	BMessage other;
	other.AddString(B_CLASS_FIELD, "Other");
	errno = 0;
	EXPECT_FALSE(validate_instantiation(&other, "Widget"));
	EXPECT_EQ(errno, B_MISMATCHED_VALUES);
	EXPECT_EQ(Widget::Instantiate(&other), nullptr);
	EXPECT_FALSE(validate_instantiation(nullptr, "Widget"));
	// AddString() appends, so the field now holds "Other" and then "Widget"; a match need not be
	// the first value.
	other.AddString(B_CLASS_FIELD, "Widget");
	EXPECT_TRUE(validate_instantiation(&other, "Widget"));
	EXPECT_EQ(BArchivable().Archive(nullptr), B_BAD_VALUE);
}


TEST(ArchivableTest, HandlersAndLoopersArchiveTheirNameAndCapacity)
{
	BHandler handler("named");
	BMessage archive;
	ASSERT_EQ(handler.Archive(&archive), B_OK);
	EXPECT_STREQ(archive.FindString(B_CLASS_FIELD), "BHandler");
	EXPECT_STREQ(archive.FindString("_name"), "named");
	BArchivable* object = instantiate_object(&archive);
	BHandler* copy = dynamic_cast<BHandler*>(object);
	ASSERT_NE(copy, nullptr);
	EXPECT_STREQ(copy->Name(), "named");
	delete object;
	EXPECT_EQ(BHandler::Instantiate(&archive) != nullptr, true);
	BMessage notHandler;
	notHandler.AddString(B_CLASS_FIELD, "Widget");
	EXPECT_EQ(BHandler::Instantiate(&notHandler), nullptr);

	BLooper* looper = new BLooper("loop", B_NORMAL_PRIORITY, 17);
	BMessage looperArchive;
	ASSERT_EQ(looper->Archive(&looperArchive), B_OK);
	// Quit() deletes the looper, so from here on only the archive is read.
	looper->Quit();
	EXPECT_STREQ(looperArchive.FindString(B_CLASS_FIELD), "BLooper");
	EXPECT_STREQ(looperArchive.FindString("_name"), "loop");
	EXPECT_EQ(looperArchive.FindInt32("_port_cap"), 17);

	object = instantiate_object(&looperArchive);
	BLooper* made = dynamic_cast<BLooper*>(object);
	ASSERT_NE(made, nullptr);
	EXPECT_STREQ(made->Name(), "loop");
	// Locked by its maker, like any new looper; it runs and quits.
	EXPECT_TRUE(made->IsLocked());
	// Run() gives up the maker's lock, which is why the looper is locked again before it is
	// archived and told to quit.
	made->Run();
	ASSERT_TRUE(made->Lock());
	BMessage again;
	ASSERT_EQ(made->Archive(&again), B_OK);
	EXPECT_EQ(again.FindInt32("_port_cap"), 17);
	// Quit() also frees the object, so unlike the handler above it gets no delete.
	made->Quit();
}
