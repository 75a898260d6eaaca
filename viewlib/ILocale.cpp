/*
 * ILocale: the translation catalogue and the reader of its language files.
 */
#include "ILocale.h"

#include <string.h>

#include <Application.h>
#include <DataIO.h>
#include <File.h>
#include <Path.h>
#include <Roster.h>


ILocale* ILocale::cLocale = NULL;

static const off_t kMaxLanguageFileSize = 4 * 1024 * 1024;


//	#pragma mark - ILanguageReader


ILanguageReader::ILanguageReader(BDataIO* source)
	: input(source),
	  bufferLength(0),
	  bufferPosition(0),
	  ended(source == NULL)
{
}


bool
ILanguageReader::NextByte(char* byte)
{
	if (bufferPosition == bufferLength) {
		if (ended)
			return false;
		// A read that delivers nothing, or fails, ends the file.
		ssize_t bytesRead = input->Read(buffer, kBufferSize);
		if (bytesRead <= 0) {
			ended = true;
			return false;
		}
		bufferLength = (size_t)bytesRead;
		bufferPosition = 0;
	}
	*byte = buffer[bufferPosition++];
	return true;
}


bool
ILanguageReader::Next(std::string* source, std::string* translation)
{
	std::string current;
	bool sourcePending = false;
	char byte;
	while (NextByte(&byte)) {
		if (byte == '\n') {
			if (!sourcePending) {
				source->swap(current);
				current.clear();
				sourcePending = true;
			} else {
				translation->swap(current);
				return true;
			}
		} else if (byte == '\\') {
			char escaped;
			if (!NextByte(&escaped))
				break;
			if (escaped == '\\')
				current += '\\';
			else if (escaped == 'n')
				current += '\n';
		} else
			current += byte;
	}
	return false;
}


//	#pragma mark - ILocale


bool
ILocale::ltstr::operator()(const char* a, const char* b) const
{
	return strcmp(a, b) < 0;
}


// The folder "Languages" beside the running executable. The catalogue sits
// below the application room, so it asks the application object itself.
status_t
ILocale::LanguagesFolder(BPath* path)
{
	if (be_app == NULL)
		return B_ERROR;
	app_info info;
	if (be_app->GetAppInfo(&info) != B_OK)
		return B_ERROR;
	BPath executable(&info.ref);
	if (executable.InitCheck() != B_OK || executable.GetParent(path) != B_OK)
		return B_ERROR;
	return path->Append("Languages");
}


ILocale::ILocale()
{
}


ILocale::~ILocale()
{
	catalogue.clear();
}


const char*
ILocale::Translate(const char* text) const
{
	if (text == NULL)
		return NULL;
	auto found = catalogue.find(text);
	if (found == catalogue.end())
		return text;
	return found->second;
}


status_t
ILocale::SetLanguage(const char* newLanguage)
{
	language = newLanguage;
	catalogue.clear();

	BPath path;
	if (LanguagesFolder(&path) != B_OK)
		return B_ERROR;
	// The language name is a file name: nothing that climbs out of the
	// folder or names a sub-folder.
	if (newLanguage == NULL || newLanguage[0] == '\0'
		|| strchr(newLanguage, '/') != NULL || strcmp(newLanguage, ".") == 0
		|| strcmp(newLanguage, "..") == 0)
		return B_ERROR;
	if (path.Append(newLanguage) != B_OK)
		return B_ERROR;

	// A file object takes regular files only; a catalogue of the program's
	// few hundred texts is far below the limit.
	BFile file(path.Path(), B_READ_ONLY);
	off_t size;
	if (file.InitCheck() != B_OK || file.GetSize(&size) != B_OK
		|| size > kMaxLanguageFileSize)
		return B_ERROR;
	ReadLanguage(&file);
	return B_OK;
}


const char*
ILocale::Language() const
{
	return language.String();
}


void
ILocale::ReadLanguage(BDataIO* input)
{
	catalogue.clear();

	ILanguageReader reader(input);
	std::string source;
	std::string translation;
	while (reader.Next(&source, &translation)) {
		// Texts are C strings: a zero byte would cut the text short, so a
		// pair holding one is not taken.
		if (source.find('\0') != std::string::npos
			|| translation.find('\0') != std::string::npos)
			continue;
		const char* key = Keep(source);
		const char* value = Keep(translation);
		// The first occurrence keeps its key; a later one only replaces
		// the translation.
		catalogue[key] = value;
	}
}


const char*
ILocale::Keep(const std::string& text)
{
	return texts.insert(text).first->c_str();
}
