# The kernel kit: threads, semaphores and ports. Threaded throughout, so
# they also run under TSan.
ks_test(NAME KernelTest
	SOURCES
		platform/kernel/PortTest.cpp
		platform/kernel/SemaphoreTest.cpp
		platform/kernel/ThreadTest.cpp
	LIBS platform
	LABELS unit tsan
	TIMEOUT 120)
