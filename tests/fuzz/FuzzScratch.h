/*
 * A private scratch folder for a fuzz target: made under $TMPDIR (else
 * /tmp) on first use and removed with everything in it when the target
 * ends normally. A crash leaves it behind, so tools/fuzz.sh points TMPDIR
 * at a folder of its own and removes that.
 */
#ifndef FUZZ_SCRATCH_H
#define FUZZ_SCRATCH_H

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace fuzz {

namespace detail {

inline std::string&
ScratchPath()
{
	static std::string path;
	return path;
}


inline void
RemoveScratch()
{
	std::error_code ignored;
	if (!ScratchPath().empty())
		std::filesystem::remove_all(ScratchPath(), ignored);
}

} // namespace detail


// The folder, named after tag; the same one on every call. Aborts when it
// cannot be made: a target without its folder finds nothing.
inline const std::string&
ScratchFolder(const char* tag)
{
	std::string& path = detail::ScratchPath();
	if (path.empty()) {
		const char* base = getenv("TMPDIR");
		if (base == nullptr || base[0] == '\0')
			base = "/tmp";
		std::string pattern = std::string(base) + "/" + tag + "-XXXXXX";
		if (mkdtemp(pattern.data()) == nullptr)
			abort();
		path = pattern;
		atexit(detail::RemoveScratch);
	}
	return path;
}

} // namespace fuzz

#endif // FUZZ_SCRATCH_H
