/*
 * The state of a BHandler, for the kit files that reach it: the handler
 * itself, its observing, its looper and the registry of message targets.
 */
#ifndef APP_HANDLER_DATA_H
#define APP_HANDLER_DATA_H

#include <Handler.h>

class BList;
class BLooper;


struct BHandler::Data {
	char* name = NULL;
	BLooper* looper = NULL;
	BHandler* nextHandler = NULL;
	BList* filters = NULL;
	// Names this handler in the process-wide registry of message targets,
	// so that a messenger to a deleted handler fails instead of touching
	// freed memory. Never reused.
	int32 token = -1;
	// Who watches this handler; NULL until somebody does.
	ObserverList* observers = NULL;
};

#endif // APP_HANDLER_DATA_H
