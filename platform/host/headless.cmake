# The headless host (windows are their back buffers; tests drive it) and
# the choice of host at start.
target_sources(platform PRIVATE
	host/HeadlessHost.cpp
	host/HeadlessKeyMap.cpp
	host/KeyMessages.cpp
	host/HostChoice.cpp)
