// Modal parts: message boxes, the file selector and the answer they leave.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "kit/core/internal.h"

namespace kit {
namespace core {
namespace {

bool file_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool folder_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The extension of the first pattern of a filter "description|*.ext|":
// ".ext", or "" when the pattern is no plain "*.ext".
std::string filter_extension(const std::string& filter) {
  size_t a = filter.find('|');
  if (a == std::string::npos) return std::string();
  size_t b = filter.find('|', a + 1);
  std::string pattern = filter.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
  if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0) return std::string();
  if (pattern.find_first_of("*?[;", 2) != std::string::npos) return std::string();
  return pattern.substr(1);
}

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Why a selection the selector cannot give is asked for again, or "" when
// it can be given. `selection` is the text the user left, `chosen` the file
// it names (empty when it names none).
std::string refusal(const std::string& folder, const std::string& selection, const std::string& chosen,
                    bool save_type, bool must_exist) {
  const size_t b = selection.find_first_not_of(' ');
  if (b == std::string::npos) return "No file is named: type a name in Selection, or pick a file in Files.";
  if (chosen.empty() || folder_exists(chosen)) {
    std::string named = chosen;
    if (named.empty()) {
      const std::string name = selection.substr(b, selection.find_last_not_of(' ') - b + 1);
      named = name[0] == '/' ? name : (std::filesystem::path(folder) / name).lexically_normal().string();
      if (named.size() > 1 && named.back() == '/') named.pop_back();
    }
    return named + " is a folder, not a file: name a file in it, or enter it with a double-click"
                   " in Directories.";
  }
  if (save_type) {
    // The new file goes into its folder: it must be there and take files.
    const std::string where = folder_of(chosen);
    struct stat st {};
    errno = 0;
    const bool seen = ::stat(where.c_str(), &st) == 0;
    if (!seen && (errno == ENOENT || errno == ENOTDIR)) return "The folder " + where + " does not exist.";
    if (seen && !S_ISDIR(st.st_mode)) return where + " is not a folder.";
    errno = 0;
    if (::access(where.c_str(), W_OK | X_OK) != 0)
      return "The file " + chosen.substr(where.size() + (where == "/" ? 0 : 1)) +
             " cannot be written in the folder " + where + ": " + std::strerror(errno);
    return std::string();
  }
  if (!must_exist || file_exists(chosen)) return std::string();
  errno = 0;
  struct stat st {};
  if (::stat(chosen.c_str(), &st) != 0 && errno != ENOENT && errno != ENOTDIR)
    return "The file " + chosen + " cannot be opened: " + std::strerror(errno);
  return "The file " + chosen + " does not exist.";
}

}  // namespace
}  // namespace core

using namespace core;

std::string selection_path(const std::string& folder, const std::string& selection) {
  const size_t b = selection.find_first_not_of(' ');
  if (b == std::string::npos) return std::string();
  const std::string name = selection.substr(b, selection.find_last_not_of(' ') - b + 1);
  const std::string last = name.substr(name.rfind('/') + 1);  // npos + 1 is 0
  if (last.empty() || last == "." || last == "..") return std::string();  // a folder
  if (name[0] == '/') return name;
  if (folder.empty()) return std::string();
  // Steps "." and ".." are taken within the folder, as the selector takes
  // them when the user moves between folders.
  return (std::filesystem::path(folder) / name).lexically_normal().string();
}

void WMessageBox(int buttons, int icon, int default_button, const std::string& message,
                 const std::string& title) {
  backend* b = installed_backend();
  int answer = 1;
  modal_guard g;
  if (b) answer = b->message_box(buttons, icon, default_button, message, title);
  if (buttons != 3) answer = 1;  // an OK box leaves OK, however it was closed
  the_model().last_dialog_button = answer == 1 ? 1 : 2;
}

void WSelectFile(const std::string& filter, int flags, std::string& path, const std::string& title) {
  model& m = the_model();
  backend* b = installed_backend();
  m.last_dialog_button = 2;
  if (!b) return;
  const bool save_type = flags & 1;
  const bool ask = flags & 2;
  const std::string ext = filter_extension(filter);
  // What Selection shows: the name proposed, then, when the selector shows
  // again, what the user had left there.
  std::string proposed = path;
  std::string folder;  // shown first: the current folder, then the one last shown
  IOsDirName(folder);
  modal_guard g;
  for (;;) {
    std::string shown = folder, selection;
    if (!b->select_file(filter, flags, title, proposed, shown, selection)) return;  // Cancel
    if (!shown.empty()) folder = shown;
    proposed = selection;
    std::string chosen = selection_path(folder, selection);
    // (A folder named without its extension is still a folder.)
    if (save_type && !chosen.empty() && !folder_exists(chosen) && !ext.empty() && !ends_with(chosen, ext))
      chosen += ext;
    // A selection that names no file, a folder, a missing file (open-type
    // with flag 2) or a folder that cannot take the new file (save-type) is
    // asked for again, and the user is told why.
    if (const std::string why = refusal(folder, selection, chosen, save_type, ask); !why.empty()) {
      b->selection_refused(chosen, why, title);
      continue;
    }
    if (ask && save_type && file_exists(chosen)) {
      const int yes = b->message_box(3, 2, 1, "The file " + chosen + " already exists.\r\nReplace it?",
                                     title);
      if (yes != 1) continue;
    }
    if (flags & 8) {
      const std::string folder = folder_of(chosen);
      if (!folder.empty()) IOsDirChange(folder);
    }
    path = chosen;
    m.last_dialog_button = 1;
    return;
  }
}

int WInfoDialog(int code) {
  if (code == 4) return the_model().last_dialog_button;
  return 0;
}

}  // namespace kit
