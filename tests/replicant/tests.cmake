# The desktop side's own arithmetic (replicant/Desktop).
if(TARGET ks_desktop)
	ks_test(NAME ReplicantDesktopTest
		SOURCES replicant/DesktopTest.cpp
		LIBS ks_desktop)
endif()
