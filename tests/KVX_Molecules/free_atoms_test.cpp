// The free-atom block, the free-atom table and the molecular-crystal
// listing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "KVX_Base/units.h"
#include "KVX_Molecules.h"

namespace {

using namespace kvx_molecular_crystals;
using kvx_atom_typedef::atom_record;

// The process id keeps test processes that run at the same time in one directory from sharing a
// file.
std::string temp_name(const char* what) {
  return std::string("free_atoms_") + what + "_" + std::to_string(getpid()) + ".txt";
}

// Reads the block from a file holding `text`.
int32_t read_block(const std::string& text, std::vector<atom_record>& atoms) {
  const std::string path = temp_name("in");
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // unit opens the file.
  std::ofstream(path) << text;
  const int unit = kvx_base::free_unit();
  EXPECT_TRUE(kvx_base::open_read(unit, path));
  // A value that no case expects, so a reader that leaves n unset is noticed.
  int32_t n = -99;
  read_free_atoms(unit, atoms, n);
  kvx_base::close_unit(unit);
  std::remove(path.c_str());
  return n;
}

// Runs write with an open unit and returns what it wrote, line by line. Trailing blanks survive,
// since getline drops just the line end.
template <class F>
std::vector<std::string> written(F write) {
  const std::string path = temp_name("out");
  const int unit = kvx_base::free_unit();
  EXPECT_TRUE(kvx_base::open_write(unit, path));
  write(unit);
  // Closing comes before the file is read back, otherwise buffered output could be missing from
  // the lines.
  kvx_base::close_unit(unit);
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  std::remove(path.c_str());
  return lines;
}

TEST(ReadFreeAtoms, PositionsWithOptionalBisoAndOcc) {
  std::vector<atom_record> atoms;
  // The header is found below a title line, in mixed case, with a leading blank and a word after
  // the count.
  const int32_t n = read_block(
      "title line\n Atoms 3 free\nFe1 Fe 0.1 0.2 0.3\nO1 O 0 0 0.25 0.8 0.5\n"
      "Carbon12345 fe 0.1 0.2\n",
      atoms);
  ASSERT_FALSE(err_molec) << err_molec_mess;
  ASSERT_EQ(n, 3);
  ASSERT_EQ(atoms.size(), 3u);
  EXPECT_EQ(atoms[0].label, "Fe1");
  EXPECT_EQ(atoms[0].x, (kvx_base::vec3<float>{0.1f, 0.2f, 0.3f}));
  // Without the optional numbers an atom gets biso 0 and full occupancy. When both are given, biso
  // comes first, as in "0.8 0.5" for O1.
  EXPECT_EQ(atoms[0].biso, 0.0f);
  EXPECT_EQ(atoms[0].occ, 1.0f);
  EXPECT_EQ(atoms[1].biso, 0.8f);
  EXPECT_EQ(atoms[1].occ, 0.5f);
  // Labels are cut to six characters, while the symbol keeps the case it was typed in.
  EXPECT_EQ(atoms[2].label, "Carbon");
  EXPECT_EQ(atoms[2].chem_symbol, "fe");
  EXPECT_EQ(atoms[2].x, (kvx_base::vec3<float>{0, 0, 0}));  // two numbers only
}

TEST(ReadFreeAtoms, CodeLinesAfterVary) {
  std::vector<atom_record> atoms;
  // VARY in either case makes the next line that is not a comment the code line; text after the
  // word is ignored. The header "2.7" counts as 2 atoms. Codes follow the order x, y, z, biso,
  // occ, and three of them are enough, as for C2.
  const int32_t n = read_block(
      "ATOM 2.7\nC1 C 0.1 0.2 0.3 vary junk\n! codes\n1 0 0 11 21\nC2 C 0.5 0.5 0.5 VARY\n"
      "31 41 51\n",
      atoms);
  ASSERT_FALSE(err_molec) << err_molec_mess;
  ASSERT_EQ(n, 2);
  EXPECT_EQ(atoms[0].x_multipliers, (kvx_base::vec3<float>{1, 0, 0}));
  EXPECT_EQ(atoms[0].biso_multiplier, 11.0f);
  EXPECT_EQ(atoms[0].occ_multiplier, 21.0f);
  EXPECT_EQ(atoms[1].x_multipliers, (kvx_base::vec3<float>{31, 41, 51}));
  EXPECT_EQ(atoms[1].x_codes, (kvx_base::vec3<int32_t>{0, 0, 0}));  // codes untouched
}

TEST(ReadFreeAtoms, Failures) {
  struct Case {
    const char* text;
    const char* message;
    int32_t n;
  };
  // n keeps the announced count once the header is read, even if atoms are missing: 3 announced
  // with one line present still gives 3. The last case has six numbers, one more than x, y, z,
  // biso and occ take.
  const Case cases[] = {
      {"no block here\n", "Atoms Information not found in file! ", 0},
      {"ATOM\n", "Number of Free atoms not found in file! ", 0},
      {"ATOM 2 3\nC1 C 0 0 0\n", "Number of Free atoms not found in file! ", 0},
      {"ATOM 3\nC1 C 0 0 0\n", "Free atoms Information was incomplete ", 3},
      {"ATOM 1\nC1 C 0 0 0 VARY\n1 2\n", "Error reading the refinement codes of free atoms ", 1},
      {"ATOM 1\nC1 C 0 0 0 VARY\n", "Error reading the refinement codes of free atoms ", 1},
      {"ATOM 1\nC1 C 0 0 0 1 1 1\n", "Too many numbers in a free atom line ", 1},
  };
  for (const Case& c : cases) {
    std::vector<atom_record> atoms;
    EXPECT_EQ(read_block(c.text, atoms), c.n) << c.text;
    EXPECT_TRUE(err_molec) << c.text;
    EXPECT_EQ(err_molec_mess, c.message) << c.text;
  }
  // No atoms announced: no error.
  std::vector<atom_record> atoms;
  EXPECT_EQ(read_block("ATOM 0\n", atoms), 0);
  // The last failing case left the flag set, so this also shows that a new read clears it.
  EXPECT_FALSE(err_molec);
}

TEST(ReadFreeAtoms, AHugeCountInAShortFileAllocatesNothingLarge) {
  std::vector<atom_record> atoms;
  EXPECT_EQ(read_block("ATOM 2000000000\nC1 C 0 0 0\n", atoms), 2000000000);
  EXPECT_EQ(err_molec_mess, "Free atoms Information was incomplete ");
  // The vector follows the lines really read, while n reports the announced count. Code that loops
  // over the atoms after a failed read must therefore not use n as the bound.
  EXPECT_EQ(atoms.size(), 1u);
}

TEST(WriteFreeAtoms, FixedColumnsOverwrite) {
  std::vector<atom_record> atoms(1);
  atoms[0].label = "ABCDEFGHIJKLMNOPQRST";
  atoms[0].chem_symbol = "Fe";
  atoms[0].x = {0.125f, -1.5f, 10.0f};
  atoms[0].occ = 0.5f;
  atoms[0].biso = 1.25f;
  const std::vector<std::string> lines = written([&](int u) { write_free_atoms(atoms, 1, u); });
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], " ");
  EXPECT_EQ(lines[1], " => Number of Free Atoms:    1");
  EXPECT_EQ(lines[3], "     Atom      Chem        x/a        y/b        z/c       Occ     Biso");
  EXPECT_EQ(lines[4], "    " + std::string(68, '='));
  // The label starts in column 5 and the symbol is written over it in columns 16 and 17, so "Fe"
  // replaces L and M. Q to T do not appear, as the x/a field begins in column 21. Occupancy is
  // printed before biso, the reverse of the input order.
  EXPECT_EQ(lines[5], "    ABCDEFGHIJKFeNOP     0.1250    -1.5000    10.0000     0.5000     1.2500");
}

TEST(WriteMolecularCrystal, NoFreeAtomBlockWithoutFreeAtoms) {
  molecular_crystal_record c;
  init_mol_crys(c);
  const std::vector<std::string> lines = written([&](int u) { write_molecular_crystal(c, u); });
  // Stops the test on a short listing, before the fixed indexes and begin() + 5 below run past the
  // end.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "      Molecular Crystal Information  ");
  EXPECT_EQ(lines[3], "      ----------------------------- ");
  EXPECT_EQ(lines[4], " ");
  EXPECT_NE(std::find(lines.begin() + 5, lines.end(), "        Metric information:"), lines.end());
  // Searches inside each line, because the count follows the text and a whole-line comparison
  // would miss it.
  for (const std::string& l : lines) EXPECT_EQ(l.find("Number of Free Atoms"), std::string::npos);
}

}  // namespace
