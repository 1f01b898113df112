// The output file is written under a temporary name in its own folder and
// renamed over the output only when the run is complete: a run that fails
// leaves an existing output as it was, contents and permissions. An output
// that is a link is replaced at the place it points to; one that is no
// regular file (a device, a pipe) cannot be renamed over and is written in
// place. While the temporary file exists, SIGINT, SIGTERM and SIGHUP remove
// it before the run ends by the signal; only SIGKILL (or a crash) can leave
// it behind, as ".<output name>.XXXXXX" beside the output.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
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

// ------------------------------------------------------------ signals

// The temporary file's name for the signal handler, stored before the file
// is created (a name the system accepts fits in PATH_MAX); armed while the
// file exists. Both change only while the stop signals are blocked.
std::array<char, PATH_MAX> temp_for_signals{};
volatile std::sig_atomic_t temp_armed = 0;

constexpr std::array<int, 3> stop_signals = {SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, stop_signals.size()> previous{};
std::array<bool, stop_signals.size()> handled{};

extern "C" void remove_temp_and_stop(int sig) {
  if (temp_armed) ::unlink(temp_for_signals.data());
  ::signal(sig, SIG_DFL);
  ::raise(sig);  // delivered when the handler returns: the usual end by the signal
}

// Blocks the stop signals, so that the file and its name change together;
// returns the mask to restore.
sigset_t hold_signals() {
  sigset_t set;
  sigset_t before;
  ::sigemptyset(&set);
  for (int sig : stop_signals) ::sigaddset(&set, sig);
  ::sigprocmask(SIG_BLOCK, &set, &before);
  return before;
}

void restore_mask(const sigset_t& before) { ::sigprocmask(SIG_SETMASK, &before, nullptr); }

// Installs the handler for each stop signal that is not ignored (a run
// started with a signal ignored keeps ignoring it).
void catch_signals() {
  for (size_t k = 0; k < stop_signals.size(); ++k) {
    handled[k] = false;
    if (::sigaction(stop_signals[k], nullptr, &previous[k]) != 0 || previous[k].sa_handler == SIG_IGN)
      continue;
    struct sigaction act {};
    act.sa_handler = remove_temp_and_stop;
    ::sigemptyset(&act.sa_mask);
    handled[k] = ::sigaction(stop_signals[k], &act, nullptr) == 0;
  }
}

void release_signals() {
  for (size_t k = 0; k < stop_signals.size(); ++k)
    if (handled[k]) ::sigaction(stop_signals[k], &previous[k], nullptr);
  handled = {};
}

// Creates the temporary file from `pattern` (mkstemp), armed for the
// handler; false with errno set when it cannot be created.
bool create_temp(std::string& pattern) {
  if (pattern.size() >= temp_for_signals.size()) {
    errno = ENAMETOOLONG;
    return false;
  }
  const sigset_t before = hold_signals();
  catch_signals();
  const int fd = ::mkstemp(pattern.data());
  const int err = errno;
  if (fd >= 0) {
    ::close(fd);
    std::copy(pattern.begin(), pattern.end(), temp_for_signals.begin());
    temp_for_signals[pattern.size()] = '\0';
    temp_armed = 1;
  } else {
    release_signals();
  }
  restore_mask(before);
  errno = err;
  return fd >= 0;
}

// Ends the temporary file's life: renamed over `to` (when given) or
// removed. False with errno set when the rename fails (the file is then
// still there, armed).
bool end_temp(const char* to) {
  const sigset_t before = hold_signals();
  if (to != nullptr && std::rename(temp.c_str(), to) != 0) {
    const int err = errno;
    restore_mask(before);
    errno = err;
    return false;
  }
  if (to == nullptr) ::unlink(temp.c_str());
  temp_armed = 0;
  temp.clear();
  release_signals();
  restore_mask(before);
  return true;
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
  if (!create_temp(pattern)) return false;
  temp = pattern;
  if (!kvx_base::open_write(unit_out, temp)) {
    const int err = errno;
    end_temp(nullptr);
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
  if (::chmod(temp.c_str(), output_mode()) != 0 || !end_temp(target.c_str())) {
    const int err = errno;
    message(" => The output file cannot be replaced: " + kvx_base::trimmed(filout) + system_reason(err) +
            " ... program interrupted!");
    discard_output();
    return false;
  }
  return true;
}

void discard_output() {
  if (kvx_base::unit_is_open(unit_out)) kvx_base::close_unit(unit_out);
  if (!temp.empty()) end_temp(nullptr);
}

}  // namespace mol_param
