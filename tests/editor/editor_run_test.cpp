// The whole editor on the headless kit, driven by scripts through the test
// driver vendrag-script run as a child process: start-up, the file actions,
// Run, View, Print, Manual, About and the settings file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cdr_test_util.h"

extern char** environ;

namespace {

using cdr_test::make_folder;
using cdr_test::read_text;
using cdr_test::remove_tree;
using cdr_test::split_lines;
using cdr_test::write_text;

const std::string driver = KVX_BINARY_DIR "/editor/vendrag-script";
const std::string fakes = KVX_TEST_DATA "/editor/fakes";

struct run_result {
  int status = -1;
  std::string out;
  bool has(const std::string& line) const {
    for (const std::string& l : split_lines(out))
      if (l == line) return true;
    return false;
  }
  // The first dump line that starts with `prefix`.
  std::string line(const std::string& prefix) const {
    for (const std::string& l : split_lines(out))
      if (l.compare(0, prefix.size(), prefix) == 0) return l;
    return {};
  }
};

// The lines of a log written by a program the editor started and did not
// wait for: read once `count` lines equal to `last` are there. The limit
// only ends a wait for a program that never finishes; a slow or loaded
// machine takes longer, it does not fail.
std::vector<std::string> log_lines(const std::string& path, const std::string& last, size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
  for (;;) {
    const std::vector<std::string> lines = split_lines(read_text(path));
    size_t n = 0;
    for (const std::string& l : lines) n += l == last;
    if (n >= count || std::chrono::steady_clock::now() > deadline) return lines;
    usleep(20000);
  }
}

// Each scenario works in a folder of its own: w/ the work folder, h/ HOME.
class EditorRun : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp = make_folder();
    work = tmp + "w/";
    home = tmp + "h/";
    mkdir(work.c_str(), 0700);
    mkdir(home.c_str(), 0700);
  }
  void TearDown() override { remove_tree(tmp); }

  // Runs the editor in `cwd` with the script and arguments; `env` entries
  // replace or (with an empty value after "=") unset variables.
  run_result run(const std::string& script, const std::vector<std::string>& args = {},
                 std::string cwd = "", std::vector<std::string> env = {}, bool with_vendra = true) {
    if (cwd.empty()) cwd = work;
    write_text(tmp + "script.txt", script);
    std::vector<std::string> argv = {driver, tmp + "script.txt"};
    if (windows) argv.push_back("--windows");
    argv.push_back("--");
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
      const std::string s = *e;
      if (s.rfind("HOME=", 0) == 0 || s.rfind("PATH=", 0) == 0 || s.rfind("RIMELDA=", 0) == 0)
        continue;
      environment.push_back(s);
    }
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    std::string bin = tmp + "bin";
    mkdir(bin.c_str(), 0700);
    if (with_vendra) symlink((fakes + "/vendra").c_str(), (bin + "/vendra").c_str());
    symlink((fakes + "/lpr").c_str(), (bin + "/lpr").c_str());
    environment.push_back("PATH=" + bin + ":" + path);
    environment.push_back("HOME=" + home);
    environment.push_back("VENDRA_LOG=" + tmp + "vendra.log");
    environment.push_back("LPR_LOG=" + tmp + "lpr.log");
    for (const std::string& e : env) {
      const std::string key = e.substr(0, e.find('=') + 1);
      for (size_t i = 0; i < environment.size(); ++i)
        if (environment[i].rfind(key, 0) == 0) environment.erase(environment.begin() + static_cast<long>(i--));
      if (e.size() > key.size() || e.back() != '=') environment.push_back(e);
      if (e == "HOME=") environment.push_back("HOME=");
    }
    std::vector<char*> a, en;
    for (std::string& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    for (std::string& s : environment) en.push_back(s.data());
    en.push_back(nullptr);
    const std::string out = tmp + "out.txt";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    run_result r;
    if (posix_spawn(&pid, driver.c_str(), &fa, nullptr, a.data(), en.data()) == 0) {
      int st = 0;
      waitpid(pid, &st, 0);
      r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    posix_spawn_file_actions_destroy(&fa);
    r.out = read_text(out);
    return r;
  }

  std::string tmp, work, home;
  bool windows = false;  // the driver answers as a Windows system
};

const std::string sample =
    "Test structure\n"
    "CELL\n"
    "    5.4300    7.2100    9.8800     90.00    103.50     90.00\n"
    "LATTICE\n"
    "-1\n"
    "SYMMETRY\n"
    "x,y,z\n"
    "-x,1/2+y,1/2-z\n"
    "CONTENT\n"
    "  6     16\n"
    "  1     20\n"
    "&CONTROL ELIM=1.20, NSET=30/\n";

// The lines of a .cdr text outside its SYMMETRY block, and the block.
void split_symmetry(const std::string& text, std::vector<std::string>& rest,
                    std::set<std::string>& symmetry) {
  bool in = false;
  for (const std::string& l : split_lines(text)) {
    if (l == "SYMMETRY") {
      in = true;
      rest.push_back(l);
      continue;
    }
    if (in && l == "CONTENT") in = false;
    if (in) {
      symmetry.insert(l);
    } else {
      rest.push_back(l);
    }
  }
}

TEST_F(EditorRun, A_OpenAndSave) {
  write_text(work + "p21c.cdr", sample);
  const run_result r = run("push 108 1051\ndump status\ndump fields 102\nmenu 40011\n", {work + "p21c.cdr"});
  ASSERT_EQ(r.status, 0) << r.out;
  std::vector<std::string> before, after;
  std::set<std::string> sym_before, sym_after;
  split_symmetry(sample, before, sym_before);
  split_symmetry(read_text(work + "p21c.cdr"), after, sym_after);
  EXPECT_EQ(before, after);
  // The group's reduced set, upper case, 40 wide.
  EXPECT_EQ(sym_after, (std::set<std::string>{"X,Y,Z" + std::string(35, ' '),
                                              "-X,Y+1/2,-Z+1/2" + std::string(25, ' ')}));
  EXPECT_TRUE(r.has("status 4 width=2000 style=1 \"p21c\"")) << r.out;
  EXPECT_TRUE(r.has("status 2 width=5000 style=1 \"" + work + "\""));
  const std::string date = r.line("status 6 ");
  ASSERT_GE(date.size(), 12u);
  const std::string d = date.substr(date.size() - 11, 10);
  EXPECT_TRUE(d[2] == '/' && d[5] == '/' && std::isdigit(d[0]) && std::isdigit(d[9])) << date;
  EXPECT_TRUE(r.has("field vendrag:102:1006 text state=1 \"P 1 21/C 1\""));
  EXPECT_TRUE(r.has("field vendrag:102:1083 check state=0 checked=1 \"Centrosymmetric\""));
  EXPECT_TRUE(r.has("field vendrag:102:1008 text state=1 \" C16 H20\""));
}

TEST_F(EditorRun, B_EditAndDataSwitch) {
  write_text(work + "p21c.cdr", sample);
  const run_result r = run(
      "click 108 1047\nclick 103 1076\ndump fields 109\ndump fields 105\n"
      "click 108 1049\ntype 105 1022 1.5\nleave 105 1022 1021\ndump fields 105\n"
      "click 108 1046\ntype 102 1044 New title\npush 108 1051\n",
      {work + "p21c.cdr"});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("field vendrag:109:1063 integer state=1 \"50\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("field vendrag:105:1066 integer state=1 \"1\""), std::string::npos);
  for (const char* id : {"1084", "1086", "1089", "1090"})
    EXPECT_EQ(r.out.find(std::string("field vendrag:109:") + id + " integer state=3"), std::string::npos) << id;
  // ncell = 16 carbon atoms: 16 * 1.5 = 24.
  EXPECT_NE(r.out.find("field vendrag:105:1038 integer state=0 \"24\""), std::string::npos);
  const std::vector<std::string> lines = split_lines(read_text(work + "p21c.cdr"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "New title");
  EXPECT_EQ(lines.back(), "&CONTROL IPOW=1, EXFAC=1.50/");
}

// A count typed into "Number of Atoms" and left with Tab (the focus to the
// grid) sets the grid's rows as Return does: 12 gives rows 1 to 12
// numbered, 5 then gives rows 1 to 5 numbered and 6 to 10 unnumbered.
TEST_F(EditorRun, KnownCountLeftWithTabSetsTheRows) {
  write_text(work + "m.cdr", sample.substr(0, sample.rfind("&CONTROL")) +
                                 "&CONTROL KARLE=1/\nMODEL\n3\n"
                                 "  6  0.1000  0.2000  0.3000  1.0000\n"
                                 "  6  0.2000  0.2000  0.3000  1.0000\n"
                                 "  8  0.3000  0.2000  0.3000  1.0000\n");
  const run_result r = run(
      "click 108 1050\ntype 104 1015 12\nleave 104 1015 1030\ndump grid\n"
      "type 104 1015 5\nleave 104 1015 1030\ndump grid\n",
      {work + "m.cdr"});
  ASSERT_EQ(r.status, 0) << r.out;
  std::vector<std::string> grids;  // the lines of each dump
  for (const std::string& l : split_lines(r.out)) {
    if (l.rfind("grid ", 0) == 0) grids.emplace_back();
    if (!grids.empty() && l.rfind("grid", 0) == 0) grids.back() += l + "\n";
  }
  ASSERT_EQ(grids.size(), 2u) << r.out;
  EXPECT_NE(grids[0].find("grid vendrag:104:1030 state=1 rows=12\n"), std::string::npos) << grids[0];
  for (int row = 1; row <= 12; ++row) {
    char label[8];
    std::snprintf(label, sizeof label, "%3d", row);
    EXPECT_NE(grids[0].find("grid-row vendrag:104:1030 " + std::to_string(row) + " cell=1 label=\"" + label + "\""),
              std::string::npos)
        << "row " << row << " of 12:\n" << grids[0];
  }
  EXPECT_NE(grids[1].find("grid vendrag:104:1030 state=1 rows=10\n"), std::string::npos) << grids[1];
  for (int row = 1; row <= 10; ++row) {
    char label[8];
    std::snprintf(label, sizeof label, "%3d", row);
    const std::string want = row <= 5 ? std::string(" cell=1 label=\"") + label + "\"" : " cell=2 label=\"\"";
    EXPECT_NE(grids[1].find("grid-row vendrag:104:1030 " + std::to_string(row) + want), std::string::npos)
        << "row " << row << " of 5:\n" << grids[1];
  }
}

// Each line is an action; a line after "+" goes on with the action of the
// line before, as the release of a click that left a field does: what the
// leave said stands through it and goes with the next line.
TEST_F(EditorRun, ANoticeStandsUntilTheNextActionLine) {
  write_text(work + "p21c.cdr", sample);
  const std::string said = "notice \"600 is out of range (0 to 500): set to 500\"\n";
  const run_result r = run(
      "click 108 1048\n"
      "type 109 1063 600\n"
      "leave 109 1063 0\n"
      "+ click 108 1049\n"
      "dump notice\n"
      "click 108 1048\n"
      "dump notice\n"
      "type 109 1063 600\n"
      "leave 109 1063 0\n"
      "click 108 1049\n"
      "dump notice\n"
      "click 108 1048\n"
      "type 109 1063 700\n"
      "enter 109 1063\n"
      "dump notice\n"
      "type 109 1061 1\n"
      "dump notice\n",
      {work + "p21c.cdr"});
  ASSERT_EQ(r.status, 0) << r.out;
  std::string out;
  for (const std::string& l : split_lines(r.out))
    if (l.rfind("notice ", 0) == 0) out += l + "\n";
  EXPECT_EQ(out, said + "notice \"\"\n" + "notice \"\"\n" +
                     "notice \"700 is out of range (0 to 500): set to 500\"\n" + "notice \"\"\n");
}

TEST_F(EditorRun, C_PageErrorsWriteNothing) {
  write_text(work + "p21c.cdr", sample);
  struct stat before {};
  stat((work + "p21c.cdr").c_str(), &before);
  sleep(1);
  // A page's read-back ends at its first failure: the cell is refused, the
  // content is refused once the cell is right; nothing is written until
  // both are; the failures of two pages show two boxes in page order.
  const run_result r = run(
      "type 102 1002 1 2 3 4 5\ntype 102 1008 C\npush 108 1051\n"
      "type 102 1002 5 6 7 90 90 90\npush 108 1051\n"
      "type 102 1002 1 2 3\ntype 102 1008 C4\nclick 108 1050\nclick 104 1012\n"
      "type 104 1015 1\nenter 104 1015\ncell 1 6 0 0\npush 108 1051\ndump boxes\n",
      {work + "p21c.cdr"});
  ASSERT_EQ(r.status, 0) << r.out;
  std::vector<std::string> boxes;
  for (const std::string& l : split_lines(r.out))
    if (l.rfind("box ", 0) == 0) boxes.push_back(l.substr(l.rfind(" \"") + 1));
  EXPECT_EQ(boxes, (std::vector<std::string>{"\"Wrong number of Cell parameters\"",
                                             "\"Problems reading the Contents\"",
                                             "\"Wrong number of Cell parameters\"",
                                             "\"Problems reading information of MODEL: row 1 of Known Information "
                                             "(\\\"6 0 0\\\") does not hold the five numbers Atom Type, x/a, "
                                             "y/b, z/c, Mult.\""}))
      << r.out;
  struct stat after {};
  stat((work + "p21c.cdr").c_str(), &after);
  EXPECT_EQ(read_text(work + "p21c.cdr"), sample);
  EXPECT_EQ(after.st_mtime, before.st_mtime);
  // Corrected, the file is written.
  const run_result ok = run("type 102 1002 5 6 7 90 90 90\ntype 102 1008 C4\npush 108 1051\n",
                            {work + "p21c.cdr"});
  ASSERT_EQ(ok.status, 0) << ok.out;
  const std::vector<std::string> lines = split_lines(read_text(work + "p21c.cdr"));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[2], "    5.0000    6.0000    7.0000     90.00     90.00     90.00");
}

TEST_F(EditorRun, D_UnreadableFileAtStart) {
  std::string bad = sample;
  bad.insert(bad.size() - 1, " junk");
  write_text(work + "bad.cdr", bad);
  const run_result r = run("tool 40008\ndump boxes\ndump status\ndump menu\ndump fields 108\ndump ignored\n",
                           {work + "bad.cdr"});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.line("box ").find("\"Keyword for Control unknown\""), std::string::npos) << r.out;
  EXPECT_TRUE(r.has("status 4 width=2000 style=1 \"\""));
  for (const char* id : {"40007", "40008", "40009", "40010", "40002"}) {
    EXPECT_NE(r.out.find(std::string("menu vendrag:menu:") + id + " enabled=0"), std::string::npos) << id;
  }
  EXPECT_NE(r.out.find("tool vendrag:tool:40008 enabled=0"), std::string::npos);
  EXPECT_NE(r.out.find("field vendrag:108:1051 push state=0"), std::string::npos) << r.out;
  EXPECT_NE(r.line("ignored "), "");
}

TEST_F(EditorRun, F_NewThenNaming) {
  const run_result r = run(
      "menu 40005\ntype 102 1044 Benzene\ntype 102 1002 10 10 10 90 90 90\ntype 102 1008 C6 H6\n"
      "type 102 1006 P 1\npush 108 1051\nselect ok " + work + "new.cdr\ndump status\n"
      "menu 40009\nselect cancel\nmenu 40009\nselect ok " + work + "my.data\n");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::vector<std::string> lines = split_lines(read_text(work + "new.cdr"));
  const std::vector<std::string> expected = {
      "Benzene", "CELL", "   10.0000   10.0000   10.0000     90.00     90.00     90.00",
      "LATTICE", " 1", "SYMMETRY", "X,Y,Z" + std::string(35, ' '), "CONTENT", "  6      6",
      "  1      6", "&CONTROL"};
  EXPECT_EQ(lines, expected);
  EXPECT_TRUE(r.has("status 4 width=2000 style=1 \"new\""));
  EXPECT_EQ(read_text(work + "my.data.cdr"), read_text(work + "new.cdr"));
}

TEST_F(EditorRun, G_RunStartsVendraWithoutAShell) {
  const std::string name = "a b$(touch PWNED)'q'";
  write_text(work + "p21c.cdr", sample);
  const run_result r = run("menu 40009\nselect ok " + work + name + ".cdr\nmenu 40002\ndump status\n"
                           "dump programs\nmenu 40005\nmenu 40002\n",
                           {work + "p21c.cdr"});
  ASSERT_EQ(r.status, 0) << r.out;
  const std::vector<std::string> log = log_lines(tmp + "vendra.log", "done", 1);
  ASSERT_FALSE(log.empty()) << r.out;
  EXPECT_EQ(log[0], "cwd=" + work.substr(0, work.size() - 1));
  EXPECT_EQ(log[1], "arg=" + name);
  size_t runs = 0;
  for (const std::string& l : log) {
    if (l.rfind("cwd=", 0) == 0) ++runs;
    EXPECT_NE(l.rfind("fd=", 0), 0u) << l;  // a descriptor inherited from the editor
  }
  EXPECT_EQ(runs, 1u);  // Run after New starts nothing
  for (const std::string& f : {tmp + "PWNED", work + "PWNED"}) EXPECT_NE(access(f.c_str(), F_OK), 0) << f;
  EXPECT_TRUE(r.has("status 2 width=5000 style=1 \"" + work + "\""));
  // Without vendra on PATH.
  remove((tmp + "bin/vendra").c_str());
  const run_result gone = run("menu 40002\ndump boxes\n", {work + "p21c.cdr"}, "", {}, false);
  EXPECT_NE(gone.line("box ").find("\"Error executing Vendra Program\""), std::string::npos) << gone.out;
}

TEST_F(EditorRun, H_ViewOneListingAtATime) {
  write_text(work + "p21c.cdr", sample);
  const std::string other = tmp + "other/";
  mkdir(other.c_str(), 0700);
  write_text(other + "x.lpt", "other listing\n");
  write_text(work + "p21c.lpt", "VENDRA LISTING\nan earlier run\n");
  // The listing is viewed before Run starts Vendra (which rewrites it in the
  // background): the window shows the earlier run whatever runs first. A
  // second View while the window is open opens none.
  const run_result r = run(
      "menu 40003\nselect ok " + work + "p21c.lpt\ndump children\nmenu 40002\n"
      "menu 40003\nselect ok " + work + "p21c.lpt\ndump children\nclose 1\n"
      "menu 40003\nselect ok " + other + "x.lpt\ndump children\npush 108 1051\nmenu 40002\nclose 0\n",
      {work + "p21c.cdr"});
  ASSERT_EQ(r.status, 0) << r.out;
  size_t windows = 0;
  for (const std::string& l : split_lines(r.out))
    if (l.rfind("child ", 0) == 0 && l.find("\"Vendra Editor\"") != std::string::npos) ++windows;
  EXPECT_EQ(windows, 3u) << r.out;  // one, still one, then the new one
  EXPECT_TRUE(r.has("child 1 flags=39 height=-1 title=\"Vendra Editor\" editor=0 font=4 path=\"" + work +
                    "p21c.lpt\" \"VENDRA LISTING\\nan earlier run\\n\""))
      << r.out;
  // Save and Run stayed in the document's folder.
  EXPECT_EQ(access((other + "p21c.cdr").c_str(), F_OK), -1);
  size_t runs = 0;
  for (const std::string& l : log_lines(tmp + "vendra.log", "done", 2))
    if (l == "cwd=" + work.substr(0, work.size() - 1)) ++runs;
  EXPECT_EQ(runs, 2u);
  // Closing the main window ended the program and wrote the settings.
  EXPECT_EQ(access((home + ".rmz/vendrag.set").c_str(), F_OK), 0);
}

TEST_F(EditorRun, I_Settings) {
  const run_result first = run("menu 40011\n");
  ASSERT_EQ(first.status, 0);
  EXPECT_EQ(split_lines(read_text(home + ".rmz/vendrag.set")),
            (std::vector<std::string>{"! Last Directory Worked",
                                      "  LastDirectory = " + work.substr(0, work.size() - 1)}));
  struct stat st {};
  ASSERT_EQ(stat((home + ".rmz").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A restart elsewhere comes back to the last folder.
  const run_result second = run("dump status\n", {}, tmp);
  EXPECT_TRUE(second.has("status 2 width=5000 style=1 \"" + work + "\"")) << second.out;
  // The last entry wins, keys on five letters in any case, "/" appended.
  write_text(home + ".rmz/vendrag.set", "! LASTD = /nowhere\n\nlastdirectory=/nowhere\n  LASTDIR = " + tmp + "\n");
  const run_result third = run("dump status\n", {}, work);
  EXPECT_TRUE(third.has("status 2 width=5000 style=1 \"" + tmp + "\"")) << third.out;
  // A relative argument is taken from the start-up folder.
  write_text(work + "rel.cdr", sample);
  const run_result rel = run("dump status\ndump boxes\n", {"rel"}, work);
  EXPECT_TRUE(rel.has("status 4 width=2000 style=1 \"rel\"")) << rel.out;
  EXPECT_TRUE(rel.has("status 2 width=5000 style=1 \"" + work + "\""));
  EXPECT_EQ(rel.line("box "), "");
  // Without HOME nothing is read or written.
  remove_tree(home + ".rmz");
  const run_result none = run("menu 40011\n", {}, work, {"HOME="});
  EXPECT_EQ(none.status, 0);
  EXPECT_NE(access((home + ".rmz").c_str(), F_OK), 0);
}

TEST_F(EditorRun, PrintManualAndAbout) {
  write_text(work + "p21c.cdr", sample);
  const run_result r = run("menu 40010\nmenu 40012\nmenu 40013\ndialog ok\ndump boxes\ndump fields 107\n",
                           {work + "p21c.cdr"}, "", {"RIMELDA=suite"});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(log_lines(tmp + "lpr.log", "arg=" + work + "p21c.cdr", 1),
            (std::vector<std::string>{"arg=-o", "arg=landscape", "arg=" + work + "p21c.cdr"}));
  EXPECT_NE(r.line("box ").find(work + "suite/vendra.chm"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"Vendrag Program (version 1.00)\""), std::string::npos);
}

TEST_F(EditorRun, WindowsBranches) {
  // The prefix words come first ("cmd" is not found here, so the start
  // fails with the Run message); the settings live in the current folder.
  write_text(work + "p21c.cdr", sample);
  windows = true;
  const run_result r = run("menu 40002\ndump boxes\nmenu 40011\n", {work + "p21c.cdr"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.line("box ").find("\"Error executing Vendra Program\""), std::string::npos) << r.out;
  EXPECT_EQ(access((work + "vendrag.set").c_str(), F_OK), 0);
  EXPECT_NE(access((home + ".rmz").c_str(), F_OK), 0);
}

}  // namespace
