// The editor's files (.cdr, the start-up file) are saved by the library's
// atomic save (KVX_Base/atomic_save.h): a temporary file ".<name>.XXXXXX"
// beside the file, renamed over it when complete; the mode of the file
// replaced kept (a new file: 0666 less the umask); a link followed to the
// file it points to; a device or pipe written directly; the temporary file
// removed by any signal that ends the editor.
#include "Vendrag_Init/safe_save.h"

#include <cerrno>
#include <cstring>

#include "KVX_Base/atomic_save.h"
#include "KVX_Base/units.h"
#include "KVX_String_Util.h"

namespace vendrag_initialize::detail {

namespace {

// "<what>: <the system's reason>", the reason that of errno as it stands.
std::string failure(const std::string& what) {
  const int e = errno;
  return what + ": " + (e != 0 ? std::strerror(e) : "the data could not be written");
}

// The folder a new file beside `path` goes into.
std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Writes the lines through a free unit to `file`; false with errno set
// when not all of them reached it.
bool write_through_unit(const std::string& file, const std::vector<std::string>& lines) {
  int32_t unit = -1;
  kvx_string_utilities::get_logunit(unit);
  errno = 0;
  if (unit <= 0 || !kvx_base::open_write(unit, file)) return false;
  bool ok = true;
  for (const std::string& line : lines) {
    if (!kvx_base::write_line(unit, line)) {
      ok = false;
      break;
    }
  }
  ok = kvx_base::unit_write_ok(unit) && ok;
  const int err = errno;
  kvx_base::close_unit(unit);
  errno = err;
  return ok;
}

}  // namespace

bool save_lines(const std::string& path, const std::vector<std::string>& lines, std::string* why) {
  kvx_base::atomic_save save;
  errno = 0;
  if (!save.begin(path)) {
    if (why) *why = failure(errno == EISDIR ? path : folder_of(path));
    return false;
  }
  if (!write_through_unit(save.write_path(), lines)) {
    if (why) *why = failure(path);
    save.discard();
    return false;
  }
  if (!save.commit()) {
    if (why) *why = failure(path);
    return false;
  }
  return true;
}

}  // namespace vendrag_initialize::detail
