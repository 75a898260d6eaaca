/*
 * IApplicationUtils: where the running application's file lives. Everything
 * that ships beside the application is found from its folder.
 */
#ifndef IAPPLICATION_UTILS_H
#define IAPPLICATION_UTILS_H

#include <SupportDefs.h>

class BPath;


class IApplicationUtils {
public:
	// The application's executable; -1, with path unchanged, when the
	// application's information cannot be obtained.
	static status_t ApplicationPath(BPath& path);
	// The folder that holds the executable; -1 as above.
	static status_t ApplicationDir(BPath& path);
};

#endif // IAPPLICATION_UTILS_H
