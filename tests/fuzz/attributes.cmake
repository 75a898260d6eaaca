ks_fuzz(NAME fuzz_attributes SOURCES fuzz/FuzzAttributes.cpp LIBS platform)
