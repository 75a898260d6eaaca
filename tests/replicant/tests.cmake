# The desktop side's own arithmetic (replicant/Desktop).
ks_test(NAME ReplicantDesktopTest
	SOURCES replicant/DesktopTest.cpp
	LIBS ks_desktop)
