# BMessage and its flattened forms. Refs and messengers live in their own
# sources, so that a program links the storage and messaging kits only
# when it stores refs or messengers.
target_sources(platform PRIVATE
	app/Message.cpp
	app/MessageFlat.cpp
	app/MessageFlatten.cpp
	app/MessageMessenger.cpp
	app/MessageRef.cpp)
