// The output file is written under a temporary name in its own folder and
// renamed over the output only when the run is complete: a run that fails
// leaves an existing output as it was, contents and permissions. An output
// that is a link is replaced at the place it points to; one that is no
// regular file (a device, a pipe) cannot be renamed over and is written in
// place.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "KVX_Base/texts.h"
#include "KVX_Base/units.h"
#include "mol_param.h"

namespace mol_param {

namespace {

namespace fs = std::filesystem;

std::string target;  // the file the output replaces
std::string temp;    // the temporary file, "" when writing in place

constexpr mode_t new_file_mode = 0666;
constexpr mode_t permission_bits = 07777;

// The file the output name leads to: a link is followed.
std::string resolved(const std::string& name) {
  std::error_code ec;
  if (!fs::is_symlink(name, ec)) return name;
  const fs::path p = fs::weakly_canonical(name, ec);
  return ec ? name : p.string();
}

// Permissions for the finished output: those of the file it replaces, or
// those a new file gets under the process's mask.
mode_t output_mode() {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) return st.st_mode & permission_bits;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return new_file_mode & ~mask;
}

}  // namespace

bool open_output() {
  target = resolved(filout);
  temp.clear();
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    errno = 0;
    return kvx_base::open_write(unit_out, target);
  }
  const fs::path folder = fs::path(target).parent_path();
  std::string pattern =
      (folder.empty() ? fs::path(".") : folder) / ("." + fs::path(target).filename().string() + ".XXXXXX");
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return false;
  ::close(fd);
  temp = pattern;
  if (!kvx_base::open_write(unit_out, temp)) {
    const int err = errno;
    ::unlink(temp.c_str());
    temp.clear();
    errno = err;
    return false;
  }
  return true;
}

bool commit_output() {
  errno = 0;
  const bool written = kvx_base::unit_write_ok(unit_out);
  const int write_err = errno;
  if (kvx_base::unit_is_open(unit_out)) kvx_base::close_unit(unit_out);
  if (!written) {
    message(" => Error writing the output file: " + kvx_base::trimmed(filout) + system_reason(write_err) +
            " ... program interrupted!");
    discard_output();
    return false;
  }
  if (temp.empty()) return true;
  if (::chmod(temp.c_str(), output_mode()) != 0 || std::rename(temp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    message(" => The output file cannot be replaced: " + kvx_base::trimmed(filout) + system_reason(err) +
            " ... program interrupted!");
    discard_output();
    return false;
  }
  temp.clear();
  return true;
}

void discard_output() {
  if (kvx_base::unit_is_open(unit_out)) kvx_base::close_unit(unit_out);
  if (!temp.empty()) ::unlink(temp.c_str());
  temp.clear();
}

}  // namespace mol_param
