/*
 * The application kit in one header.
 */
#ifndef APP_KIT_H
#define APP_KIT_H

#include <AppDefs.h>
#include <Application.h>
#include <Handler.h>
#include <Invoker.h>
#include <Looper.h>
#include <Message.h>
#include <MessageFilter.h>
#include <MessageQueue.h>
#include <MessageRunner.h>
#include <Messenger.h>
#include <Roster.h>

#endif // APP_KIT_H
