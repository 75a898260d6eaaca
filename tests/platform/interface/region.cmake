# The area arithmetic of update regions and clipping.
ks_test(NAME RegionTest SOURCES platform/interface/RegionTest.cpp
	LIBS platform LABELS unit)
