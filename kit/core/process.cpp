// Programs started by the kit (Vendra, the print spooler, the help viewer)
// and the print options. Programs are started directly, never through a
// shell: the argument list reaches them as given.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "kit/core/internal.h"

extern char** environ;

namespace kit {
namespace core {
namespace {

// Programs the kit started and has not reaped yet.
std::vector<pid_t>& children() {
  static std::vector<pid_t> pids;
  return pids;
}

// Self-pipe written by the SIGCHLD handler: the message loop of a back end
// that waits on descriptors watches its read end.
int wake_pipe[2] = {-1, -1};

void on_child(int) {
  const int saved = errno;
  if (wake_pipe[1] >= 0) {
    const char c = 0;
    [[maybe_unused]] const ssize_t n = ::write(wake_pipe[1], &c, 1);
  }
  errno = saved;
}

void install_child_handler() {
  static bool done = false;
  if (done) return;
  done = true;
  if (::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;
  struct sigaction sa {};
  sa.sa_handler = on_child;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART | SA_NOCLDSTOP;
  ::sigaction(SIGCHLD, &sa, nullptr);
}

std::map<int, int>& print_options() {
  static std::map<int, int> options;
  return options;
}

// Starts argv[0] (looked up on PATH) in `folder`; false when it could not
// be started. Descriptors from 3 on are closed in the child, signal
// dispositions are the defaults and no signal is blocked.
bool spawn(const std::vector<std::string>& argv, const std::string& folder) {
  if (argv.empty() || argv[0].empty()) return false;
  install_child_handler();
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  if (posix_spawnattr_init(&attr) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return false;
  }
  bool ok = true;
  if (!folder.empty()) ok = posix_spawn_file_actions_addchdir_np(&actions, folder.c_str()) == 0;
  ok = ok && posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  ok = ok && posix_spawnattr_setsigdefault(&attr, &all) == 0;
  ok = ok && posix_spawnattr_setsigmask(&attr, &none) == 0;
  ok = ok && posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK) == 0;
  pid_t pid = -1;
  if (ok) ok = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (ok) children().push_back(pid);
  return ok;
}

std::string absolute_path(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  std::string folder;
  IOsDirName(folder);
  if (folder.empty() || folder == "/") return "/" + path;
  return folder + "/" + path;
}

}  // namespace

}  // namespace core

int child_wakeup_fd() { return core::wake_pipe[0]; }

void reap_children() {
  if (core::wake_pipe[0] >= 0) {
    char buf[64];
    while (::read(core::wake_pipe[0], buf, sizeof buf) > 0) {
    }
  }
  std::vector<pid_t>& pids = core::children();
  for (size_t i = 0; i < pids.size();) {
    int status = 0;
    if (::waitpid(pids[i], &status, WNOHANG) == pids[i]) {
      pids.erase(pids.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}


using namespace core;

void IOsCommand(const std::vector<std::string>& argv, int /*flags*/, const std::string& folder) {
  if (!spawn(argv, folder)) {
    set_error(13);
    return;
  }
  if (backend* b = installed_backend()) b->program_started(argv, folder);
}

void IGrHardCopyOptions(int option, int value) { print_options()[option] = value; }

void IGrHardCopyTextFile(const std::string& path) {
  const std::string file = absolute_path(path);
  std::vector<std::string> argv = {"lpr"};
  if (print_options().count(5) && print_options()[5] == 2) {
    argv.push_back("-o");
    argv.push_back("landscape");
  }
  argv.push_back(file);
  std::string folder;
  IOsDirName(folder);
  if (!spawn(argv, folder)) {
    WMessageBox(0, 1, 1, "The file " + file + " could not be printed: the print spooler lpr cannot be started.",
                "Error Message");
    return;
  }
  if (backend* b = installed_backend()) {
    b->program_started(argv, folder);
    b->file_printed(file);
  }
}

// The help file is shown by the desktop's own viewer: xdg-open is started
// with the absolute path as its one argument, in the current folder.
void WHelpFile(const std::string& file, const std::string& /*topic*/) {
  const std::string path = absolute_path(file);
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (backend* b = installed_backend()) b->help_shown(path);
  if (!exists) {
    WMessageBox(0, 4, 1, "The manual is the help file " + path + ", which does not exist.", "Manual");
    return;
  }
  const std::vector<std::string> argv = {"xdg-open", path};
  std::string folder;
  IOsDirName(folder);
  if (!spawn(argv, folder)) {
    WMessageBox(0, 4, 1, "The manual is the help file " + path + ", which cannot be shown here.", "Manual");
    return;
  }
  if (backend* b = installed_backend()) b->program_started(argv, folder);
}

}  // namespace kit
