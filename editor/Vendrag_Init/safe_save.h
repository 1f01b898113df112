// Files replaced only by a complete new one.
#pragma once
#include <string>
#include <vector>

namespace vendrag_initialize::detail {

// Writes the lines (through the unit table) by the library's atomic save
// (KVX_Base/atomic_save.h): to a new file beside `path`, renamed over it,
// keeping the mode of the file replaced (else 0666 less the umask); a link
// is followed, a device or pipe written directly. On any failure the new
// file is removed and false returned; `path` is then as it was, and `why`
// (when given) names what could not be written and the system's reason
// ("/a/b: No such file or directory").
bool save_lines(const std::string& path, const std::vector<std::string>& lines, std::string* why = nullptr);

}  // namespace vendrag_initialize::detail
