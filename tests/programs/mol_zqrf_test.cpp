// End-to-end runs of mol_zqrf: the built program is run as a child process
// in a fresh temporary folder holding copies of the fixtures. Every number is
// checked against values computed here from the geometry the fixture was
// built from (polar angles, centre, internal coordinates), never against
// earlier output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string program = KVX_BINARY_DIR "/converter/mol_zqrf";
const fs::path fixtures = KVX_TEST_DATA "/converter";

using V3 = std::array<double, 3>;
using M3 = std::array<V3, 3>;

constexpr double deg = 3.14159265358979323846 / 180.0;

// ------------------------------------------------------------ geometry

M3 rz(double t) {
  const double c = std::cos(t * deg), s = std::sin(t * deg);
  return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}
M3 ry(double t) {
  const double c = std::cos(t * deg), s = std::sin(t * deg);
  return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}
M3 mul(const M3& a, const M3& b) {
  M3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
  return r;
}
V3 mul(const M3& a, const V3& v) {
  V3 r{};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) r[i] += a[i][k] * v[k];
  return r;
}
// The orientation of polar angles: Rz(phi) Ry(theta) Rz(chi); its columns
// are the molecule's axes in the Cartesian frame of the cell.
M3 polar(double phi, double theta, double chi) { return mul(mul(rz(phi), ry(theta)), rz(chi)); }
V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V3 cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const V3& a) { return std::sqrt(dot(a, a)); }
double angle(const V3& u, const V3& v) { return std::acos(dot(u, v) / (norm(u) * norm(v))) / deg; }

// Fractional position of an internal point x of a molecule placed at p3 with
// orientation r in an orthorhombic cell of edges (a, b, c).
V3 placed(const V3& x, const M3& r, const V3& p3, const V3& cell) {
  const V3 c = mul(r, x);
  return {p3[0] + c[0] / cell[0], p3[1] + c[1] / cell[1], p3[2] + c[2] / cell[2]};
}
// r, theta, phi (degrees) of a Cartesian point.
V3 spherical(const V3& x) {
  const double r = norm(x);
  if (r == 0) return {0, 0, 0};
  return {r, std::acos(x[2] / r) / deg, std::atan2(x[1], x[0]) / deg};
}
// Distance to n1, angle at n1 towards n2, and torsion about n1-n2 towards n3,
// positive on the side to which (n2 - n1) x (n3 - n2) points.
V3 zmatrix(const V3& x, const V3& n1, const V3& n2, const V3& n3) {
  const V3 b1 = sub(n2, n1), b2 = sub(n3, n2), d = sub(x, n1);
  const V3 na = cross(b1, d), nb = cross(b1, b2);
  double t = angle(na, nb);
  if (dot(d, cross(b1, b2)) < 0) t = -t;
  return {norm(d), angle(d, b1), t};
}

// ------------------------------------------------------------ the runs

struct run_result {
  int status = -1;
  std::string screen;  // standard output and standard error as one
  std::string out;     // with `split`: standard output
  std::string err;     // and standard error apart
};

std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

// A fresh folder that is also the working folder of the program.
class sandbox {
 public:
  sandbox() {
    std::string tmpl = (fs::temp_directory_path() / "mol_zqrf_XXXXXX").string();
    dir_ = ::mkdtemp(tmpl.data()) ? fs::path(tmpl) : fs::path();
  }
  ~sandbox() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const fs::path& dir() const { return dir_; }
  fs::path path(const std::string& name) const { return dir_ / name; }
  void copy(const std::string& fixture, const std::string& as) const {
    fs::create_directories(path(as).parent_path());
    fs::copy_file(fixtures / fixture, path(as), fs::copy_options::overwrite_existing);
  }
  void copy(const std::string& fixture) const { copy(fixture, fixture); }
  void write(const std::string& name, const std::string& text) const {
    fs::create_directories(path(name).parent_path());
    std::ofstream(path(name), std::ios::binary) << text;
  }
  bool exists(const std::string& name) const { return fs::exists(path(name)); }
  std::vector<std::string> lines(const std::string& name) const { return split_lines(slurp(path(name))); }

  run_result run(const std::vector<std::string>& args, const std::string& input = "",
                 const std::string& cwd = "", bool split = false) const {
    write(".stdin", input);
    std::string cmd = "cd " + quoted((dir_ / cwd).string()) + " && " + quoted(program);
    for (const std::string& a : args) cmd += " " + quoted(a);
    cmd += " < " + quoted(path(".stdin").string()) + " > " + quoted(path(".screen").string());
    cmd += split ? " 2> " + quoted(path(".err").string()) : std::string(" 2>&1");
    const int w = std::system(cmd.c_str());
    run_result r;
    r.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
    r.screen = slurp(path(".screen"));
    if (split) {
      r.out = r.screen;
      r.err = slurp(path(".err"));
    }
    return r;
  }

 private:
  fs::path dir_;
};

// ------------------------------------------------------------ checking

// The number in columns c1..c1+w-1 (1-based) of a line, within two units of
// its last printed decimal (and a relative 2e-6).
void expect_num(const std::string& line, int c1, int w, int decimals, double want) {
  ASSERT_GE(static_cast<int>(line.size()), c1 + w - 1) << line;
  const std::string field = line.substr(static_cast<size_t>(c1 - 1), static_cast<size_t>(w));
  char* end = nullptr;
  const double got = std::strtod(field.c_str(), &end);
  ASSERT_NE(end, field.c_str()) << "no number in [" << field << "] of: " << line;
  EXPECT_NEAR(got, want, 2.0 * std::pow(10.0, -decimals) + 2e-6 * std::fabs(want))
      << "columns " << c1 << "-" << c1 + w - 1 << " of: " << line;
}
void expect_nums(const std::string& line, int c1, int w, int decimals, const V3& want) {
  for (int k = 0; k < 3; ++k) expect_num(line, c1 + k * w, w, decimals, want[k]);
}

// Index of the first line equal to `text` from `from` on; -1 if none.
int find_line(const std::vector<std::string>& lines, const std::string& text, int from = 0) {
  for (int k = from; k < static_cast<int>(lines.size()); ++k)
    if (lines[static_cast<size_t>(k)] == text) return k;
  return -1;
}
int find_prefix(const std::vector<std::string>& lines, const std::string& text, int from = 0) {
  for (int k = from; k < static_cast<int>(lines.size()); ++k)
    if (lines[static_cast<size_t>(k)].rfind(text, 0) == 0) return k;
  return -1;
}
int count_prefix(const std::vector<std::string>& lines, const std::string& text) {
  int n = 0;
  for (const std::string& l : lines) n += l.rfind(text, 0) == 0 ? 1 : 0;
  return n;
}

// A readable test name made of the letters and digits of a description,
// every other run of characters becoming one underscore.
std::string test_name(const std::string& what) {
  std::string n;
  for (char c : what) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      n += c;
    else if (!n.empty() && n.back() != '_')
      n += '_';
  }
  while (!n.empty() && n.back() == '_') n.pop_back();
  return n;
}

const std::string hyphens = "  " + std::string(70, '-');
const std::vector<std::string> banner = {
    hyphens,
    "  PROGRAM MOL_ZQRF: Conversion of molecules to rigid bodies for Rimelda",
    hyphens,
    "                  (Korvex project version: December 2004)",
    "                  ",
    "  Information about the unit cell and reference frames: "};

std::string screen_head(int nmol) {
  std::string s;
  for (int k = 0; k < 5; ++k) s += banner[static_cast<size_t>(k)] + "\n";
  s += " => Number of molecules read: " + std::string(nmol < 10 ? " " : "") + std::to_string(nmol) + "\n";
  return s;
}

const std::string kind_line = "            Type of Molecular description: ";

// The description lines of every listing, in file order.
std::vector<std::string> listing_kinds(const std::vector<std::string>& lines) {
  std::vector<std::string> kinds;
  for (const std::string& l : lines)
    if (l.rfind(kind_line, 0) == 0) kinds.push_back(l.substr(kind_line.size()));
  return kinds;
}

const std::string title_s = " => Spherical internal coordinates r,the,phi";
const std::string title_c = " => Cartesian internal coordinates xc,yc,zc";
const std::string title_z = " => Z-matrix type: distance - bond angle - torsion angle";
const std::string comment_1 =
    "!Atom Typ       x        y        z         B      Occ       P6     THETA     PHI  Spc";
const std::string comment_2_sc =
    "!  r/xc/rho the/yc/phi phi/zc/z   X0       Y0       Z0      CHI    P16:SAT   DEG  KIND";
const std::string comment_2_z =
    "!   dist   Bond-ang  Torsion-ang  X0       Y0       Z0      CHI    Connectiv DEG  KIND";
const std::string zeros_8 = std::string(11, ' ') + [] {
  std::string s;
  for (int k = 0; k < 8; ++k) s += "     0.00";
  return s;
}();
const std::string zeros_5 = zeros_8.substr(0, 56);
const std::string zeros_7 = "  " + zeros_8.substr(11, 63);
const std::string zeros_3 = zeros_7.substr(0, 29);

// One atom of a block as the checks expect it.
struct block_atom {
  std::string label4, symbol4;
  V3 frac;         // fractional position (from the fractional form)
  double b, occ;   // B and Occ
  V3 internal;     // r/theta/phi, xc/yc/zc or distance/angle/torsion
  std::array<int, 3> refs;  // N1 N2 N3 (Z-matrix block)
};

struct block_head {
  double theta, phi, chi;
  V3 centre;
};

// Checks one block starting at the empty line before its title; returns the
// index of the line after it.
int check_block(const std::vector<std::string>& lines, int at, char kind, const block_head& h,
                const std::vector<block_atom>& atoms) {
  const std::string& title = kind == 'S' ? title_s : kind == 'C' ? title_c : title_z;
  EXPECT_EQ(lines.at(at), "");
  EXPECT_EQ(lines.at(at + 1), title);
  EXPECT_EQ(lines.at(at + 2), "");
  EXPECT_EQ(lines.at(at + 3), comment_1);
  EXPECT_EQ(lines.at(at + 4), kind == 'Z' ? comment_2_z : comment_2_sc);
  EXPECT_EQ(comment_1.size(), 86u);
  int k = at + 5;
  for (size_t n = 0; n < atoms.size(); ++n) {
    const block_atom& a = atoms[n];
    const std::string& l1 = lines.at(k);
    const std::string& l2 = lines.at(k + 1);
    const std::string& l3 = lines.at(k + 2);
    const std::string& l4 = lines.at(k + 3);
    SCOPED_TRACE("block " + std::string(1, kind) + ", atom " + std::to_string(n + 1));
    EXPECT_EQ(l1.substr(0, 11), a.label4 + " " + a.symbol4 + "  ");
    expect_nums(l1, 12, 9, 5, a.frac);
    expect_num(l1, 39, 9, 5, a.b);
    expect_num(l1, 48, 9, 5, a.occ);
    if (n == 0) {
      EXPECT_EQ(l1.size(), 86u);
      EXPECT_EQ(l1.substr(56), std::string(kind == 'Z' ? "  4.00000" : "  1.00000") +
                                   l1.substr(65, 18) + "  0");
      expect_num(l1, 66, 9, 3, h.theta);
      expect_num(l1, 75, 9, 3, h.phi);
      EXPECT_EQ(l2, zeros_8);
      EXPECT_EQ(l3.size(), 86u);
      EXPECT_EQ(l3.substr(0, 2), "  ");
      expect_num(l3, 3, 9, 5, a.internal[0]);
      expect_num(l3, 12, 9, 3, a.internal[1]);
      expect_num(l3, 21, 9, 3, a.internal[2]);
      expect_nums(l3, 30, 9, 5, h.centre);
      expect_num(l3, 57, 9, 3, h.chi);
      EXPECT_EQ(l3.substr(65), std::string("    0.000     1     ") +
                                   (kind == 'S' ? "0" : kind == 'C' ? "1" : "3"));
      EXPECT_EQ(l4, zeros_7);
    } else {
      EXPECT_EQ(l1.size(), 86u);
      if (kind == 'Z') {
        char refs[32];
        std::snprintf(refs, sizeof refs, "%4d%4d%4d", a.refs[0], a.refs[1], a.refs[2]);
        EXPECT_EQ(l1.substr(56), std::string(8, ' ') + refs + std::string(7, ' ') + "  0");
      } else {
        EXPECT_EQ(l1.substr(56), std::string(20, ' ') + " 0 0 0   0");
      }
      EXPECT_EQ(l2, zeros_5);
      EXPECT_EQ(l3.size(), 29u);
      EXPECT_EQ(l3.substr(0, 2), "  ");
      expect_num(l3, 3, 9, 5, a.internal[0]);
      expect_num(l3, 12, 9, 3, a.internal[1]);
      expect_num(l3, 21, 9, 3, a.internal[2]);
      EXPECT_EQ(l4, zeros_3);
    }
    k += 4;
  }
  return k;
}

// Rows of a matrix printed as 3f10.5 from column c1.
void expect_matrix_rows(const std::vector<std::string>& lines, int first, int c1, const M3& m) {
  for (int r = 0; r < 3; ++r) expect_nums(lines.at(first + r), c1, 10, 5, m[r]);
}

// ------------------------------------------------------------ framed molecules

// The chain C1-C2-N3-O4 with bonds of 2 Å (and 2.000 Å), only neighbours
// within 3 Å, placed by polar angles (30, 50, 70) at P3 in an 8 x 10 x 12 cell.
TEST(MolZqrf, FramedCartesianMoleculeGetsFrameReportListingsAndThreeBlocks) {
  sandbox box;
  box.copy("framed_cartesian.kvxf");
  const run_result r = box.run({"framed_cartesian"});
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_EQ(r.screen, screen_head(1) +
                          "        Name of molecule # 1: chain\n"
                          "        Type of coordinates : C\n"
                          " => Program finished ... see output file: framed_cartesian.zqrf\n");

  const std::vector<std::string> out = box.lines("framed_cartesian.zqrf");
  ASSERT_GT(out.size(), 100u);
  for (size_t k = 0; k < 6; ++k) EXPECT_EQ(out[k], banner[k]);
  EXPECT_EQ(out[5].size(), 56u);
  EXPECT_EQ(out[7], "        Metric information:");  // the cell report follows directly

  const V3 cell = {8, 10, 12};
  const V3 p3 = {0.25, 0.30, 0.35};
  const M3 rot = polar(30, 50, 70);
  const std::vector<V3> x = {{0, 0, 0}, {2, 0, 0}, {3, 1.7320508, 0}, {4, 1.7320508, 1.7320508}};

  // Frame report.
  const int in = find_line(out, " => INPUT MOLECULE # 1");
  ASSERT_GT(in, 0);
  EXPECT_EQ(out[in - 1], "");
  EXPECT_EQ(out[in + 1], "  Conversion of Fractional coordinates to internal coordinates given P1,P2,P3");
  EXPECT_EQ(out[in + 2], "  z//P1-P3, x within the plane (P1-P3,P2-P3), y completes the direct frame ");
  EXPECT_EQ(out[in + 2].size(), 75u);
  EXPECT_EQ(out[in + 3], "");
  EXPECT_EQ(out[in + 4], " => Euler Matrix (get_euler_from_fract)                      "
                         "Input Points                      Fractional to Cartesian");
  EXPECT_EQ(out[in + 4].size(), 118u);
  const std::array<V3, 3> pts = {placed({0, 0, 1.5}, rot, p3, cell),
                                 placed({1.2, 0, 0.4}, rot, p3, cell), p3};
  for (int k = 0; k < 3; ++k) {
    const std::string& row = out[static_cast<size_t>(in + 5 + k)];
    EXPECT_EQ(row.size(), 120u);
    EXPECT_EQ(row.substr(0, 10), std::string(10, ' '));
    expect_nums(row, 11, 10, 5, rot[k]);
    expect_nums(row, 51, 10, 5, pts[k]);
    V3 orth{};
    orth[k] = cell[k];
    expect_nums(row, 91, 10, 5, orth);
  }

  // Listing of the placed molecule: centre P3, the frame's angles, its matrix.
  EXPECT_EQ(out[in + 8], "");
  EXPECT_EQ(out[in + 10], " =>  MOLECULE of name :  chain");
  const int centre = find_prefix(out, "         Fractional coordinates of centre: ", in);
  expect_nums(out.at(centre), 44, 11, 5, p3);
  const int orient = find_prefix(out, "   Orientation POLAR angles (PHI,THE,CHI): ", in);
  expect_nums(out.at(orient), 44, 11, 5, {30, 50, 70});
  const int em = find_line(out, "  => Euler Matrix of molecule ( chain ):", in);
  ASSERT_GT(em, 0);
  expect_matrix_rows(out, em + 1, 29, rot);

  // Forms: the placed molecule, then the heading and four listings.
  const int head = find_line(out, " => OUTPUT MOLECULE # 1");
  ASSERT_GT(head, em);
  EXPECT_EQ(out[head - 1], "");
  EXPECT_EQ(listing_kinds(out),
            (std::vector<std::string>{"CARTESIAN COORDINATES", "SPHERICAL COORDINATES",
                                      "FRACTIONAL COORDINATES", "CARTESIAN COORDINATES",
                                      "Z-MATRIX"}));
  EXPECT_EQ(find_prefix(out, " => ERROR"), -1);

  // Blocks.
  const std::vector<double> b = {1.5, 2.0, 2.5, 3.0}, occ = {1.0, 0.9, 0.8, 0.7};
  const std::vector<std::string> labels = {"C1  ", "C2  ", "N3  ", "O4  "};
  const std::vector<std::string> symbols = {"C   ", "C   ", "N   ", "O   "};
  const std::array<std::array<int, 3>, 4> refs = {{{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 2, 1}}};
  std::vector<block_atom> s, c, z;
  for (size_t k = 0; k < 4; ++k) {
    const V3 f = placed(x[k], rot, p3, cell);
    V3 zm{};
    if (k == 1) zm = {2, 0, 0};
    if (k == 2) zm = {2, angle(sub(x[2], x[1]), sub(x[0], x[1])), 0};
    if (k == 3) zm = zmatrix(x[3], x[2], x[1], x[0]);
    s.push_back({labels[k], symbols[k], f, b[k], occ[k], spherical(x[k]), {}});
    c.push_back({labels[k], symbols[k], f, b[k], occ[k], x[k], {}});
    z.push_back({labels[k], symbols[k], f, b[k], occ[k], zm, refs[k]});
  }
  // The internal frame of the first three atoms is the molecule's own, so
  // every block carries the frame's angles and centre.
  const block_head h{50, 30, 70, p3};
  const int sb = find_line(out, title_s) - 1;
  ASSERT_GT(sb, head);
  int next = check_block(out, sb, 'S', h, s);
  next = check_block(out, next, 'C', h, c);
  next = check_block(out, next, 'Z', h, z);
  EXPECT_EQ(next, static_cast<int>(out.size()));  // nothing follows the last block
}

// A MOLEX block of rotation kind E: its centre and angles are replaced by
// the frame's, the listing names them Euler angles, and the matrix of the
// molecule is the frame matrix.
TEST(MolZqrf, FramedMolexOfEulerKindTakesTheFrameMatrix) {
  sandbox box;
  box.copy("framed_euler.kvxf");
  const run_result r = box.run({"framed_euler.kvxf"});
  ASSERT_EQ(r.status, 0) << r.screen;
  const std::vector<std::string> out = box.lines("framed_euler.zqrf");

  const V3 cell = {8, 10, 12};
  const V3 p3 = {0.6, 0.2, 0.1};
  const M3 rot = polar(120, 35, -45);
  const int in = find_line(out, " => INPUT MOLECULE # 1");
  ASSERT_GT(in, 0);
  expect_matrix_rows(out, in + 5, 11, rot);

  const int centre = find_prefix(out, "         Fractional coordinates of centre: ", in);
  expect_nums(out.at(centre), 44, 11, 5, p3);
  const int orient = find_prefix(out, "   Orientation EULER angles (alp,bet,gam): ", in);
  ASSERT_EQ(orient, centre + 2);
  expect_nums(out.at(orient), 44, 11, 5, {120, 35, -45});
  const int em = find_line(out, "  => Euler Matrix of molecule ( water ):", in);
  expect_matrix_rows(out, em + 1, 29, rot);

  // The fractional form: the Z-matrix built in its own frame (O at the
  // origin, H1 on +x, H2 in the xy plane) and placed by the frame.
  const double a = 104.5 * deg;
  const std::vector<V3> x = {{0, 0, 0}, {0.957, 0, 0}, {0.957 * std::cos(a), 0.957 * std::sin(a), 0}};
  const int head = find_line(out, " => OUTPUT MOLECULE # 1");
  const int frac = find_line(out, kind_line + "FRACTIONAL COORDINATES", head);
  ASSERT_GT(frac, head);
  for (int k = 0; k < 3; ++k) expect_nums(out.at(frac + 7 + k), 55, 12, 5, placed(x[k], rot, p3, cell));

  // All three blocks; the Z-matrix block (the molecule's own form) carries
  // the frame's angles and centre.
  EXPECT_EQ(count_prefix(out, " => Spherical internal"), 1);
  EXPECT_EQ(count_prefix(out, " => Cartesian internal"), 1);
  const int zb = find_line(out, title_z) - 1;
  std::vector<block_atom> z = {
      {"O1  ", "O   ", placed(x[0], rot, p3, cell), 0.5, 1.0, {0, 0, 0}, {}},
      {"H1  ", "H   ", placed(x[1], rot, p3, cell), 0.5, 1.0, {0.957, 0, 0}, {1, 0, 0}},
      {"H2  ", "H   ", placed(x[2], rot, p3, cell), 0.5, 1.0, {0.957, 104.5, 0}, {1, 2, 0}}};
  const int next = check_block(out, zb, 'Z', {35, 120, -45, p3}, z);
  EXPECT_EQ(next, static_cast<int>(out.size()));
}

// A frame whose z axis is Cartesian z, turned by -40 degrees about it: the
// molecule keeps the frame's turn, not the opposite one.
TEST(MolZqrf, FrameAlongCartesianZKeepsTheSignOfItsTurn) {
  sandbox box;
  box.copy("framed_zturn.kvxf");
  ASSERT_EQ(box.run({"framed_zturn.kvxf"}).status, 0);
  const std::vector<std::string> out = box.lines("framed_zturn.zqrf");
  const M3 rot = rz(-40);
  const V3 p3 = {0.5, 0.5, 0.5}, cell = {10, 10, 10};

  const int in = find_line(out, " => INPUT MOLECULE # 1");
  ASSERT_GT(in, 0);
  expect_matrix_rows(out, in + 5, 11, rot);
  const int orient = find_prefix(out, "   Orientation POLAR angles (PHI,THE,CHI): ", in);
  ASSERT_GT(orient, in);
  // theta 0: only phi + chi is defined.
  const std::string& o = out[orient];
  expect_num(o, 55, 11, 5, 0.0);
  const double turn = std::strtod(o.substr(43, 11).c_str(), nullptr) +
                      std::strtod(o.substr(65, 11).c_str(), nullptr);
  EXPECT_NEAR(std::remainder(turn + 40.0, 360.0), 0.0, 2e-4) << o;
  const int em = find_line(out, "  => Euler Matrix of molecule ( amide ):", in);
  expect_matrix_rows(out, em + 1, 29, rot);

  const std::vector<V3> x = {{0, 0, 0}, {1.5, 0, 0}, {2.0, 1.2, 0}};
  const int frac = find_line(out, kind_line + "FRACTIONAL COORDINATES");
  ASSERT_GT(frac, in);
  for (int k = 0; k < 3; ++k) expect_nums(out.at(frac + 7 + k), 55, 12, 5, placed(x[k], rot, p3, cell));
}

// Water given H1, H2, O1: the Z-matrix form is renumbered H1, O1, H2, and
// every block still joins each atom to its own fractional position.
TEST(MolZqrf, ZMatrixBlockPairsRenumberedAtomsWithTheirOwnPositions) {
  sandbox box;
  box.copy("framed_hfirst.kvxf");
  ASSERT_EQ(box.run({"framed_hfirst.kvxf"}).status, 0);
  const std::vector<std::string> out = box.lines("framed_hfirst.zqrf");
  const M3 rot = polar(-70, 110, 25);
  const V3 p3 = {0.3, 0.4, 0.5}, cell = {10, 10, 10};
  const V3 h1 = {0, 0, 0}, h2 = {1.5139, 0, 0}, o1 = {0.75695, 0.58588, 0};
  const V3 f_h1 = placed(h1, rot, p3, cell), f_h2 = placed(h2, rot, p3, cell),
           f_o1 = placed(o1, rot, p3, cell);

  const int sb = find_line(out, title_s) - 1;
  ASSERT_GT(sb, 0);
  const block_head h{110, -70, 25, p3};
  int next = check_block(out, sb, 'S', h,
                         {{"H1  ", "H   ", f_h1, 3.0, 1.0, spherical(h1), {}},
                          {"H2  ", "H   ", f_h2, 3.5, 0.5, spherical(h2), {}},
                          {"O1  ", "O   ", f_o1, 2.0, 1.0, spherical(o1), {}}});
  next = check_block(out, next, 'C', h,
                     {{"H1  ", "H   ", f_h1, 3.0, 1.0, h1, {}},
                      {"H2  ", "H   ", f_h2, 3.5, 0.5, h2, {}},
                      {"O1  ", "O   ", f_o1, 2.0, 1.0, o1, {}}});
  // The Z-matrix form turns into the frame of H1, O1, H2, so its angles
  // differ; they are checked through the atom records only.
  ASSERT_EQ(out.at(next + 1), title_z);
  const int z1 = next + 5;
  EXPECT_EQ(out.at(z1).substr(0, 11), "H1   H     ");
  expect_nums(out.at(z1), 12, 9, 5, f_h1);
  EXPECT_EQ(out.at(z1 + 4).substr(0, 11), "O1   O     ");
  expect_nums(out.at(z1 + 4), 12, 9, 5, f_o1);
  expect_num(out.at(z1 + 4), 39, 9, 5, 2.0);
  EXPECT_EQ(out.at(z1 + 4).substr(56), std::string(8, ' ') + "   1   0   0" + std::string(7, ' ') + "  0");
  expect_num(out.at(z1 + 6), 3, 9, 5, norm(o1));
  EXPECT_EQ(out.at(z1 + 8).substr(0, 11), "H2   H     ");
  expect_nums(out.at(z1 + 8), 12, 9, 5, f_h2);
  expect_num(out.at(z1 + 8), 48, 9, 5, 0.5);
  EXPECT_EQ(out.at(z1 + 8).substr(56), std::string(8, ' ') + "   2   1   0" + std::string(7, ' ') + "  0");
  expect_num(out.at(z1 + 10), 3, 9, 5, norm(sub(h2, o1)));
  expect_num(out.at(z1 + 10), 12, 9, 3, angle(sub(h2, o1), sub(h1, o1)));
  EXPECT_EQ(z1 + 12, static_cast<int>(out.size()));
}

// A failed Z-matrix conversion: the ERROR report in the file and on the
// screen, three listings, and no Z-matrix block.
struct failure_case {
  const char* fixture;
  const char* message;
};
void PrintTo(const failure_case& fc, std::ostream* os) { *os << fc.fixture; }

class MolZqrfZFailure : public testing::TestWithParam<failure_case> {};

TEST_P(MolZqrfZFailure, ReportsTheErrorAndLeavesOutTheZMatrixForm) {
  const failure_case& fc = GetParam();
  sandbox box;
  box.copy(fc.fixture);
  const run_result r = box.run({fc.fixture});
  ASSERT_EQ(r.status, 0);
  const std::string msg = fc.message;
  EXPECT_NE(r.screen.find("\n\n => ERROR for Molecule # 1\n    " + msg + "\n\n"), std::string::npos)
      << r.screen;

  const std::vector<std::string> out = box.lines(std::string(fc.fixture, std::string(fc.fixture).size() - 4) + "zqrf");
  const int err = find_line(out, " => ERROR for Molecule # 1");
  ASSERT_GT(err, 0);
  EXPECT_EQ(out[err - 1], "");
  EXPECT_EQ(out[err + 1], "   " + msg);
  EXPECT_EQ(out[err + 2], "");
  EXPECT_EQ(out[err + 3], "");
  EXPECT_EQ(out[err + 4], " => OUTPUT MOLECULE # 1");
  const std::vector<std::string> kinds = listing_kinds(out);
  EXPECT_EQ(kinds, (std::vector<std::string>{"CARTESIAN COORDINATES", "SPHERICAL COORDINATES",
                                             "FRACTIONAL COORDINATES", "CARTESIAN COORDINATES"}));
  EXPECT_EQ(count_prefix(out, title_s), 1);
  EXPECT_EQ(count_prefix(out, title_c), 1);
  EXPECT_EQ(count_prefix(out, title_z), 0);
  // The file ends with the Cartesian block.
  const int cb = find_line(out, title_c) - 1;
  const int natoms = std::string(fc.fixture) == "framed_two_atoms.kvxf" ? 2 : 3;
  EXPECT_EQ(cb + 5 + 4 * natoms, static_cast<int>(out.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MolZqrfZFailure,
    testing::Values(
        failure_case{"framed_two_atoms.kvxf", "Error in Cartesian_to_Zmatrix: You need at least three atoms"},
        failure_case{"framed_off_origin.kvxf",
                     "Error in Cartesian_to_Zmatrix: First atom not at the origin => a cell has to be "
                     "provided"}),
    [](const testing::TestParamInfo<failure_case>& info) { return test_name(info.param.fixture); });

// ------------------------------------------------------------ unframed molecules

TEST(MolZqrf, UnframedFractionalMoleculeWithACellGetsThreeListings) {
  sandbox box;
  box.copy("unframed_fractional.kvxf");
  const run_result r = box.run({"unframed_fractional.kvxf"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.screen, screen_head(1) +
                          "        Name of molecule # 1: bent\n"
                          "        Type of coordinates : F\n"
                          "  => No XYZ_Frame instruction has been given for molecule #           1\n"
                          "  => Transformation to Z-matrix of molecule #           1\n"
                          " => Program finished ... see output file: unframed_fractional.zqrf\n");
  const std::vector<std::string> out = box.lines("unframed_fractional.zqrf");
  EXPECT_EQ(listing_kinds(out), (std::vector<std::string>{"FRACTIONAL COORDINATES",
                                                          "CARTESIAN COORDINATES", "Z-MATRIX"}));
  EXPECT_EQ(count_prefix(out, " => INPUT"), 0);
  EXPECT_EQ(count_prefix(out, " => OUTPUT"), 0);
  EXPECT_EQ(find_line(out, title_s), -1);

  // A1-A2 1.5 Å along a, A2-A3 1.0 Å along b: in the frame of its own atoms
  // A1 at the origin, A2 on +x, A3 in the xy plane.
  const int cart = find_line(out, kind_line + "CARTESIAN COORDINATES");
  expect_nums(out.at(cart + 3), 55, 12, 5, {0, 0, 0});
  expect_nums(out.at(cart + 4), 55, 12, 5, {1.5, 0, 0});
  expect_nums(out.at(cart + 5), 55, 12, 5, {1.5, 1.0, 0});
  const int zm = find_line(out, kind_line + "Z-MATRIX");
  expect_nums(out.at(zm + 4), 55, 12, 5, {1.5, 0, 0});
  expect_nums(out.at(zm + 5), 55, 12, 5, {1.0, 90.0, 0});
  EXPECT_EQ(out.at(zm + 5).substr(90, 12), "   2   1   0");
}

// An output that cannot take the data (here a link to the full device) must
// not pass for a finished run.
TEST(MolZqrf, AnOutputThatCannotBeWrittenFailsTheRun) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  sandbox box;
  box.copy("unframed_fractional.kvxf");
  fs::create_symlink("/dev/full", box.path("full.zqrf"));
  const run_result r = box.run({"unframed_fractional.kvxf", "full"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.screen.find(" => Error writing the output file: full.zqrf (No space left on device) ... "
                          "program interrupted!\n"),
            std::string::npos)
      << r.screen;
  EXPECT_EQ(r.screen.find("Program finished"), std::string::npos);
}

TEST(MolZqrf, WithoutACellTheMoleculeIsTakenAsAZMatrix) {
  sandbox box;
  box.copy("no_cell_zmatrix.kvxf");
  const run_result r = box.run({"no_cell_zmatrix.kvxf"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.screen, " => No cell given! ... program interrupted!\n" + screen_head(1) +
                          "        Name of molecule # 1: zm\n"
                          "        Type of coordinates : Z\n"
                          "  => No XYZ_Frame instruction has been given for molecule #           1\n"
                          "  => Transformation from Z-matrix to cartesian of molecule #           1\n"
                          " => Program finished ... see output file: no_cell_zmatrix.zqrf\n");
  const std::vector<std::string> out = box.lines("no_cell_zmatrix.zqrf");
  for (size_t k = 0; k < 6; ++k) EXPECT_EQ(out.at(k), banner[k]);
  EXPECT_EQ(out.at(6), "");  // no cell report: the first listing follows
  EXPECT_EQ(out.at(7), "");
  EXPECT_EQ(out.at(8), " =>  MOLECULE of name :  zm");
  EXPECT_EQ(listing_kinds(out), (std::vector<std::string>{"Z-MATRIX", "SPHERICAL COORDINATES",
                                                          "CARTESIAN COORDINATES"}));
  const double a = 104.5 * deg;
  const int sph = find_line(out, kind_line + "SPHERICAL COORDINATES");
  expect_nums(out.at(sph + 4), 55, 12, 5, {0.96, 90, 0});
  expect_nums(out.at(sph + 5), 55, 12, 5, {0.96, 90, 104.5});
  const int cart = find_line(out, kind_line + "CARTESIAN COORDINATES");
  expect_nums(out.at(cart + 5), 55, 12, 5, {0.96 * std::cos(a), 0.96 * std::sin(a), 0});
}

// A Z-matrix atom placed from reference atoms on one line (here a linear
// group: N4 straight on from C3, so C3, N4 and C2 line up but for rounding)
// has no plane to count its torsion from. With or without a frame the run
// names the atom in an ERROR report on the screen and in the file, and
// lists no Cartesian coordinates that are not numbers.
TEST(MolZqrf, ZMatrixAtomWithoutAPlaneIsNamed) {
  const std::string atoms =
      "MOLE 5 lin Z\n"
      "C1 C\n"
      "C2 C 1.2\n"
      "C3 C 1.3 110 0  2 1 0\n"
      "N4 N 1.16 180 0  3 2 1\n"
      "H5 H 1.0 110 60  4 3 2\n";
  const std::string frame =
      "XYZ_FRAME  0.5462272 0.2745098 0.2023940   0.6340744 0.3224908 0.0867471   "
      "0.6000000 0.2000000 0.1000000\n";
  const std::string msg = "Error in Zmatrix_to_Cartesian: the reference atoms are on one line for atom: H5";
  for (bool framed : {false, true}) {
    SCOPED_TRACE(framed ? "framed, with a cell" : "no frame, no cell");
    sandbox box;
    box.write("lin.kvxf", framed ? "CELL 8 10 12 90 90 90\n" + atoms + frame : atoms);
    const run_result r = box.run({"lin.kvxf"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.screen.find("\n\n => ERROR for Molecule # 1\n    " + msg + "\n\n"), std::string::npos)
        << r.screen;
    const std::vector<std::string> out = box.lines("lin.zqrf");
    const int err = find_line(out, " => ERROR for Molecule # 1");
    ASSERT_GT(err, 0);
    EXPECT_EQ(out[err + 1], "   " + msg);
    for (const std::string& line : out) EXPECT_EQ(line.find("NaN"), std::string::npos) << line;
  }
}

// Without a cell a framed molecule cannot be placed (its frame would be
// built from a zero matrix): the run is refused by the molecule's name and
// writes nothing. A CELL line that the cell routine rejects counts as none.
TEST(MolZqrf, FramedMoleculeWithoutACellIsRefused) {
  const std::string fixture = slurp(fixtures / "framed_no_cell.kvxf");
  for (const std::string& first : {std::string(), std::string("CELL 0 6 7 90 90 90\n")}) {
    SCOPED_TRACE(first.empty() ? "no CELL line" : "a rejected CELL line");
    sandbox box;
    box.write("framed_no_cell.kvxf", first + fixture);
    const run_result r = box.run({"framed_no_cell.kvxf"}, "", "", true);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(" => No cell given! ... program interrupted!\n"
                         " => Molecule # 1 (wat) has an XYZ_FRAME line: without a cell it cannot be "
                         "placed in the crystal\n"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(box.exists("framed_no_cell.zqrf"));
  }
}

// Frame points so nearly on one line that rounding spoils the frame: the
// frame is refused, a warning is shown, and the molecule is placed with the
// angles 0, 0, 0.
TEST(MolZqrf, FrameRefusedAsNotOrthogonalWarnsAndPlacesWithZeroAngles) {
  sandbox box;
  box.copy("framed_nearly_collinear.kvxf");
  const run_result r = box.run({"framed_nearly_collinear.kvxf"});
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.screen.find("        Type of coordinates : F\n"
                          " => Warning for Molecule # 1 Error in Get_PhiTheChi ... the input "
                          "matrix is not orthogonal!\n"),
            std::string::npos)
      << r.screen;
  const std::vector<std::string> out = box.lines("framed_nearly_collinear.zqrf");
  EXPECT_EQ(find_prefix(out, " => Warning"), -1);  // on the screen only
  const int orient = find_prefix(out, "   Orientation POLAR angles (PHI,THE,CHI): ");
  ASSERT_GT(orient, 0);
  expect_nums(out[orient], 44, 11, 5, {0, 0, 0});
  const int em = find_line(out, "  => Euler Matrix of molecule ( tri ):", orient);
  expect_matrix_rows(out, em + 1, 29, rz(0));
  EXPECT_GT(find_line(out, " => OUTPUT MOLECULE # 1"), em);
}

// ------------------------------------------------------------ loading

TEST(MolZqrf, FileWithoutMoleculesFailsAndWritesNothing) {
  sandbox box;
  box.copy("no_molecule.kvxf");
  const run_result r = box.run({"no_molecule"}, "", "", true);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "  Error in read_molecule: Molecule not found in file!\n"
            "  => No molecule is loaded!... program interrupted!\n");
  EXPECT_FALSE(box.exists("no_molecule.zqrf"));
}

// Eleven blocks: ten are read. A frame line before block 1 belongs to no
// molecule; molecule 2 takes its first good frame line (lower case, commas
// closing its numbers, after a bad XYZ_FRAMES line) and passes over the
// second; molecule 10 takes one written without a blank. Each frame line
// not used is named in a warning.
TEST(MolZqrf, ReadsTenBlocksAndAttachesFrameLinesToTheBlockBefore) {
  sandbox box;
  box.copy("eleven_blocks.kvxf");
  const run_result r = box.run({"eleven_blocks.kvxf"});
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.screen.find(" => Number of molecules read: 10\n"), std::string::npos);
  EXPECT_NE(r.screen.find(" => Warning: eleven_blocks.kvxf, line 2: an XYZ_FRAME line before any MOLE "
                          "block belongs to no molecule: it is not used\n"),
            std::string::npos)
      << r.screen;
  EXPECT_NE(r.screen.find(" => Warning: eleven_blocks.kvxf, line 8: the XYZ_FRAME line is skipped: "
                          "its nine numbers cannot be read (\"S\" is not a number)\n"),
            std::string::npos)
      << r.screen;
  EXPECT_NE(r.screen.find(" => Warning: eleven_blocks.kvxf, line 10: a second XYZ_FRAME line for "
                          "molecule #2 (m2) is not used\n"),
            std::string::npos)
      << r.screen;
  EXPECT_NE(r.screen.find(" => Warning: eleven_blocks.kvxf, line 28: only the first 10 molecules are "
                          "converted; the block on this line and any after it are not read\n"),
            std::string::npos)
      << r.screen;
  EXPECT_NE(r.screen.find("        Name of molecule #10: m10\n"), std::string::npos);
  EXPECT_EQ(r.screen.find("m11"), std::string::npos);
  EXPECT_NE(r.screen.find("  => No XYZ_Frame instruction has been given for molecule #           1\n"),
            std::string::npos);
  EXPECT_EQ(r.screen.find("molecule #           2\n"), std::string::npos);
  EXPECT_EQ(r.screen.find("molecule #          10\n"), std::string::npos);

  const std::vector<std::string> out = box.lines("eleven_blocks.zqrf");
  EXPECT_EQ(count_prefix(out, " => INPUT MOLECULE #"), 2);
  const int in2 = find_line(out, " => INPUT MOLECULE # 2");
  ASSERT_GT(in2, 0);
  expect_nums(out.at(in2 + 5), 51, 10, 5, {0.1, 0.2, 0.4});
  expect_nums(out.at(in2 + 6), 51, 10, 5, {0.2, 0.2, 0.3});
  expect_nums(out.at(in2 + 7), 51, 10, 5, {0.1, 0.2, 0.3});
  const int in10 = find_line(out, " => INPUT MOLECULE #10");
  ASSERT_GT(in10, in2);
  expect_nums(out.at(in10 + 5), 51, 10, 5, {0.1, 0.2, 0.5});
  EXPECT_GT(find_line(out, " => OUTPUT MOLECULE #10"), in10);
}

// A frame line is read whole whatever its length: an indented line whose
// ninth number starts in column 153 keeps it, and the frame line after it
// is a second one, named and not used.
TEST(MolZqrf, FrameLinesAreReadWhole) {
  const std::string eight = "0.1 0.1 0.2  0.2 0.1 0.1  0.1 0.1 ";
  std::string indented = std::string(20, ' ') + "XYZ_FRAME " + eight;
  indented += std::string(152 - indented.size(), ' ') + "0.3";
  const std::string second = "XYZ_FRAME " + eight + "0.25";
  ASSERT_EQ(indented.size(), 155u);
  sandbox box;
  box.write("long.kvxf", "CELL 10 10 10 90 90 90\nMOLE 3 tri F\nA1 C 0.1 0.1 0.25\n"
                         "A2 C 0.25 0.1 0.25\nA3 O 0.25 0.2 0.25\n" +
                             indented + "\n" + second + "\n");
  const run_result r = box.run({"long"}, "", "", true);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, " => Warning: long.kvxf, line 7: a second XYZ_FRAME line for molecule #1 (tri) is not used\n");
  const std::vector<std::string> out = box.lines("long.zqrf");
  const int in = find_line(out, " => INPUT MOLECULE # 1");
  ASSERT_GT(in, 0);
  expect_nums(out.at(in + 7), 51, 10, 5, {0.1, 0.1, 0.3});
}

TEST(MolZqrf, TheLastAcceptedCellLineWinsUntilOneIsRejected) {
  sandbox box;
  box.copy("two_cells.kvxf");
  ASSERT_EQ(box.run({"two_cells.kvxf"}).status, 0);
  const std::vector<std::string> out = box.lines("two_cells.zqrf");
  const int a = find_prefix(out, "         a =");
  ASSERT_GT(a, 0);
  expect_num(out[a], 13, 13, 4, 5.0);
  expect_num(out[a], 35, 13, 4, 6.0);
  expect_num(out[a], 57, 13, 4, 7.0);
  // (0.2, 0, 0) and (0, 0.5, 0) lie 1 Å and 3 Å from the origin in a 5 x 6 x 7 cell.
  const int cart = find_line(out, kind_line + "CARTESIAN COORDINATES");
  expect_nums(out.at(cart + 4), 55, 12, 5, {1.0, 0, 0});
  expect_nums(out.at(cart + 5), 55, 12, 5, {0, 3.0, 0});
}

// ------------------------------------------------------------ names and exits

struct name_case {
  const char* what;
  std::vector<std::string> setup;  // "file" copies a fixture there, "dir/" makes a folder
  std::vector<std::string> args;
  const char* input;               // standard input
  const char* cwd;
  int status;
  const char* output;              // file expected to be written ("" none)
  const char* screen_has;
  std::vector<std::string> absent;  // files that must not exist afterwards
};

void PrintTo(const name_case& nc, std::ostream* os) { *os << nc.what; }

class MolZqrfNames : public testing::TestWithParam<name_case> {};

TEST_P(MolZqrfNames, NamesAndExitStatus) {
  const name_case& nc = GetParam();
  SCOPED_TRACE(nc.what);
  sandbox box;
  for (const std::string& s : nc.setup) {
    if (s.back() == '/')
      fs::create_directories(box.path(s));
    else
      box.copy("unframed_fractional.kvxf", s);
  }
  std::vector<std::string> before;
  for (const std::string& s : nc.setup)
    before.push_back(s.back() == '/' ? "" : slurp(box.path(s)));

  const run_result r = box.run(nc.args, nc.input, nc.cwd);
  EXPECT_EQ(r.status, nc.status) << r.screen;
  EXPECT_NE(r.screen.find(nc.screen_has), std::string::npos) << r.screen;
  if (*nc.output) {
    ASSERT_TRUE(box.exists(nc.output)) << r.screen;
    EXPECT_EQ(box.lines(nc.output).at(1), banner[1]);
  }
  for (const std::string& f : nc.absent) EXPECT_FALSE(box.exists(f)) << f;
  // No input is ever changed.
  for (size_t k = 0; k < nc.setup.size(); ++k) {
    if (nc.setup[k].back() != '/') {
      EXPECT_EQ(slurp(box.path(nc.setup[k])), before[k]) << nc.setup[k];
    }
  }
}

#define NO_MOLECULE "  => No molecule is loaded!... program interrupted!\n"

INSTANTIATE_TEST_SUITE_P(
    Cases, MolZqrfNames,
    testing::Values(
        name_case{"no dot: .kvxf added", {"sample.kvxf"}, {"sample"}, "", "", 0, "sample.zqrf",
                  "see output file: sample.zqrf\n", {}},
        name_case{"cut after the first dot", {"a.b.kvxf"}, {"a.b.kvxf"}, "", "", 0, "a.zqrf",
                  "see output file: a.zqrf\n", {"a.b.zqrf"}},
        name_case{"leading ./ kept", {"x.kvxf"}, {"./x.kvxf"}, "", "", 0, "x.zqrf",
                  "see output file: ./x.zqrf\n", {".zqrf"}},
        name_case{"folder ../data", {"data/x.kvxf", "work/"}, {"../data/x"}, "", "work", 0,
                  "data/x.zqrf", "see output file: ../data/x.zqrf\n", {"work/.zqrf", "run.zqrf"}},
        name_case{"dot in the folder only", {"run.2/x.kvxf"}, {"run.2/x"}, "", "", 0, "run.2/x.zqrf",
                  "see output file: run.2/x.zqrf\n", {"run.zqrf"}},
        name_case{"output without dot", {"s.kvxf"}, {"s", "result"}, "", "", 0, "result.zqrf",
                  "see output file: result.zqrf\n", {}},
        name_case{"output with extension", {"s.kvxf"}, {"s", "result.txt"}, "", "", 0, "result.zqrf",
                  "see output file: result.zqrf\n", {"result.txt"}},
        name_case{"output ending in a dot", {"s.kvxf"}, {"s", "result."}, "", "", 0, "result.zqrf",
                  "see output file: result.zqrf\n", {}},
        name_case{"output would be the input", {"y.zqrf"}, {"y.zqrf"}, "", "", 1, "", "y.zqrf", {}},
        name_case{"output is the input by another path", {"y.zqrf"}, {"y.zqrf", "./y"}, "", "", 1, "",
                  "./y.zqrf", {}},
        name_case{"output is a folder", {"s.kvxf", "out.zqrf/"}, {"s", "out"}, "", "", 1, "",
                  "out.zqrf", {}},
        name_case{"output folder missing", {"s.kvxf"}, {"s", "nodir/out"}, "", "", 1, "",
                  "nodir/out.zqrf", {"nodir"}},
        name_case{"input is a folder", {"dd.kvxf/"}, {"dd.kvxf"}, "", "", 1, "", "dd.kvxf",
                  {"dd.zqrf"}},
        name_case{"missing input", {}, {"missing"}, "", "", 1, "", "missing.kvxf", {"missing.zqrf"}},
        name_case{"three arguments", {"s.kvxf"}, {"s", "t", "u"}, "", "", 1, "", NO_MOLECULE,
                  {"s.zqrf", "t.zqrf", "u.zqrf"}},
        name_case{"blank input name", {"s.kvxf"}, {"   "}, "", "", 1, "", NO_MOLECULE, {}},
        name_case{"prompts", {"sample.kvxf"}, {}, "sample\n\n", "", 0, "sample.zqrf",
                  " =>  Input Data File (.kvxf ):  => Output Data File (.zqrf):   -----", {}},
        name_case{"prompt answers with blanks and CR", {"sample.kvxf"}, {}, "sample  \r\nres\r\n", "",
                  0, "res.zqrf", "see output file: res.zqrf\n", {"sample.zqrf"}},
        name_case{"blank answer at the first prompt", {"sample.kvxf"}, {}, "\n\n", "", 1, "",
                  NO_MOLECULE, {"sample.zqrf"}},
        name_case{"end of input at the first prompt", {"sample.kvxf"}, {}, "", "", 1, "",
                  "input file", {"sample.zqrf"}},
        name_case{"end of input at the second prompt", {"sample.kvxf"}, {}, "sample\n", "", 1, "",
                  "output file", {"sample.zqrf"}}),
    [](const testing::TestParamInfo<name_case>& info) { return test_name(info.param.what); });

// A header asking for more atoms than the file has lines is refused before
// anything is sized for it (a 17-byte file used to take a gigabyte), with
// the atom lines the block holds.
TEST(MolZqrf, AtomCountBeyondTheFileIsRefused) {
  sandbox box;
  box.write("big.kvxf", "CELL 10 10 10 90 90 90\nMOLE 2000000000 big C\nC1 C 0 0 0\n");
  const run_result r = box.run({"big"});
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_NE(r.screen.find(" => big.kvxf, line 3: the file ends where atom 2 of molecule big belongs: "
                          "the block holds 1 of its 2000000000 atom lines\n => The file is not converted"),
            std::string::npos)
      << r.screen;
  EXPECT_FALSE(box.exists("big.zqrf"));
  EXPECT_EQ(r.screen.find("Out of memory"), std::string::npos) << r.screen;
}

// ------------------------------------------------------------ faulty input

// Water placed by its frame in a 7.5 x 8 x 9 cell; lines 1 (CELL) to 6
// (XYZ_FRAME), the atoms on lines 3 to 5.
const std::string water_cell = "CELL 7.5 8.0 9.0 90 90 90\n";
const std::string water_frame = "XYZ_FRAME 0.25 0.25 0.36111  0.38333 0.25 0.25  0.25 0.25 0.25\n";
std::string water_block(const std::string& o1 = "O1 O 0 0 0", const std::string& h1 = "H1 H 0.9572 0 0",
                        const std::string& h2 = "H2 H -0.23999 0.92663 0 1 2 0") {
  return "MOLE 3 water C\n" + o1 + "\n" + h1 + "\n" + h2 + "\n";
}
// The whole file with the atom lines given.
std::string framed_water(const std::string& o1, const std::string& h1 = "H1 H 0.9572 0 0",
                         const std::string& h2 = "H2 H -0.23999 0.92663 0 1 2 0") {
  return water_cell + water_block(o1, h1, h2) + water_frame;
}
const std::string water = water_cell + water_block() + water_frame;
// The same water as a Z-matrix, with the atom lines of H1 and H2 given.
std::string framed_zwater(const std::string& h1, const std::string& h2) {
  return water_cell + "MOLE 3 water Z\nO1 O\n" + h1 + "\n" + h2 + "\n" + water_frame;
}
const std::string zh1 = "H1 H 0.9572 0 0 1 0 0";

// Bytes of no text, the same in every run.
std::string noise(size_t n) {
  std::string s;
  uint32_t x = 12345;
  for (size_t k = 0; k < n; ++k) {
    x = x * 1103515245u + 12345u;
    s += static_cast<char>((x >> 16) & 0xff);
  }
  return s;
}

std::string eleven_molecules() {
  std::string s = water_cell;
  for (int i = 1; i <= 11; ++i)
    s += "MOLE 2 m" + std::to_string(i) + " F\nA1 C 0.1 0.1 0.1\nA2 C 0.2 0.1 0.1\n";
  return s;
}

struct fault_case {
  const char* what;
  std::string input;
  int status;
  std::vector<std::string> err_has;  // parts of standard error
};
void PrintTo(const fault_case& fc, std::ostream* os) { *os << fc.what; }

class MolZqrfFaults : public testing::TestWithParam<fault_case> {};

// Each input is converted over an earlier output of mode 0640: a failure
// leaves it as it was and leaves no other file; a success replaces it and
// keeps its mode. Messages go to standard error, never into the report.
TEST_P(MolZqrfFaults, StatusMessageAndOutputFile) {
  const fault_case& fc = GetParam();
  sandbox box;
  box.write("x.kvxf", fc.input);
  const std::string earlier = "an earlier report\n";
  box.write("x.zqrf", earlier);
  fs::permissions(box.path("x.zqrf"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const run_result r = box.run({"x.kvxf"}, "", "", true);
  EXPECT_EQ(r.status, fc.status) << r.err;
  for (const std::string& part : fc.err_has) EXPECT_NE(r.err.find(part), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("=> Warning"), std::string::npos) << r.out;
  EXPECT_EQ(fs::status(box.path("x.zqrf")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  if (fc.status != 0) {
    EXPECT_EQ(slurp(box.path("x.zqrf")), earlier);
    EXPECT_EQ(r.out.find("Program finished"), std::string::npos) << r.out;
  } else {
    EXPECT_EQ(box.lines("x.zqrf").at(1), banner[1]);
  }
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(box.dir())) files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{".err", ".screen", ".stdin", "x.kvxf", "x.zqrf"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MolZqrfFaults,
    testing::Values(
        fault_case{"a letter O for a zero", framed_water("O1 O 0 0 0", "H1 H 0.9572 O 0"),
                   1, {" => x.kvxf, line 4: \"O\" cannot be read as a number (atom H1 of molecule water)\n"
                       "    H1 H 0.9572 O 0\n"}},
        fault_case{"a letter in a number", framed_water("O1 O 0 0 0", "H1 H 2.O 0 0"),
                   1, {"x.kvxf, line 4: \"2.O\" cannot be read as a number (atom H1 of molecule water)"}},
        fault_case{"two decimal points in a number", framed_water("O1 O 0 0 0", "H1 H 0.9572 0 1.2.3"),
                   1, {"x.kvxf, line 4: \"1.2.3\" cannot be read as a number (atom H1 of molecule water)"}},
        fault_case{"a minus sign alone", framed_water("O1 O 0 0 0", "H1 H 0.9572 - 0"),
                   1, {"x.kvxf, line 4: \"-\" cannot be read as a number (atom H1 of molecule water)"}},
        fault_case{"a point alone as a Biso", framed_water("O1 O 0 0 0 0 0 0 . 1.0"),
                   1, {"x.kvxf, line 3: \".\" cannot be read as a number (atom O1 of molecule water)"}},
        fault_case{"an exponent without digits", framed_water("O1 O 0 0 0", "H1 H 0.9572E 0 0"),
                   1, {"x.kvxf, line 4: \"0.9572E\" cannot be read as a number (atom H1 of molecule water)"}},
        fault_case{"a number out of range", framed_water("O1 O 0 0 1e39"), 1,
                   {"x.kvxf, line 3: \"1e39\" is out of range (atom O1 of molecule water)"}},
        fault_case{"a word after the numbers", framed_water("O1 O 0 0 0 0 0 0 3.0 1.0 x"),
                   1, {"x.kvxf, line 3: \"x\" is one word more than the line takes (atom O1 of molecule water)"}},
        fault_case{"an eleventh word that is a number", framed_water("O1 O 0 0 0 0 0 0 3.0 1.0 7"),
                   1, {" => x.kvxf, line 3: \"7\" is one word more than the line takes (atom O1 of molecule "
                       "water)\n    O1 O 0 0 0 0 0 0 3.0 1.0 7\n"}},
        fault_case{"an eleventh word beyond column 150",
                   framed_water("O1 O 0 0 0 0 0 0 3.0 1.0" + std::string(140, ' ') + "7"),
                   1, {" => x.kvxf, line 3: \"7\" is one word more than the line takes (atom O1 of molecule "
                       "water)\n"}},
        fault_case{"too few numbers", framed_water("O1 O 0 0 0", "H1 H 0.9572 0"), 1,
                   {"x.kvxf, line 4: only 2 of the 3 coordinates are given (atom H1 of molecule water)"}},
        fault_case{"a word in a code line",
                   framed_water("O1 O 0 0 0 VARY\n1 1 1 1 x"), 1,
                   {"x.kvxf, line 4: \"x\" cannot be read as a number (codes of atom O1 of molecule water)"}},
        fault_case{"an empty file", "", 1,
                   {"  Error in read_molecule: Molecule not found in file!\n"
                    "  => No molecule is loaded!... program interrupted!\n"}},
        fault_case{"random bytes", noise(600), 1, {" => No molecule is loaded!"}},
        fault_case{"first block cut short", water_cell + "MOLE 3 water C\nO1 O 0 0 0\nH1 H 0.9572 0 0\n" +
                   "MOLE 1 next C\nO1 O 0 0 0\n", 1,
                   {" => x.kvxf, line 5: a MOLE line where atom 3 of molecule water belongs: the block holds 2 "
                    "of its 3 atom lines\n    MOLE 1 next C\n => The file is not converted"}},
        fault_case{"first block cut by the end of the file", water_cell + "MOLE 3 water C\nO1 O 0 0 0\n", 1,
                   {" => x.kvxf, line 3: the file ends where atom 2 of molecule water belongs: the block holds 1 "
                    "of its 3 atom lines\n => The file is not converted"}},
        fault_case{"second block cut by the end of the file",
                   water + "MOLE 3 second C\nO1 O 0 0 0\n! one\n! two\n", 1,
                   {" => x.kvxf, line 10: the file ends where atom 2 of molecule second belongs: the block holds "
                    "1 of its 3 atom lines\n => The file is not converted"}},
        fault_case{"blank lines in a block",
                   water_cell + "MOLE 3 water C\n\nO1 O 0 0 0 VARY\n \t \n1 1 1\n\t\nH1 H 0.9572 0 0\n  \n" +
                       "H2 H -0.23999 0.92663 0 1 2 0\n" + water_frame,
                   0, {}},
        fault_case{"a block one line short before its frame",
                   water_cell + "MOLE 3 water C\nO1 O 0 0 0\nH1 H 0.9572 0 0\n" + water_frame, 1,
                   {" => x.kvxf, line 5: an XYZ_FRAME line where atom 3 of molecule water belongs: the block "
                    "holds 2 of its 3 atom lines\n    XYZ_FRAME 0.25"}},
        fault_case{"a block one line short before a CELL line",
                   "MOLE 3 water C\nO1 O 0 0 0\nH1 H 0.9572 0 0\n" + water_cell + water_frame, 1,
                   {" => x.kvxf, line 4: a CELL line where atom 3 of molecule water belongs"}},
        fault_case{"a block one line short before blank lines at the end of the file",
                   water_cell + "MOLE 3 water C\nO1 O 0 0 0\nH1 H 0.9572 0 0\n\n  \n", 1,
                   {" => x.kvxf, line 6: the file ends where atom 3 of molecule water belongs: the block holds 2 "
                    "of its 3 atom lines\n => The file is not converted"}},
        fault_case{"a block cut short before a MOLE line, counted past a VARY code line",
                   water_cell + "MOLE 4 water C\nO1 O 0 0 0 VARY\n1 1 1\n\nMOLE 1 next C\n", 1,
                   {" => x.kvxf, line 6: a MOLE line where atom 2 of molecule water belongs: the block holds 1 "
                    "of its 4 atom lines\n    MOLE 1 next C\n"}},
        fault_case{"a MOLEX block cut short by the end of the file, counted after its placement",
                   water_cell + "MOLEX 5 water C\n0.25 0.25 0.25 0 0 0 P N\n0 0 0 0 0 0\nO1 O 0 0 0\n", 1,
                   {" => x.kvxf, line 5: the file ends where atom 2 of molecule water belongs: the block holds 1 "
                    "of its 5 atom lines\n => The file is not converted"}},
        fault_case{"two decimal points in a MOLEX placement",
                   water_cell + "MOLEX 1 water C\n0.25 0.2.5 0.25 0 0 0 P N\n0 0 0 0 0 0\nO1 O 0 0 0\n", 1,
                   {" => x.kvxf, line 3: \"0.2.5\" cannot be read as a number (the placement of molecule water)"}},
        fault_case{"a MOLE count with a decimal comma", water_cell + "MOLE 3,0 water C\nO1 O 0 0 0\n", 1,
                   {" => x.kvxf, line 2: Error reading the number of atoms in a molecule: \"3,0\" is not a whole "
                    "number from 1 up (MOLE 3,0 water C)\n    MOLE 3,0 water C\n"}},
        fault_case{"a MOLEX placement with a ninth word",
                   water_cell + "MOLEX 1 water C\n0.25 0.25 0.25 0 0 0 P N 0\n0 0 0 0 0 0\nO1 O 0 0 0\n", 1,
                   {" => x.kvxf, line 3: \"0\" is one word more than the line takes (the placement of molecule "
                    "water)\n"}},
        fault_case{"a MOLEX placement without its thermal word",
                   water_cell + "MOLEX 1 water C\n0.25 0.25 0.25 0 0 0 P\n0 0 0 0 0 0\nO1 O 0 0 0\n", 1,
                   {" => x.kvxf, line 3: the placement line holds 7 of its 8 words"}},
        fault_case{"a decimal comma in a MOLEX tensor line",
                   water_cell + "MOLEX 1 water C\n0.25 0.25 0.25 0 0 0 P T\n0 0 0 0 0 0\n0,02 0.02 0.02 0 0 0\n" +
                       "0 0 0 0 0 0\nO1 O 0 0 0\n", 1,
                   {" => x.kvxf, line 5: \"0,02\" cannot be read as a number (molecule water)\n"}},
        fault_case{"two decimal points in a MOLEX code line",
                   water_cell + "MOLEX 1 water C\n0.25 0.25 0.25 0 0 0 P N\n0 0 0 0 1.1.0 0\nO1 O 0 0 0\n", 1,
                   {" => x.kvxf, line 4: \"1.1.0\" cannot be read as a number (molecule water)"}},
        fault_case{"a fraction as a Z-matrix reference atom", framed_zwater(zh1, "H2 H 0.9572 104.52 0 1.5 2 0"),
                   1, {" => x.kvxf, line 5: \"1.5\" is not a whole number (reference atom N1 of atom H2 of "
                       "molecule water)\n    H2 H 0.9572 104.52 0 1.5 2 0\n"}},
        fault_case{"a negative Z-matrix reference atom", framed_zwater(zh1, "H2 H 0.9572 104.52 0 1 -9 0"),
                   1, {" => x.kvxf, line 5: \"-9\" is not 0 or an atom before atom 3 (reference atom N2 of atom "
                       "H2 of molecule water)"}},
        fault_case{"a negative Z-matrix reference atom of atom 2", framed_zwater("H1 H 0.9572 0 0 -5 0 0",
                   "H2 H 0.9572 104.52 0 1 2 0"),
                   1, {" => x.kvxf, line 4: \"-5\" is not 0 or an atom before atom 2 (reference atom N1"}},
        fault_case{"a Z-matrix reference atom not before the atom",
                   framed_zwater(zh1, "H2 H 0.9572 104.52 0 1 2 3"),
                   1, {" => x.kvxf, line 5: \"3\" is not 0 or an atom before atom 3 (reference atom N3"}},
        fault_case{"a huge Z-matrix reference atom",
                   framed_zwater(zh1, "H2 H 0.9572 104.52 0 99999999999 2 0"),
                   1, {" => x.kvxf, line 5: \"99999999999\" is not 0 or an atom before atom 3 (reference atom N1"}},
        fault_case{"a fraction as a Cartesian reference atom", framed_water("O1 O 0 0 0", "H1 H 0.9572 0 0 1.5 0 0"),
                   1, {" => x.kvxf, line 4: \"1.5\" is not a whole number (reference atom N1 of atom H1 of "
                       "molecule water)\n"}},
        fault_case{"a negative Cartesian reference atom",
                   framed_water("O1 O 0 0 0", "H1 H 0.9572 0 0", "H2 H -0.23999 0.92663 0 -1 2 0"), 1,
                   {" => x.kvxf, line 5: \"-1\" is not 0 or one of the 3 atoms of the molecule (reference atom N1 "
                    "of atom H2 of molecule water)\n"}},
        fault_case{"a Cartesian reference atom beyond the molecule",
                   framed_water("O1 O 0 0 0", "H1 H 0.9572 0 0", "H2 H -0.23999 0.92663 0 1 7 0"), 1,
                   {" => x.kvxf, line 5: \"7\" is not 0 or one of the 3 atoms of the molecule (reference atom N2"}},
        fault_case{"a huge Cartesian reference atom",
                   framed_water("O1 O 0 0 0", "H1 H 0.9572 0 0", "H2 H -0.23999 0.92663 0 1 2 99999999999"), 1,
                   {" => x.kvxf, line 5: \"99999999999\" is not 0 or one of the 3 atoms of the molecule"}},
        fault_case{"whole reference atoms written otherwise",
                   framed_water("O1 O 0 0 0", "H1 H 0.9572 0 0 1.0 0 -0", "H2 H -0.23999 0.92663 0 1e0 2. 0"), 0,
                   {}},
        fault_case{"second block with a faulty header", water + "MOLE 3 second\n", 1,
                   {"x.kvxf, line 7: Instruction: MOLE[X] N_Atoms Molecule_Name Coordinates_Type, not found"}},
        fault_case{"eleven molecules", eleven_molecules(), 0,
                   {" => Warning: x.kvxf, line 32: only the first 10 molecules are converted"}},
        fault_case{"no CELL line, a framed molecule", water_block() + water_frame, 1,
                   {" => No cell given! ... program interrupted!\n => Molecule # 1 (water) has an XYZ_FRAME "
                    "line: without a cell it cannot be placed in the crystal\n"}},
        fault_case{"no CELL line, no frame",
                   "MOLE 3 zm Z\nO1 O\nH1 H 0.9572\nH2 H 0.9572 104.52 0 1 2\n", 0,
                   {" => No cell given! ... program interrupted!\n"}},
        fault_case{"labels equal when cut",
                   framed_water("O1 O 0 0 0", "H1001 H 0.9572 0 0", "H1002 H -0.23999 0.92663 0 1 2 0"),
                   0,
                   {" => Warning: x.kvxf, line 5: atoms H1001 (line 4) and H1002 of molecule # 1 (water) are "
                    "both labelled \"H100\" in the rigid-body blocks"}},
        fault_case{"unknown elements",
                   framed_water("O1 O 0 0 0", "H1 Qq 0.9572 0 0", "H2 123 -0.23999 0.92663 0 1 2 0"),
                   0,
                   {" => Warning: x.kvxf, line 4: the element \"Qq\" of atom H1, molecule # 1 (water), is not in "
                    "the element table\n",
                    " => Warning: x.kvxf, line 5: the element \"123\" of atom H2"}},
        fault_case{"a CELL line with a letter", "CELL 7.5 8.0 9.O 90 90 90\n" + water, 0,
                   {" => Warning: x.kvxf, line 1: the CELL line is skipped: its six numbers cannot be read"}},
        fault_case{"a CELL line with a decimal comma", water + "CELL 7.5 8 1,5 90 90 90\n", 0,
                   {" => Warning: x.kvxf, line 7: the CELL line is skipped: its six numbers cannot be read "
                    "(\"1,5\" is not a number)\n"}},
        fault_case{"a CELL line with a word after its numbers", water + "CELL 7.5 8 9 90 90 90 1,5\n", 0,
                   {" => Warning: x.kvxf, line 7: the CELL line is skipped: its six numbers cannot be read "
                    "(\"1,5\" follows them)\n"}},
        fault_case{"a CELL line of numbers and commas", "CELL 7.5, 8, 9, 90, 90, 90 ! a comment\n" +
                   water_block() + water_frame, 0, {}},
        fault_case{"a decimal comma in a frame line",
                   water_cell + water_block() + "XYZ_FRAME 0.25 0.25 0.36111 0.38333 1,5 0.25 0.25 0.25 0.25\n", 0,
                   {" => Warning: x.kvxf, line 6: the XYZ_FRAME line is skipped: its nine numbers cannot be read "
                    "(\"1,5\" is not a number)\n"}},
        fault_case{"a frame line written with decimal commas",
                   water_cell + water_block() + "XYZ_FRAME 0,25 0,25 0,36111 0,38333 0,25 0,25 0,25 0,25 0,25\n",
                   0, {" => Warning: x.kvxf, line 6: the XYZ_FRAME line is skipped: its nine numbers cannot be "
                       "read (\"0,25\" is not a number)\n"}},
        fault_case{"a frame line with a tenth word",
                   water_cell + water_block() + "XYZ_FRAME 0.25 0.25 0.36111  0.38333 0.25 0.25  0.25 0.25 0.25 0.5\n",
                   0, {" => Warning: x.kvxf, line 6: the XYZ_FRAME line is skipped: its nine numbers cannot be "
                       "read (\"0.5\" follows them)\n"}},
        fault_case{"a frame line before any block", water_frame + water, 0,
                   {" => Warning: x.kvxf, line 1: an XYZ_FRAME line before any MOLE block belongs to no "
                    "molecule: it is not used\n"}},
        fault_case{"a second frame line for one block", water + water_frame, 0,
                   {" => Warning: x.kvxf, line 7: a second XYZ_FRAME line for molecule #1 (water) is not used\n"}},
        fault_case{"an atom line after a full block", water_cell + water_block() + "H3 H 0.5 0.5 0\n" + water_frame,
                   0, {" => Warning: x.kvxf, line 6: the line reads as an atom line, but the block of molecule #1 "
                       "(water) holds all its atoms: it is not read\n"}},
        fault_case{"an unframed Cartesian molecule with a cell", water_cell + water_block(), 0,
                   {" => Warning: x.kvxf, molecule # 1 (water) has no XYZ_FRAME line: its Cartesian coordinates "
                    "are taken as fractional ones\n"}},
        fault_case{"an unframed Z-matrix molecule with a cell",
                   water_cell + "MOLE 3 w Z\nO1 O\nH1 H 0.9572\nH2 H 0.9572 104.52 0 1 2\n", 0,
                   {" => Warning: x.kvxf, molecule # 1 (w) has no XYZ_FRAME line: its Z-matrix coordinates are "
                    "taken as fractional ones\n"}},
        fault_case{"an unframed spherical molecule without a cell",
                   "MOLE 3 w S\nO1 O 0 0 0\nH1 H 0.9572 90 0\nH2 H 0.9572 90 104.52\n", 0,
                   {" => Warning: x.kvxf, molecule # 1 (w) has no XYZ_FRAME line: its spherical coordinates are "
                    "taken as Z-matrix ones\n"}},
        fault_case{"an atom labelled Cel1", framed_water("Cel1 O 0 0 0"), 0,
                   {" => Warning: x.kvxf, line 3: the CELL line is skipped"}},
        fault_case{"frame points that coincide",
                   water_cell + water_block() + "XYZ_FRAME 0.25 0.25 0.25  0.38 0.25 0.25  0.25 0.25 0.25\n", 1,
                   {"x.kvxf, molecule # 1 (water): the frame of its XYZ_FRAME points is not a finite number"}},
        fault_case{"coordinates too large to convert",
                   framed_water("O1 O 0 0 0", "H1 H 3e38 3e38 0"), 1,
                   {"x.kvxf, molecule # 1 (water): a coordinate of atom H1 is not a finite number"}}),
    [](const testing::TestParamInfo<fault_case>& info) { return test_name(info.param.what); });

// An atom line is read whole: an occupancy 0.125 that stands in columns
// 148 to 152 of a 160-character line is 0.125, not 0.1 cut at column 150,
// and a Biso beyond it is read too.
TEST(MolZqrf, LongAtomLinesAreReadWhole) {
  std::string h1 = "H1 H 0.9572 0 0 1 0 0 4.0";
  h1 += std::string(147 - h1.size(), ' ') + "0.125";
  h1 += std::string(160 - h1.size(), ' ');
  ASSERT_EQ(h1.find("0.125"), 147u);
  ASSERT_EQ(h1.size(), 160u);
  std::string h2 = "H2 H -0.23999 0.92663 0 1 2 0";
  h2 += std::string(155 - h2.size(), ' ') + "2.5";
  sandbox box;
  box.write("long.kvxf", framed_water("O1 O 0 0 0", h1, h2));
  const run_result r = box.run({"long"}, "", "", true);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> out = box.lines("long.zqrf");
  const int zb = find_line(out, title_z);
  ASSERT_GT(zb, 0);
  const int rh1 = zb + 8, rh2 = zb + 12;  // the records of atoms 2 and 3
  EXPECT_EQ(out.at(rh1).substr(0, 4), "H1  ");
  expect_num(out.at(rh1), 39, 9, 5, 4.0);    // B
  expect_num(out.at(rh1), 48, 9, 5, 0.125);  // Occ
  EXPECT_EQ(out.at(rh2).substr(0, 4), "H2  ");
  expect_num(out.at(rh2), 39, 9, 5, 2.5);
  expect_num(out.at(rh2), 48, 9, 5, 1.0);
}

// A torsion is listed as it is placed, in (-180, 180]: in the Z-matrix
// listings of the molecule read and converted, and in the Z-matrix
// rigid-body block.
TEST(MolZqrf, TorsionsAreListedWithinOneTurn) {
  const std::vector<std::pair<const char*, double>> rows = {
      {"720", 0}, {"-720", 0}, {"1000", -80}, {"540", 180}, {"-180", 180}, {"270", -90}, {"-200", 160}};
  for (const auto& [given, listed] : rows) {
    SCOPED_TRACE(given);
    sandbox box;
    box.write("t.kvxf", water_cell + "MOLE 4 chain Z\nO1 O\nC2 C 1.5\nC3 C 1.5 109.5 0 2 1\nC4 C 1.5 109.5 " +
                            given + " 3 2 1\n" + water_frame);
    const run_result r = box.run({"t"}, "", "", true);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> out = box.lines("t.zqrf");
    int listings = 0;
    bool z_listing = false;
    for (const std::string& line : out) {
      if (line.find("=>") != std::string::npos) z_listing = false;  // a listing ends
      if (line.find("Torsion-Ang") != std::string::npos) z_listing = true;
      std::istringstream words(line);
      std::string label, type;
      double d = 0, a = 0, t = 0;
      if (!z_listing || !(words >> label >> type >> d >> a >> t) || label != "C4") continue;
      ++listings;
      EXPECT_NEAR(t, listed, 0.001) << line;
    }
    EXPECT_EQ(listings, 2);  // the molecule as read, and its Z-matrix form
    const int zb = find_line(out, title_z);
    ASSERT_GT(zb, 0);
    EXPECT_EQ(out.at(zb + 16).substr(0, 4), "C4  ");
    expect_num(out.at(zb + 18), 21, 9, 3, listed);
  }
}

// Columns separated by tabs give the same output as columns separated by
// blanks.
TEST(MolZqrf, TabsSeparateLikeBlanks) {
  std::string tabbed;
  for (char c : water) tabbed += c == ' ' ? '\t' : c;
  sandbox box;
  box.write("blank.kvxf", water);
  box.write("tab.kvxf", "\t" + tabbed);
  ASSERT_EQ(box.run({"blank.kvxf"}).status, 0);
  const run_result r = box.run({"tab.kvxf"}, "", "", true);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(slurp(box.path("tab.zqrf")), slurp(box.path("blank.zqrf")));
}

// Blank lines (empty, blanks, tabs) inside a block are skipped: the file
// converts as the one without them.
TEST(MolZqrf, BlankLinesInABlockAreSkipped) {
  sandbox box;
  box.write("plain.kvxf", framed_water("O1 O 0 0 0 VARY\n1 1 1"));
  box.write("blank.kvxf", water_cell + "MOLE 3 water C\n\nO1 O 0 0 0 VARY\n \t \n1 1 1\n\t\n" +
                              "H1 H 0.9572 0 0\n  \nH2 H -0.23999 0.92663 0 1 2 0\n" + water_frame);
  ASSERT_EQ(box.run({"plain.kvxf"}).status, 0);
  const run_result r = box.run({"blank.kvxf"}, "", "", true);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(slurp(box.path("blank.zqrf")), slurp(box.path("plain.zqrf")));
}

// The names in a folder, sorted.
std::vector<std::string> folder_names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A run stopped by SIGTERM while its output is open removes its temporary
// file, ends by the signal and leaves the earlier output. The input is a
// FIFO held open here with nothing written: once the temporary file exists
// the program waits on it, so the signal comes at a known point.
TEST(MolZqrf, StoppedBySigtermLeavesNoTemporaryFile) {
  sandbox box;
  const std::string earlier = "an earlier report\n";
  box.write("x.zqrf", earlier);
  const std::string fifo = box.path("x.kvxf").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int nul = ::open("/dev/null", O_RDWR);
    if (::chdir(box.dir().c_str()) != 0 || nul < 0) ::_exit(127);
    ::dup2(nul, 0);
    ::dup2(nul, 1);
    ::dup2(nul, 2);
    ::execl(program.c_str(), program.c_str(), "x.kvxf", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Generous limits: each wait ends as soon as its condition holds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
  int writer = -1;  // opens once the program has the FIFO open for reading
  while ((writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) < 0 &&
         std::chrono::steady_clock::now() < deadline)
    pause();
  const auto temp_exists = [&] {
    for (const std::string& n : folder_names(box.dir()))
      if (n.rfind(".x.zqrf.", 0) == 0) return true;
    return false;
  };
  while (writer >= 0 && !temp_exists() && std::chrono::steady_clock::now() < deadline) pause();
  const bool at_the_point = writer >= 0 && temp_exists();
  ::kill(pid, SIGTERM);
  int w = 0;
  ASSERT_EQ(::waitpid(pid, &w, 0), pid);
  if (writer >= 0) ::close(writer);
  ASSERT_TRUE(at_the_point) << "the program did not open its output";
  ASSERT_TRUE(WIFSIGNALED(w)) << "status " << w;
  EXPECT_EQ(WTERMSIG(w), SIGTERM);
  EXPECT_EQ(folder_names(box.dir()), (std::vector<std::string>{"x.kvxf", "x.zqrf"}));
  EXPECT_EQ(slurp(box.path("x.zqrf")), earlier);
}

// Beyond the file-size limit the run ends with a write error naming the
// system's reason, not by SIGXFSZ: status 1, no temporary file, the earlier
// output kept. The limit (4 blocks of 512 or 1024 bytes, by the shell) holds
// the screen report but not the output (about 12 kB).
TEST(MolZqrf, FileSizeLimitIsAWriteError) {
  sandbox box;
  box.write("x.kvxf", water);
  const std::string earlier = "an earlier report\n";
  box.write("x.zqrf", earlier);
  const std::string cmd = "cd " + quoted(box.dir().string()) + " && (ulimit -f 4 && exec " + quoted(program) +
                          " x.kvxf) > .screen 2> .err";
  const int w = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(w)) << "status " << w;
  EXPECT_EQ(WEXITSTATUS(w), 1);
  EXPECT_EQ(slurp(box.path(".err")),
            " => Error writing the output file: x.zqrf (File too large) ... program interrupted!\n");
  EXPECT_EQ(slurp(box.path("x.zqrf")), earlier);
  EXPECT_EQ(folder_names(box.dir()), (std::vector<std::string>{".err", ".screen", "x.kvxf", "x.zqrf"}));
}

// An output that cannot be created names the system's reason.
TEST(MolZqrf, OutputThatCannotBeCreatedNamesTheReason) {
  struct row {
    const char* output;
    const char* reason;
  };
  const row rows[] = {{"nodir/out", "nodir/out.zqrf (No such file or directory)"},
                      {"afile/out", "afile/out.zqrf (Not a directory)"}};
  sandbox box;
  box.write("w.kvxf", water);
  box.write("afile", "");
  for (const row& rw : rows) {
    const run_result r = box.run({"w.kvxf", rw.output}, "", "", true);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string(" => The output file cannot be created: ") + rw.reason +
                         " ... program interrupted!\n");
  }
  // A folder without write permission (not for a user who may write
  // everywhere).
  fs::create_directories(box.path("ro"));
  box.write("ro/w.zqrf", "an earlier report\n");
  fs::permissions(box.path("ro"), fs::perms::owner_read | fs::perms::owner_exec);
  if (::access(box.path("ro").c_str(), W_OK) != 0) {
    const run_result r = box.run({"w.kvxf", "ro/w"}, "", "", true);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, " => The output file cannot be created: ro/w.zqrf (Permission denied) ... program "
                     "interrupted!\n");
    EXPECT_EQ(slurp(box.path("ro/w.zqrf")), "an earlier report\n");
  }
  fs::permissions(box.path("ro"), fs::perms::owner_all);
}

// The examples of every coordinate kind describe one water molecule (O-H
// 0.9572, H-O-H 104.52 degrees) with O1 at (0.25, 0.25, 0.25) of a
// 7.5 x 8 x 9 cell and H1 along a: each converts without a message, and its
// Z-matrix block holds that geometry and H1 at (0.25 + 0.9572 / 7.5, 0.25,
// 0.25).
TEST(MolZqrf, ExamplesOfEveryKindConvert) {
  const fs::path examples = fs::path(KVX_SOURCE_DIR) / "examples";
  for (const char* kind : {"cartesian", "fractional", "spherical", "zmatrix"}) {
    SCOPED_TRACE(kind);
    sandbox box;
    const std::string name = std::string("water_") + kind;
    fs::copy_file(examples / (name + ".kvxf"), box.path(name + ".kvxf"));
    const run_result r = box.run({name}, "", "", true);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> out = box.lines(name + ".zqrf");
    const int zb = find_line(out, title_z);
    ASSERT_GT(zb, 0);
    const int h1 = zb + 8, h2 = zb + 12;  // the records of atoms 2 and 3
    EXPECT_EQ(out.at(h1).substr(0, 4), "H1  ");
    expect_nums(out.at(h1), 12, 9, 3, {0.25 + 0.9572 / 7.5, 0.25, 0.25});
    expect_num(out.at(h1 + 2), 3, 9, 3, 0.9572);
    EXPECT_EQ(out.at(h2).substr(0, 4), "H2  ");
    expect_num(out.at(h2 + 2), 3, 9, 3, 0.9572);
    expect_num(out.at(h2 + 2), 12, 9, 2, 104.52);
  }
  sandbox box;
  fs::copy_file(examples / "benzene.kvxf", box.path("benzene.kvxf"));
  const run_result r = box.run({"benzene"}, "", "", true);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

}  // namespace
