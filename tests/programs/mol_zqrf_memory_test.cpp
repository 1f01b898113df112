// The converter's check of a molecule's pair tables against the memory it
// can take: the run in process with the available memory given, and the
// program under a limit of its address space.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "mol_param.h"

namespace {

namespace fs = std::filesystem;

const std::string mol_zqrf_program = KVX_BINARY_DIR "/converter/mol_zqrf";

const std::string frame_line =
    "XYZ_FRAME  0.3743901 0.3574533 0.4303485   0.2412526 0.4261674 0.3452260   0.25 0.30 0.35\n";

// A zigzag chain of `atoms` atoms 1.5 apart along x (Cartesian), or its
// fractional coordinates in a cubic cell of 100, or its spherical ones (r,
// theta, phi, all atoms off the z axis); with `refs`, every atom from the
// third on names the three atoms before it.
std::string chain(const std::string& name, char kind, int atoms, bool frame, bool refs = false) {
  std::string s = std::string("MOLE ") + std::to_string(atoms) + " " + name + " " + kind + "\n";
  for (int i = 1; i <= atoms; ++i) {
    const double x = 1.5 * i, y = (i % 2) * 1.0, z = (i % 3) * 0.7;
    char line[160];
    if (kind == 'F')
      std::snprintf(line, sizeof line, "A%d C %.5f %.5f %.5f", i, x / 100, y / 100, z / 100);
    else if (kind == 'S')
      std::snprintf(line, sizeof line, "A%d C %.3f %.3f %.3f", i, 1.5 * i, 30.0 + 5 * i, 10.0 * i);
    else
      std::snprintf(line, sizeof line, "A%d C %.3f %.3f %.3f", i, x, y, z);
    s += line;
    if (refs && i >= 3)
      s += " " + std::to_string(i - 1) + " " + std::to_string(i - 2) + " " +
           std::to_string(i >= 4 ? i - 3 : 0);
    s += "\n";
  }
  if (frame) s += frame_line;
  return s;
}

// A Z-matrix of `atoms` atoms: bonds 1.5, angles 110, torsions 60.
std::string zmatrix(const std::string& name, int atoms, bool frame) {
  std::string s =
      "MOLE " + std::to_string(atoms) + " " + name + " Z\nA1 C\nA2 C 1.5\nA3 C 1.5 110 0 2 1 0\n";
  for (int i = 4; i <= atoms; ++i)
    s += "A" + std::to_string(i) + " C 1.5 110 60 " + std::to_string(i - 1) + " " +
         std::to_string(i - 2) + " " + std::to_string(i - 3) + "\n";
  if (frame) s += frame_line;
  return s;
}

const std::string cell_line = "CELL 100 100 100 90 90 90\n";

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh folder holding big.kvxf, removed at the end.
class work_folder {
 public:
  explicit work_folder(const std::string& input) {
    std::string tmpl = (fs::temp_directory_path() / "mol_zqrf_mem_XXXXXX").string();
    dir_ = ::mkdtemp(tmpl.data()) ? fs::path(tmpl) : fs::path();
    std::ofstream(dir_ / "big.kvxf", std::ios::binary) << input;
  }
  ~work_folder() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const fs::path& dir() const { return dir_; }
  std::string output() const { return slurp(dir_ / "big.zqrf"); }
  void set_output(const std::string& text) const {
    std::ofstream(dir_ / "big.zqrf", std::ios::binary) << text;
  }

 private:
  fs::path dir_;
};

struct run_result {
  int status = -1;
  std::string screen;
  std::string err;  // standard error, when run in process
};

// mol_param::run({"big"}) in process inside the folder, standard output
// and standard error captured.
run_result run_in(const work_folder& w, std::optional<uint64_t> memory) {
  const fs::path before = fs::current_path();
  fs::current_path(w.dir());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  run_result r;
  r.status = mol_param::run({"big"}, memory);
  r.err = testing::internal::GetCapturedStderr();
  r.screen = testing::internal::GetCapturedStdout();
  fs::current_path(before);
  return r;
}

std::string refusal(int i, const std::string& name) {
  char num[8];
  std::snprintf(num, sizeof num, "%2d", i);
  return " => Out of memory while reading the file: big.kvxf, molecule #" + std::string(num) + " (" + name +
         ") ... program interrupted!\n";
}

// Two tables of N x N cells of 4 bytes: 8 N^2 bytes.
TEST(MolZqrfMemory, PairTablesTakeEightBytesPerPairOfAtoms) {
  EXPECT_EQ(mol_param::pair_table_bytes(0), 0u);
  EXPECT_EQ(mol_param::pair_table_bytes(1), 8u);
  EXPECT_EQ(mol_param::pair_table_bytes(5), 200u);
  EXPECT_EQ(mol_param::pair_table_bytes(20000), 3200000000u);
  EXPECT_EQ(mol_param::pair_table_bytes(60000), 28800000000u);
  // 8 (2^31 - 1)^2 is beyond 64 bits: the largest value stands for it.
  EXPECT_EQ(mol_param::pair_table_bytes(std::numeric_limits<int32_t>::max()),
            std::numeric_limits<uint64_t>::max());
  EXPECT_GT(mol_param::memory_available(), 0u);
}

// Five atoms need 200 bytes of tables: with 199 the run stops before the
// molecule's work, with 200 it goes on. Only the molecules whose work
// searches their connectivity are held to it.
TEST(MolZqrfMemory, MoleculeWhoseTablesExceedTheMemoryStopsTheRun) {
  struct C {
    std::string what, input;
    bool tables;
  };
  const std::vector<C> cases = {
      {"framed Cartesian", cell_line + chain("big", 'C', 5, true), true},
      {"framed fractional", cell_line + chain("big", 'F', 5, true), true},
      {"framed spherical", cell_line + chain("big", 'S', 5, true), true},
      {"unframed fractional", cell_line + chain("big", 'F', 5, false), true},
      {"framed Z-matrix", cell_line + zmatrix("big", 5, true), false},
      {"framed Cartesian with references", cell_line + chain("big", 'C', 5, true, true), false},
      {"unframed Cartesian", cell_line + chain("big", 'C', 5, false), false},
      {"unframed fractional, no cell", chain("big", 'F', 5, false), false},
      {"framed, two atoms", cell_line + chain("big", 'C', 2, true), false},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.what);
    const work_folder w(c.input);
    const run_result enough = run_in(w, 200);
    EXPECT_EQ(enough.status, 0) << enough.err;
    EXPECT_EQ(enough.err.find("Out of memory"), std::string::npos) << enough.err;
    const std::string written = w.output();

    const run_result short_by_one = run_in(w, 199);
    if (c.tables) {
      EXPECT_EQ(short_by_one.status, 1);
      EXPECT_EQ(short_by_one.err, refusal(1, "big"));
      // The output of the run before is left as it was.
      EXPECT_EQ(w.output(), written);
    } else {
      EXPECT_EQ(short_by_one.status, 0) << short_by_one.screen;
      EXPECT_EQ(w.output(), written);
    }
  }
}

// A molecule that fits is converted as when the memory is not given.
TEST(MolZqrfMemory, OutputOfAMoleculeThatFitsIsUnchanged) {
  const work_folder w(cell_line + chain("big", 'C', 40, true));
  const run_result given = run_in(w, mol_param::pair_table_bytes(40));
  ASSERT_EQ(given.status, 0) << given.screen;
  const std::string with_figure = w.output();
  const run_result system = run_in(w, std::nullopt);
  ASSERT_EQ(system.status, 0) << system.screen;
  EXPECT_EQ(w.output(), with_figure);
  EXPECT_EQ(system.screen, given.screen);
  EXPECT_EQ(system.err, given.err);
  EXPECT_NE(with_figure.find(" => OUTPUT MOLECULE # 1"), std::string::npos);
}

// The message names the molecule refused; the run, stopped half-way,
// leaves an earlier output file as it was.
TEST(MolZqrfMemory, TheRefusedMoleculeIsNamed) {
  const work_folder w(cell_line + chain("first", 'C', 4, true) + chain("second", 'C', 5, true));
  w.set_output("an earlier report\n");
  const run_result r = run_in(w, 199);
  EXPECT_EQ(r.status, 1);
  ASSERT_GE(r.err.size(), refusal(2, "second").size()) << r.err;
  EXPECT_EQ(r.err.substr(r.err.size() - refusal(2, "second").size()), refusal(2, "second"));
  EXPECT_EQ(w.output(), "an earlier report\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(w.dir()), fs::directory_iterator()), 2)
      << "no temporary file is left";
}

// The program itself, its address space limited to 256 MiB: a molecule of
// 6000 atoms (288,000,000 bytes of tables) is refused, one of 2000
// (32,000,000 bytes) is converted.
TEST(MolZqrfMemory, AddressSpaceLimitIsHonoured) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory does not run under a limit of the address space";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the sanitizer's shadow memory does not run under a limit of the address space";
#endif
#endif
  const rlim_t limit = rlim_t{256} << 20;
  auto run_limited = [&](const work_folder& w) {
    const std::string screen = (w.dir() / ".screen").string();
    const pid_t pid = fork();
    if (pid == 0) {
      const rlimit rl{limit, limit};
      const int out = open(screen.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int in = open("/dev/null", O_RDONLY);
      if (chdir(w.dir().c_str()) != 0 || setrlimit(RLIMIT_AS, &rl) != 0 || out < 0 || in < 0) _exit(127);
      dup2(in, 0);
      dup2(out, 1);
      dup2(out, 2);
      execl(mol_zqrf_program.c_str(), mol_zqrf_program.c_str(), "big", static_cast<char*>(nullptr));
      _exit(127);
    }
    int ws = 0;
    waitpid(pid, &ws, 0);
    return run_result{WIFEXITED(ws) ? WEXITSTATUS(ws) : -1, slurp(screen), ""};
  };

  const work_folder large(cell_line + chain("large", 'C', 6000, true));
  const run_result refused = run_limited(large);
  EXPECT_EQ(refused.status, 1) << refused.screen;
  EXPECT_NE(refused.screen.find(" => Out of memory while reading the file: big.kvxf, molecule # 1 (large) "),
            std::string::npos)
      << refused.screen;
  // Stopped by the check, before the molecule's listing.
  EXPECT_EQ(large.output().find("INPUT MOLECULE # 1"), std::string::npos);

  const work_folder fits(cell_line + chain("fits", 'C', 2000, true));
  const run_result done = run_limited(fits);
  EXPECT_EQ(done.status, 0) << done.screen;
  EXPECT_NE(done.screen.find(" => Program finished ... see output file: big.zqrf"), std::string::npos)
      << done.screen;
}

}  // namespace
