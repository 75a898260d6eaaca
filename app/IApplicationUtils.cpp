/*
 * IApplicationUtils: the application's file and folder.
 */
#include "IApplicationUtils.h"

#include <Application.h>
#include <Path.h>
#include <Roster.h>


status_t
IApplicationUtils::ApplicationPath(BPath& path)
{
	if (be_app == NULL)
		return -1;
	app_info info;
	if (be_app->GetAppInfo(&info) != B_OK)
		return -1;
	path.SetTo(&info.ref);
	return B_OK;
}


status_t
IApplicationUtils::ApplicationDir(BPath& path)
{
	if (ApplicationPath(path) != B_OK)
		return -1;
	// Through a second object, so that the result never depends on how
	// GetParent treats its own object as the output.
	BPath parent;
	if (path.GetParent(&parent) == B_OK)
		path = parent;
	return B_OK;
}
