include(platform/app/message.cmake)
include(platform/app/messaging.cmake)
