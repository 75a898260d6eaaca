/*
 * Small helpers shared by the tests: a private temporary folder, a scoped
 * environment variable, whole files and descriptors read and files written,
 * and a bounded wait, so that a lost message fails a test instead of
 * hanging the run.
 */
#ifndef TEST_SUPPORT_H
#define TEST_SUPPORT_H

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kstest {


// A fresh folder under $TMPDIR (or the build tree when KS_TMP is set), removed
// with everything in it when the object goes.
class TempDir {
public:
	explicit TempDir(const char* tag = "ks")
	{
		std::string base;
		if (const char* own = std::getenv("KS_TMP"))
			base = own;
		else if (const char* system = std::getenv("TMPDIR"))
			base = system;
		else
			base = "/tmp";
		std::string pattern = base + "/" + tag + "-XXXXXX";
		std::string buffer = pattern;
		if (mkdtemp(buffer.data()) != nullptr)
			path = buffer;
	}

	~TempDir()
	{
		if (path.empty())
			return;
		std::error_code ignored;
		// Give back write permission first, so that folders a test made
		// read-only can be removed.
		for (auto it = std::filesystem::recursive_directory_iterator(path,
				 std::filesystem::directory_options::skip_permission_denied,
				 ignored);
			 it != std::filesystem::recursive_directory_iterator();
			 it.increment(ignored)) {
			if (!it->is_symlink(ignored))
				std::filesystem::permissions(it->path(),
					std::filesystem::perms::owner_all,
					std::filesystem::perm_options::add, ignored);
		}
		std::filesystem::remove_all(path, ignored);
	}

	TempDir(const TempDir&) = delete;
	TempDir& operator=(const TempDir&) = delete;

	const std::string&
	Path() const
	{
		return path;
	}
	std::string
	operator/(const std::string& leaf) const
	{
		return path + "/" + leaf;
	}

private:
	std::string path;
};


// Sets (or unsets, with nullptr) an environment variable for its lifetime.
class ScopedEnv {
public:
	ScopedEnv(const char* variable, const char* value)
		: name(variable)
	{
		if (const char* old = std::getenv(variable))
			previous = old;
		if (value != nullptr)
			setenv(variable, value, 1);
		else
			unsetenv(variable);
	}

	~ScopedEnv()
	{
		if (previous)
			setenv(name.c_str(), previous->c_str(), 1);
		else
			unsetenv(name.c_str());
	}

private:
	std::string name;
	std::optional<std::string> previous;
};


// The whole content of a file; "" when it cannot be read.
inline std::string
ReadBytes(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(
		std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}


// Everything left to read from a descriptor (a pipe until its writers
// close it, a file from where it stands), read errors ending it.
inline std::string
ReadAll(int fd)
{
	std::string text;
	char buffer[4096];
	ssize_t got;
	while ((got = read(fd, buffer, sizeof(buffer))) > 0)
		text.append(buffer, got);
	return text;
}


// Replaces the file's content by bytes; a new file gets the umask's mode.
inline void
WriteBytes(const std::string& path, const std::string& bytes)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(bytes.data(), bytes.size());
}


// The same, then gives the file mode.
inline void
WriteBytes(const std::string& path, const std::string& bytes, mode_t mode)
{
	WriteBytes(path, bytes);
	chmod(path.c_str(), mode);
}


// The lines of a text file, without their ends.
inline std::vector<std::string>
Lines(const std::string& path)
{
	std::vector<std::string> lines;
	std::ifstream in(path);
	std::string line;
	while (std::getline(in, line))
		lines.push_back(line);
	return lines;
}


// Polls until the condition holds or the time is up; returns the condition.
inline bool
WaitFor(const std::function<bool()>& condition,
	std::chrono::milliseconds limit = std::chrono::milliseconds(5000))
{
	auto end = std::chrono::steady_clock::now() + limit;
	while (!condition()) {
		if (std::chrono::steady_clock::now() > end)
			return condition();
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
	}
	return true;
}

} // namespace kstest

#endif // TEST_SUPPORT_H
