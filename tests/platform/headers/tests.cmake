# The public headers, each compiled on its own.
ks_test(NAME PublicHeadersTest
	SOURCES
		platform/headers/PublicHeadersTest.cpp
		platform/headers/HandlerHeader.cpp
		platform/headers/LooperHeader.cpp
		platform/headers/MessageHeader.cpp
		platform/headers/MessengerHeader.cpp
		platform/headers/NodeHeader.cpp
		platform/headers/StringHeader.cpp
	LIBS platform)
