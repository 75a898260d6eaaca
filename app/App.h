/*
 * App: the application object. It creates the program-wide services (the
 * language catalogue, the window frame store and the window registry) before
 * any window exists, opens the windows, and releases the services at the
 * end.
 */
#ifndef APP_H
#define APP_H

#include <Application.h>


extern const char* const kAppSignature;
// The frames file in the user settings folder.
extern const char* const kWindowFramesFileName;


class App : public BApplication {
public:
	App();
	// Deletes the registry, then the frame store, which writes the frames
	// file.
	virtual ~App() override;

	virtual void ReadyToRun() override;
	virtual void AboutRequested() override;
};

#endif // APP_H
