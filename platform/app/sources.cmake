# Sources of the application kit: BMessage and its flattening in
# message.cmake, the messaging core in messaging.cmake.
include(app/message.cmake OPTIONAL)
include(app/messaging.cmake OPTIONAL)
include(app/screen.cmake OPTIONAL)
