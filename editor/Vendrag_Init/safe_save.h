// Files replaced only by a complete new one.
#pragma once
#include <string>
#include <vector>

namespace vendrag_initialize::detail {

// Writes the lines to a new file beside `path` (through the unit table) and
// renames it over `path`, keeping the mode of the file replaced (else 0666
// less the umask). On any failure the new file is removed and false
// returned; `path` is then as it was, and `why` (when given) names what
// could not be written and the system's reason ("/a/b: No such file or
// directory").
bool save_lines(const std::string& path, const std::vector<std::string>& lines, std::string* why = nullptr);

}  // namespace vendrag_initialize::detail
