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
