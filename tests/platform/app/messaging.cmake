# Tests of the messaging core. The threaded ones also run under TSan.
ks_test(NAME LooperTest
	SOURCES platform/app/LooperTest.cpp
	LIBS platform
	LABELS unit tsan
	TIMEOUT 120)

ks_test(NAME MessengerTest
	SOURCES platform/app/MessengerTest.cpp
	LIBS platform
	LABELS unit tsan
	TIMEOUT 120)

ks_test(NAME MessageFilterTest
	SOURCES platform/app/MessageFilterTest.cpp
	LIBS platform
	LABELS unit tsan
	TIMEOUT 120)
