# The frame store reading a frames file of any bytes and writing it back.
ks_fuzz(NAME fuzz_frames
	SOURCES fuzz/FuzzFrames.cpp ${PROJECT_SOURCE_DIR}/viewlib/IWindowPrefs.cpp
		${PROJECT_SOURCE_DIR}/viewlib/IAtomicWrite.cpp
	LIBS platform)
target_include_directories(fuzz_frames PRIVATE ${PROJECT_SOURCE_DIR}/viewlib)
