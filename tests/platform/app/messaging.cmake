# Tests of the messaging core. The threaded ones also run under TSan.
ks_test(NAME LooperTest
	SOURCES platform/app/LooperTest.cpp
	LIBS platform
	LABELS unit tsan
	TIMEOUT 120)

ks_test(NAME HandlerObservingTest
	SOURCES platform/app/HandlerObservingTest.cpp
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

ks_test(NAME MessageRunnerTest
	SOURCES platform/app/MessageRunnerTest.cpp
	LIBS platform
	LABELS unit tsan
	TIMEOUT 120)

ks_test(NAME InvokerTest
	SOURCES platform/app/InvokerTest.cpp
	LIBS platform
	LABELS unit tsan
	TIMEOUT 60)

ks_test(NAME ApplicationTest
	SOURCES platform/app/ApplicationTest.cpp
	LIBS platform
	LABELS unit tsan
	TIMEOUT 120)

# A second process of the same signature must find the first: the tests
# start this small exclusively launched program.
if(NOT KS_FUZZ)
	add_executable(exclusive_launch_app platform/app/ExclusiveLaunchApp.cpp)
	target_compile_options(exclusive_launch_app PRIVATE ${KS_WARNINGS})
	target_include_directories(exclusive_launch_app PRIVATE
		${PROJECT_SOURCE_DIR}/platform)
	target_link_libraries(exclusive_launch_app PRIVATE platform)

	add_executable(attribute_launch_app platform/app/ExclusiveLaunchApp.cpp)
	target_compile_definitions(attribute_launch_app PRIVATE
		KS_FLAGS_FROM_ATTRIBUTE)
	target_compile_options(attribute_launch_app PRIVATE ${KS_WARNINGS})
	target_include_directories(attribute_launch_app PRIVATE
		${PROJECT_SOURCE_DIR}/platform)
	target_link_libraries(attribute_launch_app PRIVATE platform)
endif()

ks_test(NAME ExclusiveLaunchTest
	SOURCES platform/app/ExclusiveLaunchTest.cpp
	LIBS platform
	LABELS unit
	TIMEOUT 120)
if(TARGET ExclusiveLaunchTest)
	add_dependencies(ExclusiveLaunchTest exclusive_launch_app
		attribute_launch_app)
	target_compile_definitions(ExclusiveLaunchTest PRIVATE
		KS_EXCLUSIVE_APP="$<TARGET_FILE:exclusive_launch_app>"
		KS_ATTRIBUTE_APP="$<TARGET_FILE:attribute_launch_app>")
endif()

ks_test(NAME RosterTest
	SOURCES platform/app/RosterTest.cpp
	LIBS platform
	LABELS unit
	TIMEOUT 120)

# Another process to message: a small application the tests start.
if(NOT KS_FUZZ)
	add_executable(remote_peer_app platform/app/RemotePeerApp.cpp)
	target_compile_options(remote_peer_app PRIVATE ${KS_WARNINGS})
	target_link_libraries(remote_peer_app PRIVATE platform)
endif()

ks_test(NAME RemoteMessengerTest
	SOURCES platform/app/RemoteMessengerTest.cpp
	LIBS platform
	LABELS unit tsan
	TIMEOUT 120)
if(TARGET RemoteMessengerTest)
	add_dependencies(RemoteMessengerTest remote_peer_app)
	target_compile_definitions(RemoteMessengerTest PRIVATE
		KS_REMOTE_PEER_APP="$<TARGET_FILE:remote_peer_app>")
endif()

ks_test(NAME UnixSocketTest
	SOURCES platform/app/UnixSocketTest.cpp
	LIBS platform
	LABELS unit tsan
	TIMEOUT 60)
