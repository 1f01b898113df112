// The atom-list report: table lines by level, tensor lines and the
// principal-axes analysis, checked against hand-built text.
#include <gtest/gtest.h>

#include "../KVX_Cryst_Types/test_files.h"
#include "KVX_Atom_Mod.h"

using namespace kvx_atom_typedef;
using namespace cell_test_files;

namespace {

std::string sp(int n) { return std::string(static_cast<size_t>(n), ' '); }

// The coordinates are exact in binary and print without rounding. The info is not set, so rows
// built from this atom end with the default None.
atom_record oxygen() {
  atom_record a;
  a.label = "O1";
  a.chem_symbol = "O";
  a.x = {0.125f, 0.25f, 0.5f};
  a.biso = 0.5f;
  a.occ = 1.0f;
  a.mult = 4;
  return a;
}

// The count must be taken before the move, because afterwards the vector passed in no longer holds
// the atoms.
atom_list_record list_of(std::vector<atom_record> atoms) {
  atom_list_record l;
  l.atom_count = static_cast<int32_t>(atoms.size());
  l.atoms = std::move(atoms);
  return l;
}

// The cell is optional. Without it the report leaves out the lines that need cell edges: the Beta
// tensor and the principal axes.
std::vector<std::string> report(const atom_list_record& l, int level,
                                 const crystal_cell_record* cell = nullptr) {
  return capture("atoms.txt", [&](int u) { write_atom_list(l, level, u, cell); });
}

const std::string kHead0 =
    sp(4) + "Atom      Chem        x/a       y/b       z/c       Biso     Occ       Mult";
const std::string kAnisoHead =
    sp(4) + "Atom       Type      T_11        T_22        T_33        T_12        T_13        T_23";
const std::string kEigenHead =
    "               U-Eigen Value(A**2) ----       Eigen vector(Orth. syst.)     R.M.S (Angstroms)";

}  // namespace

// The message is the same at every level tried, with or without a cell, and no heading is written.
TEST(WriteAtomList, EmptyList) {
  kvx_crystal_metrics::crystal_cell_record cell;
  kvx_crystal_metrics::set_crystal_cell({5, 6, 7}, {90, 90, 90}, cell);
  const std::vector<std::string> expected = {"", "  => No atoms provided!", ""};
  for (int level : {0, 1, 5}) {
    EXPECT_EQ(report(atom_list_record{}, level), expected);
    EXPECT_EQ(report(atom_list_record{}, level, &cell), expected);
  }
}

TEST(WriteAtomList, LevelZeroTable) {
  atom_record blank_info = oxygen();
  // An info of blanks adds nothing after the multiplicity, unlike the default, which prints None.
  blank_info.info = "   ";
  atom_record long_label = oxygen();
  // The symbol is laid over characters 12 and 13 of the row's label area. With 14 letters, L and M
  // give way to Fe, and the N behind them still shows.
  long_label.label = "ABCDEFGHIJKLMN";
  long_label.chem_symbol = "Fe";
  atom_record wide = oxygen();
  // -12345.0000 takes 11 characters and the field has 10, so it prints as asterisks. The other
  // columns keep their places.
  wide.x[0] = -12345.0f;
  wide.mult = -7;
  atom_record long_info = oxygen();  // info holds at most 40 characters
  // Of the 44 characters the first 40 remain: the 38 letters i, then A and B.
  long_info.info = std::string(38, 'i') + "ABCDEF";
  const auto lines = report(list_of({oxygen(), blank_info, long_label, wide, long_info}), 0);
  const std::string nums = "    0.1250    0.2500    0.5000    0.5000    1.0000        4";
  const std::vector<std::string> expected = {
      "",
      "        Atoms information:",
      "        ------------------",
      "",
      kHead0,
      sp(4) + std::string(75, '='),
      sp(4) + "O1" + sp(9) + "O" + sp(4) + nums + "  None",
      sp(4) + "O1" + sp(9) + "O" + sp(4) + nums,
      sp(4) + "ABCDEFGHIJK" + "Fe" + "N  " + nums + "  None",
      sp(4) + "O1" + sp(9) + "O" + sp(4) + "**********    0.2500    0.5000    0.5000    1.0000       -7  None",
      sp(4) + "O1" + sp(9) + "O" + sp(4) + nums + "  " + std::string(38, 'i') + "AB",
  };
  EXPECT_EQ(lines, expected);
}

TEST(WriteAtomList, LevelOneTableAndOtherLevels) {
  atom_record a = oxygen();
  a.active = false;
  a.moment = 2.5f;
  a.charge = -1.0f;
  atom_record b = oxygen();
  b.info = "";
  const auto lines = report(list_of({a, b}), 1);
  // Four opening lines, the heading, its underline and one row for each of the two atoms. The
  // check comes first because the lines are indexed below.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[4], sp(4) +
                          "Atom      Chem        x/a       y/b       z/c       Biso      Occ     "
                          "Moment    Charge   Active   Mult");
  EXPECT_EQ(lines[5], sp(4) + std::string(102, '='));
  const std::string nums = "    0.1250    0.2500    0.5000    0.5000    1.0000";
  // An inactive atom is marked with a dash, while the row of an active atom leaves that column
  // blank.
  EXPECT_EQ(lines[6], sp(4) + "O1" + sp(9) + "O" + sp(4) + nums + "    2.5000   -1.0000" + sp(5) +
                          "-" + "        4  None");
  EXPECT_EQ(lines[7], sp(4) + "O1" + sp(9) + "O" + sp(4) + nums + "    0.0000    0.0000" + sp(6) +
                          "        4");
  // The dash falls at index 95: 4 for the margin, 11 for the label, 5 for the symbol, 7 numbers of
  // 10 characters each, then 5 blanks.
  EXPECT_EQ(lines[6][95], '-');
  // Any other level: the four opening lines only.
  EXPECT_EQ(report(list_of({a, b}), 3),
            (std::vector<std::string>{"", "        Atoms information:", "        ------------------", ""}));
}

TEST(WriteAtomList, TensorLinesWithoutCell) {
  atom_record u = oxygen();
  u.th_type = "aniso";
  u.u_type = "u_ij";
  // The components follow the heading's order: 11, 22, 33, 12, 13, 23.
  u.u = {0.01f, 0.02f, 0.03f, 0.001f, 0.002f, -0.004f};
  atom_record beta = oxygen();
  beta.label = "O2";
  beta.th_type = "aniso";
  beta.u_type = "beta";
  beta.u = {0.001f, 0.002f, 0.003f, 0, 0, 0};
  atom_record odd = oxygen();
  odd.th_type = "aniso";
  // A tensor type that the report does not know produces no line at all, so this atom is missing
  // from the expected text.
  odd.u_type = "zzzz";
  // Level 2 has no atom table, yet the tensor lines appear: they depend on th_type and not on the
  // level.
  const auto lines = report(list_of({u, beta, odd}), 2);
  // B is U times 8 pi^2, about 78.9568, so 0.01 becomes 0.789568. The beta atom gets just its own
  // line, as converting it would need the cell.
  const std::vector<std::string> expected = {
      "",
      "        Atoms information:",
      "        ------------------",
      "",
      "",
      "",
      kAnisoHead,
      sp(4) + std::string(85, '='),
      sp(4) + "O1" + sp(9) +
          "u_ij    0.010000    0.020000    0.030000    0.001000    0.002000   -0.004000",
      // 8 pi^2 U
      sp(15) + "B_ij    0.789568    1.579137    2.368705    0.078957    0.157914   -0.315827",
      sp(4) + "O2" + sp(9) +
          "beta    0.001000    0.002000    0.003000    0.000000    0.000000    0.000000",
  };
  EXPECT_EQ(lines, expected);
}

TEST(WriteAtomList, EigenAnalysisOfADiagonalTensor) {
  kvx_crystal_metrics::crystal_cell_record cell;
  kvx_crystal_metrics::set_crystal_cell({5, 6, 7}, {90, 90, 90}, cell);
  atom_record a = oxygen();
  a.th_type = "aniso";
  a.u_type = "u_ij";
  // With a diagonal tensor and right angles the eigenvalues are the entries themselves and the
  // eigenvectors are the axes. The R.M.S. values are the square roots 0.1, 0.2 and 0.3.
  a.u = {0.01f, 0.04f, 0.09f, 0, 0, 0};
  const auto lines = report(list_of({a}), 0, &cell);
  // Beta 11 is 2 pi^2 * 0.01 / 25 = 0.007896. Uequiv is the mean of the eigenvalues, 0.14 / 3 =
  // 0.0467, and Bequiv is 8 pi^2 times the unrounded mean, 3.6847.
  const std::vector<std::string> tail = {
      sp(4) + "O1" + sp(9) +
          "u_ij    0.010000    0.040000    0.090000    0.000000    0.000000    0.000000",
      sp(15) + "B_ij    0.789568    3.158273    7.106115    0.000000    0.000000    0.000000",
      // 2 pi^2 U_ii / a_i^2
      sp(15) + "Beta    0.007896    0.021932    0.036256    0.000000    0.000000    0.000000",
      kEigenHead,
      sp(15) + "   0.01000          ---(    1.00000    0.00000    0.00000)       0.10000",
      sp(15) + "   0.04000          ---(    0.00000    1.00000    0.00000)       0.20000",
      sp(15) + "   0.09000          ---(    0.00000    0.00000    1.00000)       0.30000",
      "               Isotropic temperature factor Uequiv(A**2):   0.0467",
      "               Isotropic temperature factor Bequiv(A**2):   3.6847",
      "",
  };
  // With fewer lines than the tail holds, the iterator below would start before the beginning of
  // the vector. The level 0 table in front of the tail is not compared here.
  ASSERT_GE(lines.size(), tail.size());
  const std::vector<std::string> got(lines.end() - static_cast<long>(tail.size()), lines.end());
  EXPECT_EQ(got, tail);
}

TEST(WriteAtomList, NegativeEigenvalue) {
  kvx_crystal_metrics::crystal_cell_record cell;
  kvx_crystal_metrics::set_crystal_cell({5, 6, 7}, {90, 90, 90}, cell);
  atom_record a = oxygen();
  a.th_type = "aniso";
  a.u_type = "b_ij";
  // B = 8 pi^2 (0.01, -0.02, 0.03)
  a.u = {0.7895683f, -1.5791367f, 2.368705f, 0, 0, 0};
  const auto lines = report(list_of({a}), 0, &cell);
  ASSERT_GE(lines.size(), 7u);
  // The last seven lines are the heading, one line per axis, the two isotropic factors and a blank
  // line.
  const std::vector<std::string> tail(lines.end() - 7, lines.end());
  EXPECT_EQ(tail[0], kEigenHead);
  EXPECT_EQ(tail[1], sp(15) + "   0.01000          ---(    1.00000    0.00000    0.00000)       0.10000");
  // A negative eigenvalue has no real square root, so a warning stands where the R.M.S. value
  // would be. The axes keep their order; the values are not sorted.
  EXPECT_EQ(tail[2], sp(15) + "  -0.02000          --- " + "    0.00000    1.00000    0.00000" +
                         "   -> Matrix U non-positive definite!");
  // The negative value still enters the mean: (0.01 - 0.02 + 0.03) / 3 = 0.0067.
  EXPECT_EQ(tail[4], "               Isotropic temperature factor Uequiv(A**2):   0.0067");
  EXPECT_EQ(tail[5], "               Isotropic temperature factor Bequiv(A**2):   0.5264");
}
