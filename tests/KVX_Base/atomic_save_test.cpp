// Saving a file whole: the mode kept, links followed, devices and pipes
// written directly, and no temporary file left by a failure or by a signal
// that ends the process.
#include "KVX_Base/atomic_save.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kvx_base::atomic_save;
using kvx_base::save_whole_file;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

mode_t mode_of(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class AtomicSave : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "kvx_atomic_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path path(const std::string& name) const { return dir_ / name; }
  void write(const std::string& name, const std::string& text, mode_t mode) const {
    std::ofstream(path(name), std::ios::binary) << text;
    ::chmod(path(name).c_str(), mode);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(dir_)) n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
  }
  fs::path dir_;
};

// The new file takes the permission bits of the file it replaces, whatever
// the umask; a new file gets 0666 less the umask.
TEST_F(AtomicSave, KeepsTheModeOfTheFileReplaced) {
  struct row {
    bool exists;
    mode_t old_mode;
    mode_t umask_value;
    mode_t want;
  };
  const row rows[] = {
      {true, 0640, 022, 0640}, {true, 0604, 077, 0604}, {true, 0755, 022, 0755},
      {true, 0400, 022, 0400}, {false, 0, 022, 0644},   {false, 0, 077, 0600},
      {false, 0, 002, 0664},
  };
  for (const row& r : rows) {
    const fs::path f = path("out.txt");
    fs::remove(f);
    if (r.exists) write("out.txt", "old\n", r.old_mode);
    const mode_t before = ::umask(r.umask_value);
    const bool ok = save_whole_file(f.string(), "new\n");
    ::umask(before);
    ASSERT_TRUE(ok) << std::strerror(errno);
    EXPECT_EQ(mode_of(f), r.want) << std::oct << "old " << r.old_mode << ", umask " << r.umask_value;
    EXPECT_EQ(slurp(f), "new\n");
    EXPECT_EQ(names(), std::vector<std::string>{"out.txt"});
  }
}

// A link is followed to the file it names (through a chain of links, and
// to a target not there yet); the links stay links.
TEST_F(AtomicSave, FollowsASymbolicLinkToItsTarget) {
  fs::create_directories(path("real"));
  write("real/data.txt", "old\n", 0640);
  fs::create_symlink("real/data.txt", path("link1"));
  fs::create_symlink("link1", path("link2"));
  fs::create_symlink("real/later.txt", path("dangling"));

  ASSERT_TRUE(save_whole_file(path("link2").string(), "via two links\n"));
  EXPECT_TRUE(fs::is_symlink(path("link1")));
  EXPECT_TRUE(fs::is_symlink(path("link2")));
  EXPECT_EQ(slurp(path("real/data.txt")), "via two links\n");
  EXPECT_EQ(mode_of(path("real/data.txt")), 0640u);

  ASSERT_TRUE(save_whole_file(path("dangling").string(), "created\n"));
  EXPECT_TRUE(fs::is_symlink(path("dangling")));
  EXPECT_EQ(slurp(path("real/later.txt")), "created\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"dangling", "link1", "link2", "real"}));
}

// A pipe is written directly (no file is renamed over it), and so is a
// device: /dev/full refuses the data with ENOSPC, /dev/null takes them.
TEST_F(AtomicSave, WritesADeviceOrAPipeDirectly) {
  const fs::path fifo = path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(save_whole_file(fifo.string(), "through the pipe\n"));
  char buf[64] = {};
  const ssize_t n = ::read(reader, buf, sizeof buf);
  ::close(reader);
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), "through the pipe\n");
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(names(), std::vector<std::string>{"pipe"});

  atomic_save s;
  ASSERT_TRUE(s.begin("/dev/null"));
  EXPECT_TRUE(s.writes_directly());
  EXPECT_EQ(s.write_path(), "/dev/null");
  EXPECT_TRUE(s.commit());
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  errno = 0;
  EXPECT_FALSE(save_whole_file("/dev/full", "no room\n"));
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_TRUE(fs::is_character_file("/dev/full"));

  errno = 0;
  EXPECT_FALSE(save_whole_file(dir_.string(), "a folder\n"));
  EXPECT_EQ(errno, EISDIR);
}

// A save that fails (here the file-size limit, with SIGXFSZ ignored, and a
// save given up) removes its temporary file and leaves the old file as it
// was, data and mode.
TEST_F(AtomicSave, FailureRemovesTheTemporaryFile) {
  const std::string old = "the old data\n";
  write("keep.txt", old, 0604);

  struct rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  struct rlimit small = before;
  small.rlim_cur = 1024;
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &previous);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  errno = 0;
  const bool saved = save_whole_file(path("keep.txt").string(), std::string(4096, 'x'));
  const int err = errno;
  ::setrlimit(RLIMIT_FSIZE, &before);
  ::sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_FALSE(saved);
  EXPECT_EQ(err, EFBIG);
  EXPECT_EQ(slurp(path("keep.txt")), old);
  EXPECT_EQ(mode_of(path("keep.txt")), 0604u);
  EXPECT_EQ(names(), std::vector<std::string>{"keep.txt"});

  {
    atomic_save s;
    ASSERT_TRUE(s.begin(path("keep.txt").string()));
    EXPECT_EQ(s.write_path().rfind((dir_ / ".keep.txt.").string(), 0), 0u) << s.write_path();
    std::ofstream(s.write_path()) << "half";
    EXPECT_EQ(names().size(), 2u);
  }  // given up: the destructor discards it
  EXPECT_EQ(slurp(path("keep.txt")), old);
  EXPECT_EQ(names(), std::vector<std::string>{"keep.txt"});
}

// Every signal whose default ends the process, sent while a save is half
// written, removes the temporary file and ends the process by that signal;
// the old file stays. A signal the program ignores is left ignored, and
// the save completes. Each case runs in a child process that signals
// itself, so the signal comes at a known point.
TEST_F(AtomicSave, EndingSignalRemovesTheTemporaryFile) {
  std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT,   SIGABRT, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM,
                              SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS,  SIGIO,   SIGPWR,  SIGRTMIN};
  const std::string old = "the old data\n";
  for (int sig : signals) {
    write("doc.txt", old, 0640);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const struct rlimit no_core {0, 0};
      ::setrlimit(RLIMIT_CORE, &no_core);
      atomic_save s;
      if (!s.begin((dir_ / "doc.txt").string())) ::_exit(2);
      std::ofstream(s.write_path()) << "half of the new data";
      ::kill(::getpid(), sig);
      ::_exit(3);  // not reached when the signal ends the process
    }
    int w = 0;
    ASSERT_EQ(::waitpid(pid, &w, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(w)) << "signal " << sig << ": status " << w;
    EXPECT_EQ(WTERMSIG(w), sig);
    EXPECT_EQ(names(), std::vector<std::string>{"doc.txt"}) << "signal " << sig;
    EXPECT_EQ(slurp(path("doc.txt")), old) << "signal " << sig;
  }

  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGUSR1, SIG_IGN);
    atomic_save s;
    if (!s.begin((dir_ / "doc.txt").string())) ::_exit(2);
    std::ofstream(s.write_path()) << "new data";
    ::kill(::getpid(), SIGUSR1);
    ::_exit(s.commit() ? 0 : 4);
  }
  int w = 0;
  ASSERT_EQ(::waitpid(pid, &w, 0), pid);
  ASSERT_TRUE(WIFEXITED(w)) << "status " << w;
  EXPECT_EQ(WEXITSTATUS(w), 0);
  EXPECT_EQ(slurp(path("doc.txt")), "new data");
  EXPECT_EQ(names(), std::vector<std::string>{"doc.txt"});
}

}  // namespace
