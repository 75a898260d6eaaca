# Sources of this kit, listed one by one.
target_sources(platform PRIVATE
	storage/Attributes.cpp
	storage/BootVolume.cpp
	storage/CLibrary.cpp
	storage/Directory.cpp
	storage/DirectoryExtras.cpp
	storage/Entry.cpp
	storage/ErrnoStatus.cpp
	storage/File.cpp
	storage/FileCopy.cpp
	storage/FindDirectory.cpp
	storage/fs_attr.cpp
	storage/MimeType.cpp
	storage/Node.cpp
	storage/NodeExtras.cpp
	storage/NodeInfo.cpp
	storage/Path.cpp
	storage/PathFlattening.cpp
	storage/SafeFile.cpp
	storage/Statable.cpp
	storage/SymLink.cpp
	storage/Volume.cpp)

# The boot volume links the stand-in input server into its skeleton; a
# program outside the installed layout finds it where the build puts it.
set(KS_INPUT_SERVER_DIR ${PROJECT_BINARY_DIR}/platform/servers)
set_source_files_properties(storage/BootVolume.cpp PROPERTIES
	COMPILE_DEFINITIONS KS_INPUT_SERVER_PATH="${KS_INPUT_SERVER_DIR}/input_server")
