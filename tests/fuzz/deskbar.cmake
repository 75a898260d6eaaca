ks_fuzz(NAME fuzz_deskbar SOURCES fuzz/FuzzDeskbar.cpp LIBS platform)
