/*
 * What a program does when its display goes away for good (its server
 * ended, or the connection broke): the host can no longer draw or deliver
 * anything, and the toolkit cannot go on. The host says so on standard
 * error, calls the hook in the main thread and ends the process with
 * status 1, without the windows quitting.
 */
#ifndef DISPLAY_LOSS_H
#define DISPLAY_LOSS_H

namespace BPrivate {

// The hook must not wait for the windows' threads (they may wait for the
// main thread) nor touch the display. NULL removes it.
typedef void (*display_lost_hook)();
void SetDisplayLostHook(display_lost_hook hook);

// For hosts: runs the hook, if there is one.
void RunDisplayLostHook();

} // namespace BPrivate

#endif // DISPLAY_LOSS_H
