# The support kit: strings, lists, streams, byte order, locks.
ks_test(NAME StringTest SOURCES platform/support/StringTest.cpp
	LIBS platform)
ks_test(NAME ListTest SOURCES platform/support/ListTest.cpp LIBS platform)
ks_test(NAME DataIOTest SOURCES platform/support/DataIOTest.cpp
	LIBS platform)
ks_test(NAME LockerTest SOURCES platform/support/LockerTest.cpp
	LIBS platform LABELS unit tsan TIMEOUT 60)
# Races made on purpose in child processes: the race checker must report
# them (the test itself only looks at the reports).
ks_test(NAME RaceReportTest SOURCES platform/support/RaceReportTest.cpp
	LIBS platform PkgConfig::KS_GRAPHICS LABELS unit tsan TIMEOUT 120)
ks_test(NAME ArchivableTest SOURCES platform/support/ArchivableTest.cpp
	LIBS platform)
# The program's own classes are found by name only among exported symbols.
if(TARGET ArchivableTest)
	set_target_properties(ArchivableTest PROPERTIES ENABLE_EXPORTS ON)
endif()
ks_test(NAME StopWatchTest SOURCES platform/support/StopWatchTest.cpp
	LIBS platform)
ks_test(NAME BlockCacheTest SOURCES platform/support/BlockCacheTest.cpp
	LIBS platform LABELS unit tsan)
