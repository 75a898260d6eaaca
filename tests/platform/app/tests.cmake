include(platform/app/message.cmake OPTIONAL)
include(platform/app/messaging.cmake OPTIONAL)
include(platform/app/screen.cmake OPTIONAL)
