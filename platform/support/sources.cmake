# Sources of the support kit, listed one by one.
target_sources(platform PRIVATE
	support/Archivable.cpp
	support/Autolock.cpp
	support/BlockCache.cpp
	support/AutolockLooper.cpp
	support/ByteOrder.cpp
	support/DataIO.cpp
	support/Flattenable.cpp
	support/KernelPorts.cpp
	support/KernelSemaphores.cpp
	support/KernelThreads.cpp
	support/List.cpp
	support/Locker.cpp
	support/OS.cpp
	support/StopWatch.cpp
	support/String.cpp)
