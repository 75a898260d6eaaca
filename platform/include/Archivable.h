/*
 * BArchivable: an object that can store itself in a BMessage (an archive)
 * and be made again from one.
 *
 * An archive names the object's class in its "class" field. To be made
 * again, a class provides a static Instantiate(BMessage*) that checks the
 * archive with validate_instantiation and returns a new object built by its
 * archiving constructor. instantiate_object finds that function by the
 * class name among the symbols the process exports: those of shared
 * libraries, and an executable's own when it is linked to export them
 * (-rdynamic).
 */
#ifndef ARCHIVABLE_H
#define ARCHIVABLE_H

#include <OS.h>
#include <SupportDefs.h>

class BMessage;

// The field an archive names its class in.
#define B_CLASS_FIELD "class"
// The field that names the signature of the program or add-on holding the
// class.
#define B_ADD_ON_FIELD "add_on"


class BArchivable {
public:
	BArchivable();
	// The archiving constructor: the base keeps nothing of the archive.
	BArchivable(BMessage* from);
	virtual ~BArchivable();

	// Adds the object's class name to the "class" field; a subclass calls
	// its base's Archive first and then adds its own fields. deep: archive
	// the objects this one owns as well.
	virtual status_t Archive(BMessage* into, bool deep = true) const;
	// The base class cannot be made from an archive: NULL.
	static BArchivable* Instantiate(BMessage* from);
};


typedef BArchivable* (*instantiation_func)(BMessage*);

// A new object of the class the archive names, or NULL with errno set:
// B_BAD_VALUE without an archive or class name, B_BAD_TYPE when no
// Instantiate of that class is found. id, when given, gets the image the
// function was found in (-1: the program itself or none).
BArchivable* instantiate_object(BMessage* from, image_id* id);
BArchivable* instantiate_object(BMessage* from);
// Whether the archive names className in its "class" field; sets errno to
// B_MISMATCHED_VALUES when it does not, B_BAD_VALUE without an archive.
bool validate_instantiation(BMessage* from, const char* className);
// className's Instantiate function, or NULL. The signature of the program
// that holds the class is not needed: the whole process is searched.
instantiation_func find_instantiation_func(
	const char* className, const char* signature);
instantiation_func find_instantiation_func(const char* className);
// The function for the archive's class.
instantiation_func find_instantiation_func(BMessage* archive);

#endif // ARCHIVABLE_H
