# The messaging core: handlers, loopers and their queues, messengers,
# runners, filters, invokers, the application and the roster.
target_sources(platform PRIVATE
	app/Application.cpp
	app/DisplayLoss.cpp
	app/ExclusiveLaunch.cpp
	app/Handler.cpp
	app/HandlerObserving.cpp
	app/Invoker.cpp
	app/Looper.cpp
	app/LooperCore.cpp
	app/MessageDelivery.cpp
	app/MessageFilter.cpp
	app/MessageQueue.cpp
	app/MessageRunner.cpp
	app/Messenger.cpp
	app/RemoteMessaging.cpp
	app/Roster.cpp)
