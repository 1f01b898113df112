// How a run of mol_zqrf ends when it is stopped by a signal or loses its
// standard output, and outputs that are devices or pipes. The built program
// runs as a child process in a fresh folder. Where a signal must come while
// the output is open, the input is a FIFO held open here with nothing
// written: the program has created its temporary file (seen through
// inotify, no polling) and waits on its input, so the signal comes at a
// known point.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string program = KVX_BINARY_DIR "/converter/mol_zqrf";
const fs::path water_example = KVX_SOURCE_DIR "/examples/water_fractional.kvxf";
const std::string earlier = "an earlier report\n";
const std::string banner_line = "  PROGRAM MOL_ZQRF: Conversion of molecules to rigid bodies for Rimelda";
constexpr int wait_limit_ms = 60000;  // only a hung program reaches it

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string text_of(int fd) {
  std::string s;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
  return s;
}

class MolZqrfEnding : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "mol_zqrf_end_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path path(const std::string& name) const { return dir_ / name; }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(dir_)) n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
  }
  // Starts the program in the folder with these arguments, standard input
  // from /dev/null, standard output on `out` (-1: /dev/null) and standard
  // error to the file ".err".
  pid_t start(const std::vector<std::string>& args, int out = -1) const {
    const std::string err = path(".err").string();
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const int nul = ::open("/dev/null", O_RDWR);
    const int errfd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (::chdir(dir_.c_str()) != 0 || nul < 0 || errfd < 0) ::_exit(127);
    const struct rlimit no_core {0, 0};  // SIGQUIT and SIGSYS leave no core file here
    ::setrlimit(RLIMIT_CORE, &no_core);
    ::dup2(nul, 0);
    ::dup2(out >= 0 ? out : nul, 1);
    ::dup2(errfd, 2);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  fs::path dir_;
};

// Opens a FIFO for the test's side without waiting (read and write, which
// Linux allows): the program's open then finds a writer and does not wait,
// and its reads wait for data or for this end to close.
int hold_open(const std::string& fifo) { return ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC); }

int wait_for(pid_t pid) {
  int w = 0;
  return ::waitpid(pid, &w, 0) == pid ? w : -1;
}

// Waits (inotify on `watch`, set up before the program started) until a
// file whose name starts with `prefix` is created; false at the limit.
bool created(int watch, const std::string& prefix) {
  alignas(inotify_event) char buf[4096];
  for (;;) {
    pollfd p{watch, POLLIN, 0};
    if (::poll(&p, 1, wait_limit_ms) <= 0) return false;
    const ssize_t n = ::read(watch, buf, sizeof buf);
    if (n <= 0) return false;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
      if (e->len > 0 && std::string(e->name).rfind(prefix, 0) == 0) return true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
}

// Every signal whose default ends a process, sent while the output is open,
// removes the temporary file and ends the run by that signal; the earlier
// output stays as it was.
TEST_F(MolZqrfEnding, EveryEndingSignalLeavesNoTemporaryFile) {
  const int signals[] = {SIGHUP, SIGINT,    SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGTERM,
                         SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS,  SIGRTMIN};
  const std::string fifo = path("x.kvxf").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (int sig : signals) {
    write("x.zqrf", earlier);
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, dir_.c_str(), IN_CREATE), 0);
    const int writer = hold_open(fifo);
    const pid_t pid = start({"x.kvxf"});
    ASSERT_GT(pid, 0);
    const bool at_the_point = writer >= 0 && created(watch, ".x.zqrf.");
    ::kill(pid, sig);
    const int w = wait_for(pid);
    if (writer >= 0) ::close(writer);
    ::close(watch);
    ASSERT_TRUE(at_the_point) << "signal " << sig << ": the program did not open its output";
    ASSERT_TRUE(WIFSIGNALED(w)) << "signal " << sig << ": status " << w;
    EXPECT_EQ(WTERMSIG(w), sig);
    EXPECT_EQ(names(), (std::vector<std::string>{".err", "x.kvxf", "x.zqrf"})) << "signal " << sig;
    EXPECT_EQ(slurp(path("x.zqrf")), earlier) << "signal " << sig;
  }
}

// SIGPIPE is ignored: a run that receives it goes on, here to the end of
// its empty input (status 1, no molecule), and removes its temporary file.
TEST_F(MolZqrfEnding, SigpipeDoesNotStopTheRun) {
  write("x.zqrf", earlier);
  const std::string fifo = path("x.kvxf").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int watch = ::inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, dir_.c_str(), IN_CREATE), 0);
  const int writer = hold_open(fifo);
  const pid_t pid = start({"x.kvxf"});
  ASSERT_GT(pid, 0);
  const bool at_the_point = writer >= 0 && created(watch, ".x.zqrf.");
  ::kill(pid, SIGPIPE);  // discarded when sent: the program ignores it
  if (writer >= 0) ::close(writer);
  const int w = wait_for(pid);
  ::close(watch);
  ASSERT_TRUE(at_the_point);
  ASSERT_TRUE(WIFEXITED(w)) << "status " << w;
  EXPECT_EQ(WEXITSTATUS(w), 1);
  EXPECT_NE(slurp(path(".err")).find(" => No molecule is loaded!... program interrupted!\n"), std::string::npos);
  EXPECT_EQ(slurp(path("x.zqrf")), earlier);
  EXPECT_EQ(names(), (std::vector<std::string>{".err", "x.kvxf", "x.zqrf"}));
}

// A standard output whose reader is gone (`| true`): the output file is
// finished and replaces the earlier one; the run ends with status 2 and
// says the report was lost. The pipe's reading end is closed before the
// program starts, so every write to standard output fails.
TEST_F(MolZqrfEnding, ClosedStandardOutputFinishesTheFileWithStatus2) {
  fs::copy_file(water_example, path("w.kvxf"));
  write("w.zqrf", earlier);
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  ::close(p[0]);
  const pid_t pid = start({"w.kvxf"}, p[1]);
  ::close(p[1]);
  ASSERT_GT(pid, 0);
  const int w = wait_for(pid);
  ASSERT_TRUE(WIFEXITED(w)) << "status " << w;
  EXPECT_EQ(WEXITSTATUS(w), 2);
  EXPECT_EQ(slurp(path(".err")),
            " => The report to standard output was lost (it could not all be written); the output file "
            "w.zqrf is complete\n");
  const std::string out = slurp(path("w.zqrf"));
  EXPECT_NE(out.find("\n" + banner_line + "\n"), std::string::npos);
  EXPECT_EQ(names(), (std::vector<std::string>{".err", "w.kvxf", "w.zqrf"}));
}

// An output named by a device or a pipe is written to it as named: no
// ".zqrf" is added and no file is renamed over it.
TEST_F(MolZqrfEnding, OutputThatIsADeviceOrAPipeIsWrittenToIt) {
  fs::copy_file(water_example, path("w.kvxf"));
  int w = wait_for(start({"w.kvxf", "/dev/full"}));
  ASSERT_TRUE(WIFEXITED(w)) << "status " << w;
  EXPECT_EQ(WEXITSTATUS(w), 1);
  EXPECT_EQ(slurp(path(".err")),
            " => Error writing the output file: /dev/full (No space left on device) ... program interrupted!\n");
  EXPECT_FALSE(fs::exists("/dev/full.zqrf"));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));

  const std::string fifo = path("report").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opened here first, so that the program's open does not wait; the
  // report (about 12 kB) fits in the pipe's buffer (64 kB on Linux).
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  w = wait_for(start({"w.kvxf", "report"}));
  ::fcntl(reader, F_SETFL, 0);
  const std::string got = text_of(reader);
  ::close(reader);
  ASSERT_TRUE(WIFEXITED(w)) << "status " << w;
  EXPECT_EQ(WEXITSTATUS(w), 0) << slurp(path(".err"));
  EXPECT_NE(got.find("\n" + banner_line + "\n"), std::string::npos);
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(names(), (std::vector<std::string>{".err", "report", "w.kvxf"}));
}

}  // namespace
