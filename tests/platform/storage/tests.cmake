# Tests of the storage kit, the C library calls on the boot volume, the
# stand-in Deskbar and the stand-in input server.
ks_test(NAME StorageTest
	SOURCES
		platform/storage/AddOnsTest.cpp
		platform/storage/BootVolumeTest.cpp
		platform/storage/CLibraryTest.cpp
		platform/storage/DirectoryTest.cpp
		platform/storage/EntryTest.cpp
		platform/storage/FileTest.cpp
		platform/storage/MimeTypeTest.cpp
		platform/storage/NodeTest.cpp
		platform/storage/NodeAttributeTest.cpp
		platform/storage/PathTest.cpp
		platform/storage/SafeFileTest.cpp
	LIBS platform
	LABELS unit)
# The volume skeleton links the stand-in input server, and the tests run it
# and look at the add-ons built beside the program.
add_dependencies(StorageTest input_server)
if(TARGET ks_addons)
	add_dependencies(StorageTest ks_addons)
endif()

ks_test(NAME DeskbarTest
	SOURCES platform/storage/DeskbarTest.cpp
	LIBS platform
	LABELS unit tsan)

ks_test(NAME ReplicantLaunchTest
	SOURCES platform/storage/ReplicantLaunchTest.cpp
	LIBS platform)
if(TARGET ks_addons)
	add_dependencies(ReplicantLaunchTest ks_addons)
endif()
