/*
 * BRoster: this process's application, and the host's preferred
 * applications through GIO.
 */
#include <Roster.h>

#include <AppDefs.h>
#include <Application.h>
#include <Entry.h>
#include <List.h>
#include <Message.h>
#include <Path.h>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/AppPrivate.h"
#include "storage/BootVolume.h"

namespace {

BRoster sRoster;


bool
IsTokenChar(char c)
{
	// RFC 2045 token characters: no controls, spaces or specials.
	return c > ' ' && c < 0x7f && strchr("()<>@,;:\\\"/[]?=", c) == NULL;
}


bool
IsValidType(const char* type)
{
	if (type == NULL)
		return false;
	size_t length = strlen(type);
	if (length == 0 || length >= B_MIME_TYPE_LENGTH)
		return false;
	const char* slash = strchr(type, '/');
	if (slash == NULL || slash == type || slash[1] == '\0')
		return false;
	for (const char* c = type; *c != '\0'; c++) {
		if (c != slash && !IsTokenChar(*c))
			return false;
	}
	return true;
}


// The scheme of a URI ("http" of "http://..."), empty for anything else
// (a path, a bare word).
std::string
SchemeOf(const char* argument)
{
	if (argument == NULL)
		return "";
	const char* c = argument;
	if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z')))
		return "";
	for (c++; *c != '\0' && *c != ':'; c++) {
		bool ok = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z')
			|| (*c >= '0' && *c <= '9') || *c == '+' || *c == '-' || *c == '.';
		if (!ok)
			return "";
	}
	// One letter before the colon is no scheme worth trusting.
	if (*c != ':' || c - argument < 2)
		return "";
	std::string scheme(argument, c - argument);
	for (char& ch : scheme) {
		if (ch >= 'A' && ch <= 'Z')
			ch = ch - 'A' + 'a';
	}
	return scheme;
}


// The host's type for a platform type, given the first argument.
std::string
HostTypeFor(const char* type, const char* firstArgument)
{
	std::string lower(type);
	for (char& ch : lower) {
		if (ch >= 'A' && ch <= 'Z')
			ch = ch - 'A' + 'a';
	}
	if (lower == "text/html") {
		std::string scheme = SchemeOf(firstArgument);
		if (scheme == "http" || scheme == "https")
			return "x-scheme-handler/" + scheme;
		return "text/html";
	}
	if (lower == "text/x-email")
		return "x-scheme-handler/mailto";
	static const char kUrlPrefix[] = "application/x-vnd.be.url.";
	if (lower.compare(0, sizeof(kUrlPrefix) - 1, kUrlPrefix) == 0
		&& lower.size() > sizeof(kUrlPrefix) - 1)
		return "x-scheme-handler/" + lower.substr(sizeof(kUrlPrefix) - 1);
	return type;
}


// An argument as the URI the host application gets: URIs stay as they
// are, paths become file URIs ("/boot/..." on the volume's host folder).
bool
IsVolumePath(const std::string& path)
{
	return path.compare(0, 5, "/boot") == 0
		&& (path.size() == 5 || path[5] == '/');
}


// The file URI of a host path, "" when it has none.
std::string
FileUri(const std::string& hostPath)
{
	gchar* uri = g_filename_to_uri(hostPath.c_str(), NULL, NULL);
	if (uri == NULL)
		return "";
	std::string result = uri;
	g_free(uri);
	return result;
}


std::string
UriFor(const char* argument)
{
	std::string scheme = SchemeOf(argument);
	if (scheme == "file") {
		// A file URL names a platform path too: "/boot/..." lives in the
		// volume's host folder.
		gchar* named = g_filename_from_uri(argument, NULL, NULL);
		if (named == NULL)
			return argument;
		std::string path = named;
		g_free(named);
		if (!IsVolumePath(path))
			return argument;
		return FileUri(BPrivate::HostPathFor(path.c_str()));
	}
	if (!scheme.empty())
		return argument;
	std::string path = argument;
	if (IsVolumePath(path))
		path = BPrivate::HostPathFor(argument);
	else if (path.empty() || path[0] != '/') {
		char* cwd = g_get_current_dir();
		path = std::string(cwd) + "/" + path;
		g_free(cwd);
	}
	return FileUri(path);
}


// The URIs of launch arguments, after those already in uris; false when
// one of them is missing or names nothing.
bool
AppendUris(int argc, const char* const* args, std::vector<std::string>* uris)
{
	for (int i = 0; i < argc; i++) {
		std::string uri = args[i] != NULL ? UriFor(args[i]) : "";
		if (uri.empty())
			return false;
		uris->push_back(uri);
	}
	return true;
}


status_t
SpawnFailure(GError* error)
{
	if (error != NULL && error->domain == G_SPAWN_ERROR
		&& (error->code == G_SPAWN_ERROR_NOENT
			|| error->code == G_SPAWN_ERROR_ACCES))
		return B_LAUNCH_FAILED_APP_NOT_FOUND;
	return B_LAUNCH_FAILED;
}


// Starts app with the URIs, as separate arguments, with no shell.
status_t
LaunchApp(GAppInfo* app, const std::vector<std::string>& uris)
{
	GList* list = NULL;
	for (const std::string& uri : uris)
		list = g_list_append(list, (gpointer)uri.c_str());
	GError* error = NULL;
	gboolean launched;
	if (G_IS_DESKTOP_APP_INFO(app)) {
		// Without G_SPAWN_DO_NOT_REAP_CHILD GLib reaps the child itself,
		// so no main loop has to run for it.
		launched = g_desktop_app_info_launch_uris_as_manager(
			G_DESKTOP_APP_INFO(app), list, NULL, G_SPAWN_SEARCH_PATH, NULL,
			NULL, NULL, NULL, &error);
	} else
		launched = g_app_info_launch_uris(app, list, NULL, &error);
	g_list_free(list);
	status_t status = launched ? B_OK : SpawnFailure(error);
	if (error != NULL)
		g_error_free(error);
	return status;
}


// The application the host prefers for a platform type, given the first
// argument: the one lookup behind FindApp and Launch, so that the
// application a program names is the one a launch starts.
GAppInfo*
PreferredApp(const char* type, const char* firstArgument)
{
	std::string hostType = HostTypeFor(type, firstArgument);
	return g_app_info_get_default_for_type(hostType.c_str(), FALSE);
}


// An entry named as the user knows the application: its desktop entry's
// Name, in the folder of that entry (the host's application is its entry;
// its executable may be a wrapper such as env or a sandbox runner). An
// application whose program cannot be found is none.
status_t
AppRef(GAppInfo* app, entry_ref* ref)
{
	const char* executable = g_app_info_get_executable(app);
	if (executable == NULL || executable[0] == '\0')
		return B_LAUNCH_FAILED_APP_NOT_FOUND;
	gchar* program = g_find_program_in_path(executable);
	if (program == NULL)
		return B_LAUNCH_FAILED_APP_NOT_FOUND;

	std::string folder;
	const char* entryFile = G_IS_DESKTOP_APP_INFO(app)
		? g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(app))
		: NULL;
	gchar* entryFolder = g_path_get_dirname(
		entryFile != NULL && entryFile[0] != '\0' ? entryFile : program);
	folder = entryFolder;
	g_free(entryFolder);

	std::string name;
	const char* appName = g_app_info_get_name(app);
	if (appName != NULL && appName[0] != '\0')
		name = appName;
	else {
		gchar* base = g_path_get_basename(program);
		name = base;
		g_free(base);
	}
	g_free(program);
	// A file name has no slashes.
	for (char& c : name) {
		if (c == '/')
			c = '-';
	}
	if (name.size() > B_FILE_NAME_LENGTH - 1)
		name.resize(B_FILE_NAME_LENGTH - 1);

	std::string bePath = BPrivate::BePathFor((folder + "/" + name).c_str());
	status_t status = get_ref_for_path(bePath.c_str(), ref);
	return status == B_OK ? B_OK : B_LAUNCH_FAILED_APP_NOT_FOUND;
}


// The entry of a handler found for FindApp, which takes the handler.
status_t
TakeAppRef(GAppInfo* handler, entry_ref* app)
{
	if (handler == NULL)
		return B_LAUNCH_FAILED_NO_PREFERRED_APP;
	status_t status = AppRef(handler, app);
	g_object_unref(handler);
	return status;
}


// The host application that opens the file a ref names, new; NULL with
// the reason in status. fileUri, when given, gets the file's URI.
GAppInfo*
HandlerForRef(const entry_ref* ref, status_t* status, std::string* fileUri)
{
	BPath path(ref);
	if (path.InitCheck() != B_OK) {
		*status = B_ENTRY_NOT_FOUND;
		return NULL;
	}
	std::string hostPath = BPrivate::HostPathFor(path.Path());
	GFile* file = g_file_new_for_path(hostPath.c_str());
	GAppInfo* handler = g_file_query_default_handler(file, NULL, NULL);
	if (handler != NULL && fileUri != NULL) {
		gchar* uri = g_file_get_uri(file);
		*fileUri = uri;
		g_free(uri);
	}
	g_object_unref(file);
	*status = handler != NULL ? B_OK : B_LAUNCH_FAILED_NO_PREFERRED_APP;
	return handler;
}


// The own application gets the arguments instead of a second start.
status_t
DeliverToSelf(int argc, const char* const* args)
{
	if (argc > 0 && args != NULL && be_app != NULL) {
		BMessage message(B_ARGV_RECEIVED);
		message.AddInt32("argc", argc);
		for (int i = 0; i < argc; i++)
			message.AddString("argv", args[i] != NULL ? args[i] : "");
		char* cwd = g_get_current_dir();
		message.AddString("cwd", cwd);
		g_free(cwd);
		be_app_messenger.SendMessage(&message, (BHandler*)NULL, 0);
	}
	return B_ALREADY_RUNNING;
}

} // namespace

const BRoster* be_roster = &sRoster;


app_info::app_info()
	: thread(-1),
	  team(-1),
	  port(-1),
	  flags(0)
{
	signature[0] = '\0';
}


app_info::~app_info()
{
}


BRoster::BRoster()
{
}


BRoster::~BRoster()
{
}


bool
BRoster::IsRunning(const char* signature) const
{
	return BPrivate::IsApplicationSignature(signature);
}


team_id
BRoster::TeamFor(const char* signature) const
{
	return IsRunning(signature) ? current_team() : (team_id)B_ERROR;
}


status_t
BRoster::GetAppInfo(const char* signature, app_info* info) const
{
	if (signature == NULL || info == NULL)
		return B_BAD_VALUE;
	if (!IsRunning(signature) || be_app == NULL)
		return B_ERROR;
	return be_app->GetAppInfo(info);
}


status_t
BRoster::GetRunningAppInfo(team_id team, app_info* info) const
{
	if (info == NULL)
		return B_BAD_VALUE;
	if (team != current_team() || be_app == NULL)
		return B_BAD_TEAM_ID;
	return be_app->GetAppInfo(info);
}


status_t
BRoster::GetActiveAppInfo(app_info* info) const
{
	if (info == NULL)
		return B_BAD_VALUE;
	if (be_app == NULL)
		return B_ERROR;
	return be_app->GetAppInfo(info);
}


status_t
BRoster::FindApp(const char* type, entry_ref* app) const
{
	if (!IsValidType(type) || app == NULL)
		return B_BAD_VALUE;
	if (IsRunning(type) && be_app != NULL) {
		app_info info;
		status_t status = be_app->GetAppInfo(&info);
		if (status == B_OK)
			*app = info.ref;
		return status;
	}
	return TakeAppRef(PreferredApp(type, NULL), app);
}


status_t
BRoster::FindApp(entry_ref* ref, entry_ref* app) const
{
	if (ref == NULL || app == NULL)
		return B_BAD_VALUE;
	status_t status;
	GAppInfo* handler = HandlerForRef(ref, &status, NULL);
	return handler != NULL ? TakeAppRef(handler, app) : status;
}


status_t
BRoster::Launch(const char* type, BMessage* message, team_id* team) const
{
	(void)message;
	return Launch(type, 0, (const char* const*)NULL, team);
}


status_t
BRoster::Launch(const char* type, BList* messages, team_id* team) const
{
	(void)messages;
	return Launch(type, 0, (const char* const*)NULL, team);
}


status_t
BRoster::Launch(const char* type, int argc, char** args, team_id* team) const
{
	return Launch(type, argc, (const char* const*)args, team);
}


status_t
BRoster::Launch(
	const char* type, int argc, const char* const* args, team_id* team) const
{
	if (team != NULL)
		*team = -1;
	if (!IsValidType(type) || argc < 0 || (argc > 0 && args == NULL))
		return B_BAD_VALUE;
	if (IsRunning(type))
		return DeliverToSelf(argc, args);

	std::vector<std::string> uris;
	if (!AppendUris(argc, args, &uris))
		return B_BAD_VALUE;
	GAppInfo* handler = PreferredApp(type, argc > 0 ? args[0] : NULL);
	if (handler == NULL)
		return B_LAUNCH_FAILED_NO_PREFERRED_APP;
	status_t status = LaunchApp(handler, uris);
	g_object_unref(handler);
	return status;
}


status_t
BRoster::Launch(
	const entry_ref* ref, const BMessage* message, team_id* team) const
{
	(void)message;
	return Launch(ref, 0, NULL, team);
}


status_t
BRoster::Launch(const entry_ref* ref, int argc, const char* const* args,
	team_id* team) const
{
	if (team != NULL)
		*team = -1;
	if (ref == NULL || argc < 0 || (argc > 0 && args == NULL))
		return B_BAD_VALUE;
	status_t status;
	std::string fileUri;
	GAppInfo* handler = HandlerForRef(ref, &status, &fileUri);
	if (handler == NULL)
		return status;
	std::vector<std::string> uris{fileUri};
	if (!AppendUris(argc, args, &uris)) {
		g_object_unref(handler);
		return B_BAD_VALUE;
	}
	status = LaunchApp(handler, uris);
	g_object_unref(handler);
	return status;
}
