#include "Vendrag_Init/safe_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "KVX_Base/units.h"
#include "KVX_String_Util.h"

namespace vendrag_initialize::detail {

namespace {

// Mode of a new file: that of the file replaced, else 0666 less the umask.
mode_t target_mode(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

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

}  // namespace

// Writes the lines to a new file beside `path` and renames it over `path`.
// On any failure the new file is removed and false returned.
bool save_lines(const std::string& path, const std::vector<std::string>& lines, std::string* why) {
  std::string reason;
  std::string temp = path + ".XXXXXX";
  errno = 0;
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    if (why) *why = failure(folder_of(path));
    return false;
  }
  bool ok = fchmod(fd, target_mode(path)) == 0;
  ok = close(fd) == 0 && ok;
  int32_t unit = -1;
  if (ok) {
    kvx_string_utilities::get_logunit(unit);
    ok = unit > 0 && kvx_base::open_write(unit, temp);
  }
  if (ok) {
    errno = 0;
    for (const std::string& line : lines) {
      if (!kvx_base::write_line(unit, line)) {
        ok = false;
        break;
      }
    }
    ok = kvx_base::unit_write_ok(unit) && ok;
    kvx_base::close_unit(unit);
  }
  if (!ok) reason = failure(path);
  errno = 0;
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    reason = failure(path);
    ok = false;
  }
  if (!ok) unlink(temp.c_str());
  if (!ok && why) *why = reason;
  return ok;
}

}  // namespace vendrag_initialize::detail
