// The space-group text report and the Wyckoff table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "KVX_Base/texts.h"
#include "KVX_Base/units.h"
#include "KVX_Symmetry.h"

using namespace kvx_crystallographic_symmetry;

namespace {

namespace fs = std::filesystem;

// Lines written by f to a unit open on a per-process file.
template <class F>
std::vector<std::string> written(F f) {
  // The process number keeps test programs running at the same time from writing to one file.
  // Calls within a process share the name, which works because each call removes its file before
  // returning.
  const fs::path p = fs::temp_directory_path() /
                     ("kvx_sg_report_" + std::to_string(::getpid()) + ".txt");
  const int unit = kvx_base::free_unit();
  EXPECT_TRUE(kvx_base::open_write(unit, p.string()));
  f(unit);
  // The unit must be closed before the file is read back, or lines still held in a buffer could be
  // missing.
  kvx_base::close_unit(unit);
  std::vector<std::string> lines;
  std::ifstream in(p);
  // getline drops only the line end. Trailing blanks and empty lines are kept, and the tests below
  // depend on both.
  for (std::string s; std::getline(in, s);) lines.push_back(s);
  fs::remove(p);
  return lines;
}

// The result has exactly n characters: resize fills a short text with blanks and cuts a long one.
std::string pad(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

// P -1 as the tables give it, filled by hand.
spacegroup_record p_1() {
  spacegroup_record g;
  g.number = 2;
  g.hm_symbol = "P -1";
  g.hall_symbol = "-P 1";
  g.table_setting = "1";
  g.setting_type = "Generated from Hermann-Mauguin symbol";
  g.crystal_system = "Triclinic";
  g.laue = "-1";
  g.point_group = "-1";
  g.lattice_char = "P";
  g.lattice_symbol = "aP";
  g.num_lattice = 1;
  // One column, the null vector, which num_lattice counts too.
  g.lattice_trans = Mat<float>(3, 1, 0.0f);
  g.centre = "Centrosymmetric, -1 at origin";
  g.centred = 2;
  // num_ops leaves out the inversion while multip includes it: one operator, doubled by the
  // centre, makes 2.
  g.num_ops = 1;
  g.multip = 2;
  g.num_gen = 0;
  // The order must match symop_symb, since the operator lists are printed with the texts and
  // numbered from 1.
  g.symop = {{{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}},
             {{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, {0, 0, 0}}};
  g.symop_symb = {"x,y,z", "-x,-y,-z"};
  g.asym_unit = {{{0.0f, 0.5f}, {0.0f, 1.0f}, {0.0f, 1.0f}}};
  return g;
}

// The 21 lines that come before the centring and operator blocks. Tests that change the lattice do
// not compare these lines; they use only the length, to find where the next block starts.
const std::vector<std::string> head_p_1 = {
    "",
    "",
    "        Information on Space Group: ",
    "        --------------------------- ",
    "",
    " =>   Number of Space group:   2",
    " =>  Hermann-Mauguin Symbol: P -1",
    " =>             Hall Symbol: -P 1",
    " =>            Setting Type: Generated from Hermann-Mauguin symbol",
    " =>          Crystal System: Triclinic",
    " =>              Laue Class: -1",
    " =>             Point Group: -1",
    " =>         Bravais Lattice: P",
    " =>          Lattice Symbol: aP",
    " =>  Reduced Number of S.O.:   1",
    " =>    General multiplicity:   2",
    " =>          Centrosymmetry: Centrosymmetric, -1 at origin",
    " =>  Generators (exc. -1&L):   0",
    " =>         Asymmetric unit:  0.000 <= x <=  0.500",
    "                              0.000 <= y <=  1.000",
    "                              0.000 <= z <=  1.000",
};

TEST(Report, ShortForm) {
  const spacegroup_record g = p_1();
  std::vector<std::string> want = head_p_1;
  // A primitive lattice in the short form has no centring block, so the operator list follows the
  // head directly. One operator is an odd count, so no empty line closes the list.
  want.push_back("");
  want.push_back(" => List of S.O. without inversion and lattice centring translations");
  want.push_back(" => SYMM(  1): x,y,z");
  EXPECT_EQ(written([&](int u) { write_spacegroup(g, u); }), want);

  // Optional lines: generalized Hall symbol, a table setting of two or more
  // characters, the centre off the origin; four operators end with an
  // empty line, three with a half line.
  spacegroup_record h = g;
  h.generalized_hall = "-P 1 (1/4,0,0)";
  h.table_setting = "User-";
  h.centred = 0;
  h.centre_coord = {0.25f, 0, 0.5f};
  // The operator lines are expected to carry the four texts below, so symop and multip can keep
  // their P -1 values here.
  h.num_ops = 4;
  h.symop_symb = {"x,y,z", "-x,y+1/2,-z", "x+1/2,-y,z", "-x+1/2,-y+1/2,z"};
  std::vector<std::string> lines = written([&](int u) { write_spacegroup(h, u); });
  // 21 head lines, 3 optional ones, an empty line and the list title, then two operator lines and
  // the closing empty line: 29 in all.
  ASSERT_EQ(lines.size(), head_p_1.size() + 3 + 2 + 3);
  EXPECT_EQ(lines[8], " => Generalized Hall Symbol: -P 1 (1/4,0,0)");
  EXPECT_EQ(lines[9], " =>    Table Setting Choice: User-");
  // The centre is printed after the asymmetric unit, not beside the centrosymmetry line: the head
  // now ends at index 22, two lines later than for P -1.
  EXPECT_EQ(lines[23], " =>               Centre at: (1/4,0,1/2)");
  // Two operators share a line, the second starting after 50 characters.
  EXPECT_EQ(lines[26], pad(" => SYMM(  1): x,y,z", 50) + " => SYMM(  2): -x,y+1/2,-z");
  EXPECT_EQ(lines[27], pad(" => SYMM(  3): x+1/2,-y,z", 50) + " => SYMM(  4): -x+1/2,-y+1/2,z");
  EXPECT_EQ(lines[28], "");
  h.num_ops = 3;
  lines = written([&](int u) { write_spacegroup(h, u); });
  // The last operator stands alone, without padding, and nothing follows it.
  EXPECT_EQ(lines.back(), " => SYMM(  3): x+1/2,-y,z");
}

TEST(Report, CentringBlocks) {
  // Z centring is listed without the full form, its count with the null
  // vector; three vectors give a full line and a half line.
  spacegroup_record g = p_1();
  g.lattice_char = "Z";
  g.num_lattice = 4;
  g.lattice_trans = Mat<float>(3, 4, 0.0f);
  const float v[3][3] = {{0, 0.5f, 0.5f}, {1.0f / 3, 2.0f / 3, 2.0f / 3}, {0.25f, 0, 0.75f}};
  // Vectors go to columns 1 to 3, because column 0 must stay the null vector that the listing
  // skips.
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 3; ++i) g.lattice_trans(i, c + 1) = v[c][i];
  std::vector<std::string> lines = written([&](int u) { write_spacegroup(g, u); });
  // The checks below index up to three lines past the head, so a shorter report has to stop the
  // test here.
  ASSERT_GT(lines.size(), head_p_1.size() + 3);
  EXPECT_EQ(lines[head_p_1.size()], " => Non-conventional Centring vectors:  4");
  EXPECT_EQ(lines[head_p_1.size() + 1],
            pad(" => Latt( 1): (0,1/2,1/2)", 50) + pad(" => Latt( 2): (1/3,2/3,2/3)", 50));
  // Unlike a lone operator, a lone centring vector is padded to the full 100 characters.
  EXPECT_EQ(lines[head_p_1.size() + 2], pad(" => Latt( 3): (1/4,0,3/4)", 100));
  EXPECT_EQ(lines[head_p_1.size() + 3], "");

  // R: one full line, then a line of 100 blanks.
  g.lattice_char = "R";
  // Three counts the null vector, so two vectors are listed; the fourth column of lattice_trans is
  // left over and must not be printed.
  g.num_lattice = 3;
  lines = written([&](int u) { write_spacegroup(g, u, true); });
  EXPECT_EQ(lines[head_p_1.size()], " => Centring vectors:  2");
  EXPECT_EQ(lines[head_p_1.size() + 2], std::string(100, ' '));
  // Primitive with full: count 0 and one blank line of 100 characters.
  g.lattice_char = "P";
  g.num_lattice = 1;
  // Passing false still gives the full form: the centring line appears for a primitive lattice,
  // which it does not when the argument is left out. The argument acts by being present, not by
  // its value.
  lines = written([&](int u) { write_spacegroup(g, u, false); });
  EXPECT_EQ(lines[head_p_1.size()], " => Centring vectors:  0");
  EXPECT_EQ(lines[head_p_1.size() + 1], std::string(100, ' '));
}

TEST(Report, FullFormWithSymbolsAndWyckoffTable) {
  spacegroup_record g = p_1();
  g.symop_symb[1] = "-x,-y,-z+1/2";  // a text whose symbol is computed below
  std::string s1(40, ' '), s2(40, ' ');
  // The expected symbols come from the library function itself, so this test shows that the report
  // prints them in the right place. Only the symbol of the identity is compared with a fixed text,
  // at the end.
  symmetry_symbol_xyz(g.symop_symb[0], s1);
  symmetry_symbol_xyz(g.symop_symb[1], s2);
  g.wyckoff.num_orbit = 2;
  g.wyckoff.orbit[0].multp = 1;
  g.wyckoff.orbit[0].norb = 1;
  g.wyckoff.orbit[0].str_orbit[0] = "0,0,0";
  g.wyckoff.orbit[1].multp = 4;
  g.wyckoff.orbit[1].norb = 4;
  g.wyckoff.orbit[1].str_orbit[0] = "x,0,0";
  g.wyckoff.orbit[1].str_orbit[1] = "a long text that goes past twenty chars";
  g.wyckoff.orbit[1].str_orbit[2] = "0,0,z";
  g.wyckoff.orbit[1].str_orbit[3] = "-x,0,0";
  // norb is 4, yet this fifth text is expected in print: texts go out three to a line, and the
  // second line shows its other places as well.
  g.wyckoff.orbit[1].str_orbit[4] = "stored 5";

  // The symbol calls above may have touched the error pair. It is reset and then set to known
  // values, so that the checks after the report can show that writing leaves it as it was.
  init_err_symm();
  err_symm = true;
  err_symm_mess = "kept";
  const std::vector<std::string> lines = written([&](int u) { write_spacegroup(g, u, true); });
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, "kept");
  std::vector<std::string> want = head_p_1;
  want.push_back(" => Centring vectors:  0");
  want.push_back(std::string(100, ' '));
  want.push_back("");
  want.push_back(" => List of all Symmetry Operators and Symmetry Symbols");
  want.push_back("");
  // The full form gives each operator its own line and includes the inversion, so P -1 has two
  // lines here and one in the short form.
  want.push_back(pad(" => SYMM(  1): x,y,z", 49) + "Symbol: " + kvx_base::trimmed(s1));
  want.push_back(pad(" => SYMM(  2): -x,-y,-z+1/2", 49) + "Symbol: " + kvx_base::trimmed(s2));
  want.push_back("");
  want.push_back(" => Special Wyckoff Positions for P -1");
  want.push_back(" ");
  want.push_back("    Multp     Site        Representative Coordinates (centring translations excluded)");
  // Positions at columns 30, 50 and 70, each written at 40 characters.
  want.push_back(pad("      4       b", 29) + pad("x,0,0", 20) + pad("a long text that goe", 20) +
                 pad("0,0,z", 40));
  // A continuation line leaves the multiplicity and letter columns blank. Its width is again 29 +
  // 20 + 20 + 40 = 109 characters.
  want.push_back(std::string(29, ' ') + pad("-x,0,0", 20) + pad("stored 5", 20) + std::string(40, ' '));
  want.push_back(" ");
  // Orbits are printed from the last stored to the first, with letters following the stored place,
  // so the first orbit comes last as "a".
  want.push_back(pad("      1       a", 29) + pad("0,0,0", 20) + std::string(60, ' '));
  want.push_back(" ");
  EXPECT_EQ(lines, want);
  EXPECT_EQ(kvx_base::trimmed(s1), "1");
}

TEST(Report, WyckoffOrderAndEmptySet) {
  wyckoff_set_record w;
  // A new record has no orbits, and then not even the title is written.
  EXPECT_TRUE(written([&](int u) { write_wyckoff(w, "P 1", u); }).empty());
  w.num_orbit = 3;
  const int counts[3] = {2, 1, 3};
  for (int i = 0; i < 3; ++i) {
    w.orbit[static_cast<size_t>(i)].multp = counts[i];
    w.orbit[static_cast<size_t>(i)].norb = counts[i] > 1 ? 1 : 0;  // orbit 2 lists nothing
    w.orbit[static_cast<size_t>(i)].str_orbit[0] = "p" + std::to_string(i + 1);
  }
  w.orbit[2].norb = 3;
  // Stored order reversed: orbit 3 gets "c", orbit 1 "a"; an orbit with no
  // texts prints only its separator.
  std::vector<std::string> lines = written([&](int u) { write_wyckoff(w, "  G  ", u); });
  // Four title lines, then a text line and separator for orbit 3, a separator alone for orbit 2,
  // and a text line and separator for orbit 1.
  ASSERT_EQ(lines.size(), 4u + 5u);
  // Leading blanks of the group name are kept and trailing ones are dropped.
  EXPECT_EQ(lines[1], " => Special Wyckoff Positions for   G");
  EXPECT_EQ(lines[4].substr(0, 31), pad("      3       c", 29) + "p3");
  EXPECT_EQ(lines[5], " ");
  EXPECT_EQ(lines[6], " ");
  EXPECT_EQ(lines[7].substr(0, 31), pad("      2       a", 29) + "p1");
  // Ordered: most positions first (orbit 3, then 1, then 2).
  lines = written([&](int u) { write_wyckoff(w, "G", u, true); });
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[4].substr(0, 31), pad("      3       c", 29) + "p3");
  // Letters follow the sorted order: orbit 1 is now second of three and becomes "b", where the
  // stored order gave it "a".
  EXPECT_EQ(lines[6].substr(0, 31), pad("      2       b", 29) + "p1");
  EXPECT_EQ(lines[8], " ");
}

}  // namespace
