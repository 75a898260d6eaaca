/*
 * The settings file's bytes built field by field in the R5 flattened
 * layout (little endian), from the standard library alone, so that a
 * test's expected bytes never come from the code under test. Shared by the
 * application tests and the end-to-end test of the executable.
 */
#ifndef SETTINGS_RECORD_BYTES_H
#define SETTINGS_RECORD_BYTES_H

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

namespace formtest {

// The R5 layout written field by field, little endian, so that a test's
// expected bytes never come from the code under test.
class R5Writer {
public:
	void
	Int32(const char* name, int32_t value)
	{
		Field(0x0d, "LONG", name, std::string((const char*)&value, 4));
	}

	void
	Bool(const char* name, bool value)
	{
		Field(0x0d, "BOOL", name, std::string(1, value ? 1 : 0));
	}

	void
	String(const char* name, const std::string& value)
	{
		Field(0x09, "CSTR", name, Item(value));
	}

	void
	Strings(const char* name, const std::vector<std::string>& values)
	{
		std::string data;
		for (const std::string& value : values)
			data += Item(value);
		fields += '\x01';
		fields += Type("CSTR");
		fields += Le((int32_t)values.size());
		fields += Le((int32_t)data.size());
		fields += (char)strlen(name);
		fields += name;
		fields += data;
	}

	std::string
	Bytes(int32_t what = 0) const
	{
		std::string after;
		after += Le((int32_t)(17 + fields.size() + 1));
		after += Le(what);
		after += '\x01';
		uint32_t sum = 0;
		size_t i = 0;
		for (; i + 4 <= after.size(); i += 4) {
			sum += (uint32_t)(uint8_t)after[i] << 24
				| (uint32_t)(uint8_t)after[i + 1] << 16
				| (uint32_t)(uint8_t)after[i + 2] << 8 | (uint8_t)after[i + 3];
		}
		uint32_t rest = 0;
		for (; i < after.size(); i++)
			rest = rest * 256 + (uint8_t)after[i];
		sum += rest;
		return std::string("\x31\x42\x4f\x46", 4) + Le((int32_t)sum) + after
			+ fields + std::string(1, '\0');
	}

private:
	static std::string
	Le(int32_t value)
	{
		return std::string((const char*)&value, 4);
	}

	static std::string
	Type(const char* code)
	{
		// Type codes are integers: in little endian the characters reverse.
		return std::string{code[3], code[2], code[1], code[0]};
	}

	static std::string
	Item(const std::string& value)
	{
		int32_t length = (int32_t)value.size() + 1;
		std::string item = Le(length) + value + std::string(1, '\0');
		while (item.size() % 8 != 0)
			item += '\0';
		return item;
	}

	void
	Field(
		char flags, const char* type, const char* name, const std::string& data)
	{
		fields += flags;
		fields += Type(type);
		fields += Le((int32_t)data.size());
		fields += (char)strlen(name);
		fields += name;
		fields += data;
	}

	std::string fields;
};


// Every value of the record, the built-in ones unless changed.
struct SettingsRecord {
	std::string image;
	int32_t deskbarDelay = 0;
	bool titleOnly = false;
	bool cornerOnly = false;
	bool pointerToDeskbar = false;
	bool alwaysOnTop = false;
	bool autoBack = false;
	bool menuKey = false;
	int32_t rowSize = 4;
	int32_t switchDelay = 10;
	int32_t switchMode = 0;
	int32_t primaryButton = 0;
	int32_t secondaryButton = 1;
	int32_t tertiaryButton = 2;
	// modifiers, key code, character: next, previous, Deskbar.
	int32_t hotKeys[3][3] = {};
	std::vector<std::string> names = Numbers();

	static std::vector<std::string>
	Numbers()
	{
		std::vector<std::string> names;
		for (int i = 1; i <= 32; i++)
			names.push_back(std::to_string(i));
		return names;
	}

	// The file as the program writes it: every key, in stored order.
	std::string
	Bytes() const
	{
		R5Writer w;
		w.String("ks_image", image);
		w.Int32("ks_deskbardelay", deskbarDelay);
		w.Bool("ks_titleonly", titleOnly);
		w.Bool("ks_corneronly", cornerOnly);
		w.Bool("ks_pointertodeskbar", pointerToDeskbar);
		w.Bool("ks_alwaysontop", alwaysOnTop);
		w.Bool("ks_autoback", autoBack);
		w.Bool("ks_menukey", menuKey);
		w.Int32("ks_rowsize", rowSize);
		w.Int32("ks_switchdelay", switchDelay);
		w.Int32("ks_switchmode", switchMode);
		w.Int32("ks_primarybutton", primaryButton);
		w.Int32("ks_secondarybutton", secondaryButton);
		w.Int32("ks_tertiarybutton", tertiaryButton);
		const char* prefixes[3] = {"ks_next", "ks_prev", "ks_desk"};
		const char* parts[3] = {"_modifiers", "_code", "_key"};
		for (int k = 0; k < 3; k++) {
			for (int p = 0; p < 3; p++)
				w.Int32((std::string(prefixes[k]) + parts[p]).c_str(),
					hotKeys[k][p]);
		}
		w.Strings("ks_names", names);
		return w.Bytes();
	}
};


inline std::string
DefaultSettingsBytes()
{
	return SettingsRecord().Bytes();
}

} // namespace formtest

#endif // SETTINGS_RECORD_BYTES_H
