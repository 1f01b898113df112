// The help file: shown by the desktop's opener (xdg-open) started without a
// shell, or named in a box when it is missing or cannot be shown.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fixture.h"

namespace {

std::string manual_read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void manual_write_file(const std::string& path, const std::string& text, mode_t mode = 0644) {
  std::ofstream(path) << text;
  ::chmod(path.c_str(), mode);
}

// Waits (generously) for a file to appear; true when it did.
bool manual_wait_for(const std::string& path) {
  for (int i = 0; i < 1200; ++i) {
    if (::access(path.c_str(), F_OK) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

class ManualTest : public KitFixture {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    char pattern[] = "/tmp/kit-manual.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir = pattern;
    ::mkdir((dir + "/bin").c_str(), 0755);
    ::mkdir((dir + "/empty").c_str(), 0755);
    // The stand-in opener writes its argument count and arguments, one a
    // line, and renames the record into place when it is complete.
    record = dir + "/opener.rec";
    manual_write_file(dir + "/bin/xdg-open",
                      "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } >'" + record +
                          ".tmp' && mv '" + record + ".tmp' '" + record + "'\n",
                      0755);
    const char* p = std::getenv("PATH");
    old_path = p ? p : "";
    char here[4096];
    old_folder = ::getcwd(here, sizeof here) ? here : "/";
  }
  void TearDown() override {
    ::setenv("PATH", old_path.c_str(), 1);
    [[maybe_unused]] const int rc = ::chdir(old_folder.c_str());
    kit::reap_children();
    std::system(("rm -rf '" + dir + "'").c_str());
    KitFixture::TearDown();
  }

  std::string dir, record, old_path, old_folder;
};

TEST_F(ManualTest, OpenerOrBox) {
  struct help_case {
    const char* what;
    const char* file;     // created in the work folder unless missing
    bool create;
    bool opener_on_path;  // the stand-in first on PATH, else no opener at all
    const char* box;      // the end of the box's text, or nullptr for no box
  };
  const std::vector<help_case> cases = {
      {"plain name", "vendra.chm", true, true, nullptr},
      {"blanks and shell characters", "my $HOME; `x` 'q\" *&|.chm", true, true, nullptr},
      {"no opener on PATH", "vendra.chm", true, false, ", which cannot be shown here."},
      {"missing file", "other.chm", false, true, ", which does not exist."},
  };
  // The name is given relative to the current folder; the opener gets it absolute.
  ASSERT_EQ(::chdir(dir.c_str()), 0);
  char here[4096];
  ASSERT_NE(::getcwd(here, sizeof here), nullptr);
  for (const help_case& c : cases) {
    SCOPED_TRACE(c.what);
    backend.help_files.clear();
    backend.boxes.clear();
    backend.programs.clear();
    ::unlink(record.c_str());
    const std::string absolute = std::string(here) + "/" + c.file;
    if (c.create) manual_write_file(absolute, "help");
    ::setenv("PATH", (dir + (c.opener_on_path ? "/bin:" + old_path : "/empty")).c_str(), 1);

    kit::WHelpFile(c.file);

    EXPECT_EQ(backend.help_files, std::vector<std::string>{absolute});
    if (c.box) {
      ASSERT_EQ(backend.boxes.size(), 1u);
      EXPECT_EQ(backend.boxes[0].message, "The manual is the help file " + absolute + c.box);
      EXPECT_EQ(backend.boxes[0].title, "Manual");
      EXPECT_TRUE(backend.programs.empty());
      EXPECT_NE(::access(record.c_str(), F_OK), 0);
    } else {
      EXPECT_TRUE(backend.boxes.empty());
      ASSERT_EQ(backend.programs.size(), 1u);
      EXPECT_EQ(backend.programs[0].argv, (std::vector<std::string>{"xdg-open", absolute}));
      ASSERT_TRUE(manual_wait_for(record)) << "the opener wrote no record";
      EXPECT_EQ(manual_read_file(record), "1\n" + absolute + "\n");
    }
  }
}

}  // namespace
