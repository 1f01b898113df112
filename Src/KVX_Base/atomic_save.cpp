#include "KVX_Base/atomic_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace kvx_base {

namespace {

namespace fs = std::filesystem;

constexpr mode_t new_file_mode = 0666;
constexpr mode_t permission_bits = 07777;

// ------------------------------------------------------------ signals

// The signals whose default action ends the process (the real-time ones are
// added at run time).
constexpr int ending_signals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1,
    SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ,   SIGVTALRM, SIGPROF,
    SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGIO
    SIGIO,
#elif defined(SIGPOLL)
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// The temporary files the handler removes: names stored before a file is
// created, a slot armed while its file exists. Both change only while the
// signals are blocked.
constexpr int slot_count = 8;
std::array<std::array<char, PATH_MAX>, slot_count> slot_names{};
volatile std::sig_atomic_t slot_armed[slot_count] = {};
int armed_count = 0;

struct caught_signal {
  int sig;
  struct sigaction previous;
};
std::vector<caught_signal> caught;  // changed only while no file is armed

extern "C" void remove_temps_and_end(int sig) {
  const int saved = errno;
  for (int k = 0; k < slot_count; ++k)
    if (slot_armed[k]) ::unlink(slot_names[static_cast<size_t>(k)].data());
  ::signal(sig, SIG_DFL);
  ::raise(sig);  // blocked in the handler: delivered, by its default action, on return
  errno = saved;
}

std::vector<int> signals_to_catch() {
  std::vector<int> all(std::begin(ending_signals), std::end(ending_signals));
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) all.push_back(s);
#endif
  return all;
}

// Blocks every signal that can be blocked, so that a file and its slot
// change together; returns the mask to restore.
sigset_t hold_signals() {
  sigset_t all;
  sigset_t before;
  ::sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &before);
  return before;
}

void restore_mask(const sigset_t& before) { ::sigprocmask(SIG_SETMASK, &before, nullptr); }

// Takes every ending signal still at its default action.
void catch_signals() {
  caught.clear();
  for (int sig : signals_to_catch()) {
    caught_signal c{sig, {}};
    if (::sigaction(sig, nullptr, &c.previous) != 0) continue;
    if ((c.previous.sa_flags & SA_SIGINFO) != 0 || c.previous.sa_handler != SIG_DFL) continue;
    struct sigaction act {};
    act.sa_handler = remove_temps_and_end;
    ::sigemptyset(&act.sa_mask);
    if (::sigaction(sig, &act, nullptr) == 0) caught.push_back(c);
  }
}

// Gives back the actions taken, unless the program has set its own since.
void release_signals() {
  for (const caught_signal& c : caught) {
    struct sigaction now {};
    if (::sigaction(c.sig, nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) == 0 &&
        now.sa_handler == remove_temps_and_end)
      ::sigaction(c.sig, &c.previous, nullptr);
  }
  caught.clear();
}

// Creates the temporary file from `pattern` in a free slot, armed for the
// handler, with permission bits `mode`. The slot, or -1 with errno set.
int create_temp(std::string& pattern, mode_t mode) {
  if (pattern.size() >= PATH_MAX) {
    errno = ENAMETOOLONG;
    return -1;
  }
  const sigset_t before = hold_signals();
  int slot = 0;
  while (slot < slot_count && slot_armed[slot]) ++slot;
  int err = EMFILE;
  if (slot < slot_count) {
    const int fd = ::mkstemp(pattern.data());
    err = errno;
    if (fd >= 0) {
      if (::fchmod(fd, mode) != 0 || ::close(fd) != 0) {
        err = errno;
        ::unlink(pattern.c_str());
      } else {
        std::array<char, PATH_MAX>& name = slot_names[static_cast<size_t>(slot)];
        std::copy(pattern.begin(), pattern.end(), name.begin());
        name[pattern.size()] = '\0';
        if (armed_count++ == 0) catch_signals();
        slot_armed[slot] = 1;
        restore_mask(before);
        return slot;
      }
    }
  }
  restore_mask(before);
  errno = err;
  return -1;
}

// Ends a temporary file's life: renamed over `to` (when given) or removed.
// On a failed rename it is removed too; false with errno set then.
bool end_temp(int slot, const std::string& temp, const char* to) {
  const sigset_t before = hold_signals();
  int err = 0;
  if (to != nullptr && std::rename(temp.c_str(), to) != 0) err = errno;
  if (to == nullptr || err != 0) ::unlink(temp.c_str());
  slot_armed[slot] = 0;
  if (--armed_count == 0) release_signals();
  restore_mask(before);
  errno = err;
  return err == 0;
}

// The file a name leads to: a link is followed to its end, a relative
// target read from the link's folder. A chain longer than the system's
// limit of 40 links is left as it is (opening it then fails with ELOOP).
std::string resolved(const std::string& name) {
  constexpr int link_limit = 40;
  fs::path p(name);
  std::error_code ec;
  for (int k = 0; k < link_limit && fs::is_symlink(p, ec); ++k) {
    const fs::path to = fs::read_symlink(p, ec);
    if (ec) break;
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  return p.string();
}

mode_t mode_for(const struct stat* old) {
  if (old != nullptr) return old->st_mode & permission_bits;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return new_file_mode & ~mask;
}

bool write_all(int fd, std::string_view data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

atomic_save::~atomic_save() { discard(); }

bool atomic_save::begin(const std::string& path) {
  discard();
  target_ = resolved(path);
  temp_.clear();
  writing_.clear();
  struct stat st {};
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    writing_ = target_;
    started_ = true;
    return true;
  }
  const fs::path t(target_);
  const fs::path folder = t.parent_path().empty() ? fs::path(".") : t.parent_path();
  std::string pattern = (folder / ("." + t.filename().string() + ".XXXXXX")).string();
  slot_ = create_temp(pattern, mode_for(exists ? &st : nullptr));
  if (slot_ < 0) return false;
  temp_ = pattern;
  writing_ = temp_;
  started_ = true;
  return true;
}

bool atomic_save::commit() {
  bool ok = true;
  if (slot_ >= 0) ok = end_temp(slot_, temp_, target_.c_str());
  const int err = errno;
  slot_ = -1;
  temp_.clear();
  started_ = false;
  errno = ok ? 0 : err;
  return ok;
}

void atomic_save::discard() {
  const int err = errno;
  if (slot_ >= 0) end_temp(slot_, temp_, nullptr);
  slot_ = -1;
  temp_.clear();
  started_ = false;
  errno = err;
}

bool save_whole_file(const std::string& path, std::string_view data) {
  atomic_save save;
  if (!save.begin(path)) return false;
  const int flags = O_WRONLY | O_CLOEXEC | (save.writes_directly() ? 0 : O_TRUNC);
  const int fd = ::open(save.write_path().c_str(), flags);
  bool ok = fd >= 0 && write_all(fd, data);
  int err = errno;
  if (fd >= 0 && ::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    save.discard();
    errno = err;
    return false;
  }
  return save.commit();
}

}  // namespace kvx_base
