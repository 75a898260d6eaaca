/*
 * ILocale: the run-time translation catalogue. It maps an English source
 * text to its translation, read from a language file of paired lines in the
 * folder "Languages" beside the executable. A text the catalogue lacks is
 * its own translation, so an empty catalogue means English.
 */
#ifndef ILOCALE_H
#define ILOCALE_H

#include <map>
#include <set>
#include <string>

#include <String.h>
#include <SupportDefs.h>

class BDataIO;
class BMenu;
class BPath;


// Reads a language file as a sequence of (source, translation) pairs. A line
// ends at a line feed; a backslash escapes the next byte: "\\" is one
// backslash, "\n" a line feed, any other escaped byte (a real line feed
// included) is dropped with its backslash. Every other byte, carriage return
// included, is text. Lines pair up in order, blank ones too.
class ILanguageReader {
public:
	explicit ILanguageReader(BDataIO* input);

	// Reads up to the end of the next pair. Returns false at the end of the
	// input, where an unterminated line and an unpaired source text are
	// dropped.
	bool Next(std::string* source, std::string* translation);

private:
	bool NextByte(char* byte);

	static const size_t kBufferSize = 4096;

	BDataIO* input;
	char buffer[kBufferSize];
	size_t bufferLength;
	size_t bufferPosition;
	bool ended;
};


class ILocale {
public:
	struct ltstr {
		bool operator()(const char* a, const char* b) const;
	};

	ILocale();
	~ILocale();

	// The translation of text, or text itself (the same pointer) when the
	// catalogue lacks it; NULL gives NULL. The result stays valid as long as
	// the catalogue lives, across language changes.
	const char* Translate(const char* text) const;

	// Sets the language name, empties the catalogue and loads the file
	// "Languages/<language>" beside the executable. B_ERROR when the folder
	// of the executable or the file cannot be found; the name stays set and
	// the catalogue stays empty. Must not run while other threads translate.
	status_t SetLanguage(const char* language);
	const char* Language() const;

	// Empties the catalogue and fills it from a language file's bytes; a
	// source text that comes again takes the later translation.
	void ReadLanguage(BDataIO* input);

	// Fills menu with one item per entry of the "Languages" folder, then
	// "English"; false when the folder of the executable is unknown.
	bool BuildMenu(BMenu* menu);

	static ILocale* cLocale;

private:
	ILocale(const ILocale&) = delete;
	ILocale& operator=(const ILocale&) = delete;

	const char* Keep(const std::string& text);
	static status_t LanguagesFolder(BPath* path);

	BString language;
	std::map<const char*, const char*, ltstr> catalogue;
	// Every text the catalogue ever held. Texts are only added, so the
	// pointers Translate handed out stay valid after the catalogue is
	// emptied; equal texts share one copy.
	std::set<std::string> texts;
};

#endif // ILOCALE_H
