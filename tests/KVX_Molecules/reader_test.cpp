// MOLE and MOLEX blocks: every failure message, the fields a block sets, the
// position after a block, and the file-only behaviour.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "KVX_Base/texts.h"
#include "KVX_Base/units.h"
#include "KVX_Molecules.h"

namespace {

using namespace kvx_molecular_crystals;
using lines_t = std::vector<std::string>;
using v3 = kvx_base::vec3<float>;
using i3 = kvx_base::vec3<int32_t>;

struct var_result {
  molecule_record mol;
  int32_t current = 0;
};

var_result read_var(const lines_t& lines, int32_t start = 1, int32_t last = -1) {
  var_result r;
  r.current = start;
  read_molecule_in_var(lines, r.current, last < 0 ? static_cast<int32_t>(lines.size()) : last,
                       r.mol);
  return r;
}

const std::string mess_place = "Error reading the position and angles of the molecule: benz";
const std::string mess_end = "Error reading Molecule information! ";
const std::string mess_codes = "Error reading the refinement codes of atoms in the molecule: benz";

// A MOLEX header and placement with the given thermal word.
lines_t molex(const std::string& thermal) {
  return {"MOLEX 1 benz F", "0.1 0.2 0.3 10 20 30 E " + thermal, "1 2 3 4 5 6"};
}
lines_t operator+(lines_t a, const lines_t& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ReadMoleculeInVar, EveryMalformedBlockIsRefusedWithItsMessage) {
  const std::string long_name(100, 'n');
  struct row {
    const char* what;
    lines_t lines;
    std::string message;
  };
  const row rows[] = {
      {"no header", {"TITLE x", "", "ATOM C1 C 0 0 0"}, "Not found Molecule"},
      {"five header words", {"MOLE 1 benz C extra", "C1 C"},
       "Instruction: MOLE[X] N_Atoms Molecule_Name Coordinates_Type, not found! "},
      {"three header words", {"MOLE 1 benz", "C1 C"},
       "Instruction: MOLE[X] N_Atoms Molecule_Name Coordinates_Type, not found! "},
      {"count 0", {"MOLE 0 benz C  ! none"},
       "Error reading the number of atoms in a molecule: MOLE 0 benz C"},
      {"count 3.5", {"  MOLE 3.5 benz C"},
       "Error reading the number of atoms in a molecule: MOLE 3.5 benz C"},
      {"count not a number", {"MOLE x benz C"},
       "Error reading the number of atoms in a molecule: MOLE x benz C"},
      {"count with a comma", {"MOLE 6, benz C"},
       "Error reading the number of atoms in a molecule: MOLE 6, benz C"},
      {"count with an exponent", {"MOLE 1e2 benz C"},
       "Error reading the number of atoms in a molecule: MOLE 1e2 benz C"},
      {"count beyond int32", {"MOLE 4294967297 benz C"},
       "Error reading the number of atoms in a molecule: MOLE 4294967297 benz C"},
      {"count message is cut at 150",
       {"MOLE x \"" + long_name + "\" C"},
       ("Error reading the number of atoms in a molecule: MOLE x \"" + long_name + "\" C").substr(0, 150)},
      {"kind xyz", {"MOLE 1 benz xyz", "C1 C"}, "Coordinates Type for Molecule Unknown! "},
      {"placement of seven words", {"MOLEX 1 benz F", "0.1 0.2 0.3 10 20 30 E"}, mess_place},
      {"blank placement line", {"MOLEX 1 benz F", "   "}, mess_place},
      {"centre word not a number", {"MOLEX 1 benz F", "0.1 a 0.3 10 20 30 E N"}, mess_place},
      {"angle word not a number", {"MOLEX 1 benz F", "0.1 0.2 0.3 10 20 3/4 E N"}, mess_place},
      {"five placement codes", {"MOLEX 1 benz F", "0.1 0.2 0.3 10 20 30 E N", "1 2 3 4 5"},
       mess_place},
      {"eleven placement codes",
       {"MOLEX 1 benz F", "0.1 0.2 0.3 10 20 30 E N", "1 2 3 4 5 6 7 8 9 10 11"}, mess_place},
      {"lines end before the placement", {"MOLEX 1 benz F", "! only a comment"}, mess_end},
      {"lines end before the codes", {"MOLEX 1 benz F", "0.1 0.2 0.3 10 20 30 E N"}, mess_end},
      {"T line", molex("T") + lines_t{"1 2 3 4 5"},
       "Error reading the tensor T of the molecule: benz"},
      {"T codes", molex("T") + lines_t{"1 2 3 4 5 6", "1 2 3 4 5 6 7"},
       "Error reading the codes of tensor T of the molecule: benz"},
      {"L line", molex("TL") + lines_t{"1 2 3 4 5 6", "0 0 0 0 0 0", "1 2 3 4 5 x"},
       "Error reading the tensor L of the molecule: benz"},
      {"L codes", molex("NL") + lines_t{"1 2 3 4 5 6", ""},
       "Error reading the codes of the tensor L of the molecule: benz"},
      {"S line", molex("NNS") + lines_t{"1 2 3 4 5 6 7 8"},
       "Error reading the tensor S of the molecule: benz"},
      {"S codes", molex("NNS") + lines_t{"1 2 3 4 5 6 7 8 9", "1 2 3 4 5 6 7 8 9 10"},
       "Error reading the code of tensor S of the molecule: benz"},
      {"lines end before a tensor", molex("T"), mess_end},
      {"lines end before an atom",
       {"MOLE 3 benz C", "C1 C 0 0 0", "! C2 is missing", "! and C3"}, mess_end},
      // Each atom takes a line: a larger count is refused before anything is
      // sized for it.
      {"count beyond the lines left", {"MOLE 3 benz C", "C1 C 0 0 0", "C2 C 0 0 0"},
       "Number of atoms larger than the lines left to read them: 3"},
      {"count near 10^8", {"MOLE 100000000 x C"},
       "Number of atoms larger than the lines left to read them: 100000000"},
      {"VARY alone", {"MOLE 1 benz C", "C1 C vary"}, "Error reading Molecule information (II)! "},
      {"nine numbers", {"MOLE 1 benz C", "C1 C 1 2 3 0 0 0 0.5 1 9"},
       "Error reading the atoms in the molecule: benz"},
      {"eleven numbers", {"MOLE 1 benz C", "C1 C 1 2 3 0 0 0 0.5 1 9 10 11"},
       "Error reading the atoms in the molecule: benz"},
      {"Z torsion reference not below the atom",
       {"MOLE 4 benz Z", "C1 C", "C2 C 1.5", "C3 C 1.5 109.5 0 2 1",
        "C4 C   1.5 109.5 120 3 2 4   VARY  ! wrong"},
       "The Z-matrix connectivity is wrong: 1.5 109.5 120 3 2 4"},
      {"Z atom 3 without N2", {"MOLE 3 benz Z", "C1 C", "C2 C 1.5", "C3 C 1.5 109.5 0 2"},
       "The Z-matrix connectivity is wrong: 1.5 109.5 0 2"},
      {"Z atom 4 without N3",
       {"MOLE 4 benz Z", "C1 C", "C2 C 1.5", "C3 C 1.5 109.5 0 2 1", "C4 C 1.5 109.5 0 3 2"},
       "The Z-matrix connectivity is wrong: 1.5 109.5 0 3 2"},
      {"Z atom 2 referring to itself", {"MOLE 2 benz Z", "C1 C", "C2 C 1.5 0 0 2"},
       "The Z-matrix connectivity is wrong: 1.5 0 0 2"},
      {"four codes", {"MOLE 1 benz C", "C1 C 1 2 3 VARY", "! skipped", "1 0 0 1"}, mess_codes},
      {"code line missing", {"MOLE 1 benz C", "C1 C 1 2 3 VARY"}, mess_codes},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    err_molec = false;
    const var_result res = read_var(r.lines);
    EXPECT_TRUE(err_molec);
    EXPECT_EQ(err_molec_mess, r.message);
  }
}

TEST(ReadMoleculeInVar, MolexBlockSetsEveryField) {
  const lines_t lines = {
      "some title",
      "",
      "Molex 3 \"my  mol\" fractional  ! extended block",
      "! placement follows",
      "0.25 0.5 -0.75   30 0 40   polar tls",
      "1 0 0 0 11 0",
      "0.1 0.2 0.3 0.01 0.02 0.03",
      "0 0 0 0 0 1",
      "1 2 3 4 5 6 ! L",
      "6 5 4 3 2 1",
      "1 2 3 4 5 6 7 8 9",
      "9 8 7 6 5 4 3 2 1",
      "AVeryLongAtomLabelOver20 Carbon 0.1 0.2 0.3 0 0 0 2.5 0.5 Varying",
      "! a comment line between an atom and its codes",
      "1 0 21 0.5 -1",
      "O1 O 0.4 0.5 0.6 VARY",
      "2 3 4",
      "H1 H",
      "FRAME 1 2 3",
  };
  err_molec = true;
  err_molec_mess = "old";
  var_result r = read_var(lines);
  const molecule_record& m = r.mol;
  ASSERT_FALSE(err_molec) << err_molec_mess;
  EXPECT_TRUE(kvx_base::same_text(err_molec_mess, ""));
  EXPECT_EQ(r.current, 18);  // the last atom line
  EXPECT_EQ(m.name, "my  mol");
  EXPECT_EQ(m.atom_count, 3);
  EXPECT_EQ(m.coordinate_kind, "F");
  EXPECT_TRUE(m.in_crystal);
  EXPECT_TRUE(m.has_euler_matrix);
  // Atom 3 names no reference atoms.
  EXPECT_FALSE(m.has_connectivity);
  EXPECT_EQ(m.rotation_kind, "P");
  EXPECT_EQ(m.thermal_kinds, "TLS");
  EXPECT_EQ(m.centre, (v3{0.25f, 0.5f, -0.75f}));
  EXPECT_EQ(m.orientation, (v3{30.0f, 0.0f, 40.0f}));
  EXPECT_EQ(m.centre_multipliers, (v3{1.0f, 0.0f, 0.0f}));
  EXPECT_EQ(m.orientation_multipliers, (v3{0.0f, 11.0f, 0.0f}));
  // Polar angles (30, 0, 40): a turn of 70 degrees about z.
  const double c70 = std::cos(70.0 * M_PI / 180.0), s70 = std::sin(70.0 * M_PI / 180.0);
  const double e[3][3] = {{c70, -s70, 0.0}, {s70, c70, 0.0}, {0.0, 0.0, 1.0}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(m.euler_matrix[i][j], e[i][j], 2e-7);
  EXPECT_EQ(m.tls_t, (std::array<float, 6>{0.1f, 0.2f, 0.3f, 0.01f, 0.02f, 0.03f}));
  EXPECT_EQ(m.tls_t_multipliers, (std::array<float, 6>{0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(m.tls_l, (std::array<float, 6>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(m.tls_l_multipliers, (std::array<float, 6>{6, 5, 4, 3, 2, 1}));
  // S is given row by row.
  EXPECT_EQ(m.tls_s[0][1], 2.0f);
  EXPECT_EQ(m.tls_s[1][0], 4.0f);
  EXPECT_EQ(m.tls_s[2][1], 8.0f);
  EXPECT_EQ(m.tls_s_multipliers[0][2], 7.0f);
  EXPECT_EQ(m.tls_s_multipliers[2][0], 3.0f);

  EXPECT_EQ(m.atom_label[0], "AVeryLongAtomLabelOv");
  EXPECT_EQ(m.atom_symbol[0], "Carb");
  EXPECT_EQ(m.coords[0], (v3{0.1f, 0.2f, 0.3f}));
  EXPECT_EQ(m.biso[0], 2.5f);
  EXPECT_EQ(m.occupancy[0], 0.5f);
  EXPECT_EQ(m.coord_multipliers[0], (v3{1.0f, 0.0f, 21.0f}));
  EXPECT_EQ(m.biso_multiplier[0], 0.5f);
  EXPECT_EQ(m.occupancy_multiplier[0], -1.0f);
  EXPECT_EQ(m.coord_multipliers[1], (v3{2.0f, 3.0f, 4.0f}));
  EXPECT_EQ(m.biso_multiplier[1], 0.0f);
  EXPECT_EQ(m.biso[1], 0.5f);
  EXPECT_EQ(m.occupancy[1], 1.0f);
  EXPECT_EQ(m.atom_label[2], "H1");
  EXPECT_EQ(m.coords[2], (v3{0.0f, 0.0f, 0.0f}));
  // Parameter numbers are never set by the reader.
  EXPECT_EQ(m.centre_codes, (i3{0, 0, 0}));
  EXPECT_EQ(m.coord_codes[0], (i3{0, 0, 0}));
}

TEST(ReadMoleculeInVar, AtomLineNumbersFillTheFieldsByCount) {
  struct row {
    const char* numbers;
    v3 coords;
    i3 refs;
    float biso, occ;
  };
  const row rows[] = {
      {"", {0, 0, 0}, {0, 0, 0}, 0.5f, 1.0f},
      {"1.5", {1.5f, 0, 0}, {0, 0, 0}, 0.5f, 1.0f},
      {"1.5 2", {1.5f, 2, 0}, {0, 0, 0}, 0.5f, 1.0f},
      {"1.5 2 -3", {1.5f, 2, -3}, {0, 0, 0}, 0.5f, 1.0f},
      {"1.5 2 -3 4.9", {1.5f, 2, -3}, {4, 0, 0}, 0.5f, 1.0f},
      {"1.5 2 -3 4.9 -2.7", {1.5f, 2, -3}, {4, -2, 0}, 0.5f, 1.0f},
      {"1.5 2 -3 4 5 6", {1.5f, 2, -3}, {4, 5, 6}, 0.5f, 1.0f},
      {"1.5 2 -3 4 5 6 3.25", {1.5f, 2, -3}, {4, 5, 6}, 3.25f, 1.0f},
      {"1.5 2 -3 4 5 6 3.25 0.75", {1.5f, 2, -3}, {4, 5, 6}, 3.25f, 0.75f},
      // A word that is not a number ends the numbers.
      {"1.5 2 -3 abc 5", {1.5f, 2, -3}, {0, 0, 0}, 0.5f, 1.0f},
      {"1.5 2 -3, 5", {1.5f, 2, 0}, {0, 0, 0}, 0.5f, 1.0f},
      {"1.5 +2 -3", {1.5f, 0, 0}, {0, 0, 0}, 0.5f, 1.0f},
      // A VARY that is not the last word is no closing word.
      {"1.5 2 VARY 3", {1.5f, 2, 0}, {0, 0, 0}, 0.5f, 1.0f},
      {"1.5E1 -2.5e-1 3", {15.0f, -0.25f, 3}, {0, 0, 0}, 0.5f, 1.0f},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.numbers);
    const var_result res = read_var({"MOLE 1 benz C", std::string("C1 C ") + r.numbers});
    ASSERT_FALSE(err_molec) << err_molec_mess;
    const molecule_record& m = res.mol;
    EXPECT_NEAR(m.coords[0][0], r.coords[0], 1e-6);
    EXPECT_NEAR(m.coords[0][1], r.coords[1], 1e-6);
    EXPECT_NEAR(m.coords[0][2], r.coords[2], 1e-6);
    EXPECT_EQ(m.connectivity[0], r.refs);
    EXPECT_EQ(m.biso[0], r.biso);
    EXPECT_EQ(m.occupancy[0], r.occ);
    EXPECT_EQ(m.coord_multipliers[0], (v3{0, 0, 0}));
  }
}

TEST(ReadMoleculeInVar, HeaderKindsAndPlacementWords) {
  struct row {
    const char* header;
    const char* placement;  // null for MOLE
    const char* kind;
    const char* rotation;
    const char* thermal;
    int tensor_lines;
  };
  const row rows[] = {
      {"MOLECULE 1 water Cartesian", nullptr, "C", " ", "   ", 0},
      {"mole 1 water spherical", nullptr, "S", " ", "   ", 0},
      {"MoLe 1 water zmat", nullptr, "Z", " ", "   ", 0},
      {"Molex 1 water frac", "0 0 0 0 0 0 euler N", "F", "E", "N  ", 0},
      {"MOLEX 1 water c", "0 0 0 0 0 0 polar TLS", "C", "P", "TLS", 6},
      {"MOLEX 1 water c", "0 0 0 0 0 0 x tl", "C", "P", "TL ", 4},
      {"MOLEX 1 water c", "0 0 0 0 0 0 e T", "C", "E", "T  ", 2},
      {"MOLEX 1 water c", "0 0 0 0 0 0 E LS", "C", "E", "LS ", 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.header);
    lines_t lines = {r.header};
    if (r.placement) {
      lines.push_back(r.placement);
      lines.push_back("0 0 0 0 0 0");
      // Tensor lines of six numbers (T, L) or nine (S).
      const std::string t = r.thermal;
      if (t[0] == 'T') lines.insert(lines.end(), {"1 1 1 0 0 0", "0 0 0 0 0 0"});
      if (t[1] == 'L') lines.insert(lines.end(), {"2 2 2 0 0 0", "0 0 0 0 0 0"});
      if (t[2] == 'S') lines.insert(lines.end(), {"3 0 0 0 3 0 0 0 3", "0 0 0 0 0 0 0 0 0"});
    }
    lines.push_back("O1 O 1 2 3");
    const var_result res = read_var(lines);
    ASSERT_FALSE(err_molec) << err_molec_mess;
    const molecule_record& m = res.mol;
    EXPECT_EQ(m.coordinate_kind, r.kind);
    EXPECT_EQ(m.rotation_kind, r.rotation);
    EXPECT_EQ(m.thermal_kinds, r.thermal);
    EXPECT_EQ(m.in_crystal, r.placement != nullptr);
    EXPECT_EQ(m.has_euler_matrix, r.placement != nullptr);
    EXPECT_EQ(m.coords[0], (v3{1, 2, 3}));
    EXPECT_EQ(res.current, static_cast<int32_t>(lines.size()));
    EXPECT_EQ(m.tls_t[0], r.thermal[0] == 'T' ? 1.0f : 0.0f);
    EXPECT_EQ(m.tls_l[0], r.thermal[1] == 'L' ? 2.0f : 0.0f);
    EXPECT_EQ(m.tls_s[2][2], r.thermal[2] == 'S' ? 3.0f : 0.0f);
  }
}

TEST(ReadMoleculeInVar, ConnectivityRules) {
  // Z-matrix: atom 2 without references gets N1 = 1; torsions stay as read.
  var_result z = read_var({"MOLE 4 chain Z", "C1 C", "C2 C 1.54", "C3 C 1.54 109.5 0 2 1",
                           "C4 C 1.54 109.5 190 3 2 1"});
  ASSERT_FALSE(err_molec) << err_molec_mess;
  EXPECT_TRUE(z.mol.has_connectivity);
  EXPECT_EQ(z.mol.connectivity[0], (i3{0, 0, 0}));
  EXPECT_EQ(z.mol.connectivity[1], (i3{1, 0, 0}));
  EXPECT_EQ(z.mol.connectivity[2], (i3{2, 1, 0}));
  EXPECT_EQ(z.mol.connectivity[3], (i3{3, 2, 1}));
  EXPECT_EQ(z.mol.coords[3][2], 190.0f);

  // Other kinds: broken references only clear the flag.
  struct row {
    lines_t lines;
    bool has_connectivity;
  };
  const row rows[] = {
      {{"MOLE 1 m C", "A1 C 1 2 3"}, true},
      {{"MOLE 2 m C", "A1 C 1 2 3", "A2 C 1 2 3"}, true},
      {{"MOLE 3 m C", "A1 C 1 2 3", "A2 C 1 2 3", "A3 C 1 2 3"}, false},
      {{"MOLE 3 m F", "A1 C 1 2 3", "A2 C 1 2 3 1", "A3 C 1 2 3 2 1"}, true},
      {{"MOLE 2 m S", "A1 C 1 2 3", "A2 C 1 2 3 2"}, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.lines[0]);
    const var_result res = read_var(r.lines);
    ASSERT_FALSE(err_molec) << err_molec_mess;
    EXPECT_EQ(res.mol.has_connectivity, r.has_connectivity);
  }
  // No adjustment of atom 2 outside the Z kind.
  const var_result c = read_var({"MOLE 2 m C", "A1 C 1 2 3", "A2 C 1 2 3"});
  EXPECT_EQ(c.mol.connectivity[1], (i3{0, 0, 0}));
}

TEST(ReadMoleculeInVar, LinesAndWords) {
  // A blank atom line is an atom; fewer atom lines than N take what follows.
  var_result r = read_var({"MOLE 3 m C", "A1 C 1 2 3", "", "FRAME 1 2 3", "MOLE 1 n C"});
  ASSERT_FALSE(err_molec) << err_molec_mess;
  EXPECT_EQ(r.current, 4);
  EXPECT_EQ(r.mol.atom_label[1], "");
  EXPECT_EQ(r.mol.atom_symbol[1], "");
  EXPECT_EQ(r.mol.biso[1], 0.5f);
  EXPECT_EQ(r.mol.occupancy[1], 1.0f);
  EXPECT_EQ(r.mol.atom_label[2], "FRAME");
  EXPECT_EQ(r.mol.coords[2], (v3{2, 3, 0}));

  // The closing word is the real last word of the line, even past ten
  // words after label and symbol.
  r = read_var({"MOLE 1 m C", "A1 C 1 2 3 0 0 0 0.5 1 x y z VARY", "1 1 1"});
  ASSERT_FALSE(err_molec) << err_molec_mess;
  EXPECT_EQ(r.current, 3);
  EXPECT_EQ(r.mol.coord_multipliers[0], (v3{1, 1, 1}));

  // A tab is no separator; a line is cut at 150 characters after it has
  // been left-adjusted.
  r = read_var({"MOLE 2 m C", "A1\tC 1 2 3", std::string(20, ' ') + "A2 C 1 2 3" +
                                                std::string(139, ' ') + "4 5 6"});
  ASSERT_FALSE(err_molec) << err_molec_mess;
  EXPECT_EQ(r.mol.atom_label[0], "A1\tC");
  EXPECT_EQ(r.mol.atom_symbol[0], "1");
  EXPECT_EQ(r.mol.coords[0], (v3{2, 3, 0}));
  EXPECT_EQ(r.mol.coords[1], (v3{1, 2, 3}));
  EXPECT_EQ(r.mol.connectivity[1], (i3{4, 0, 0}));
}

TEST(ReadMoleculeInVar, PositionInTheArray) {
  const lines_t lines = {"MOLE 1 a C", "A1 C", "x", "MOLE 2 b C", "B1 C", "! skip", "B2 C", "end"};
  // Reading on from the line after a block finds the next one.
  var_result r = read_var(lines, 1);
  ASSERT_FALSE(err_molec);
  EXPECT_EQ(r.current, 2);
  r = read_var(lines, 3);
  ASSERT_FALSE(err_molec);
  EXPECT_EQ(r.mol.name, "b");
  EXPECT_EQ(r.current, 7);
  // No further header: the position ends one past the last line.
  r = read_var(lines, 8);
  EXPECT_TRUE(err_molec);
  EXPECT_EQ(err_molec_mess, "Not found Molecule");
  EXPECT_EQ(r.current, 9);
  // A last line before the block's end: the lines end inside the block.
  r = read_var(lines, 4, 6);
  EXPECT_EQ(err_molec_mess, mess_end);
  EXPECT_EQ(r.current, 7);
  // A last line beyond the array: nothing outside the array is read.
  r = read_var(lines, 8, 50);
  EXPECT_EQ(err_molec_mess, "Not found Molecule");
  EXPECT_EQ(r.current, 9);
  r = read_var(lines, 4, 50);
  EXPECT_FALSE(err_molec);
  EXPECT_EQ(r.current, 7);
  // A start outside 1 .. last_line fails at once and is left as it came.
  for (int32_t start : {9, 0, -5}) {
    r = read_var(lines, start, 8);
    EXPECT_TRUE(err_molec);
    EXPECT_EQ(err_molec_mess, "Not found Molecule");
    EXPECT_EQ(r.current, start);
    EXPECT_EQ(r.mol.atom_count, 0);
  }
}

TEST(ReadMoleculeInVar, FailedReadKeepsWhatWasReadBefore) {
  molecule_record m;
  init_molecule(m, 5);
  m.name = "old";
  int32_t cur = 1;
  const lines_t lines = {"MOLE 3 new C", "A1 C 1 2 3", "A2 C 1 2 3 VARY", "1 2"};
  read_molecule_in_var(lines, cur, 4, m);
  EXPECT_EQ(err_molec_mess, "Error reading the refinement codes of atoms in the molecule: new");
  EXPECT_EQ(m.atom_count, 3);
  EXPECT_EQ(m.name, "new");
  EXPECT_EQ(m.coords[0], (v3{1, 2, 3}));
  const lines_t none = {"nothing"};
  cur = 1;
  read_molecule_in_var(none, cur, 1, m);
  EXPECT_EQ(m.atom_count, 0);
  EXPECT_TRUE(m.coords.empty());
  EXPECT_TRUE(kvx_base::same_text(m.name, ""));
}

// ---- from a file ---------------------------------------------------------

std::string data(const char* name) { return std::string(KVX_TEST_DATA) + "/molecules/" + name; }

TEST(ReadMoleculeInFile, BlocksFollowEachOtherAndTorsionsAreReduced) {
  const int unit = kvx_base::free_unit();
  ASSERT_TRUE(kvx_base::open_read(unit, data("two_blocks.kvxf")));
  molecule_record m;
  read_molecule_in_file(unit, m);
  ASSERT_FALSE(err_molec) << err_molec_mess;
  EXPECT_EQ(m.name, "chain");
  ASSERT_EQ(m.atom_count, 5);
  EXPECT_EQ(m.connectivity[1], (i3{1, 0, 0}));
  EXPECT_EQ(m.coords[2][2], -120.0f);  // 600 - 2 x 360
  EXPECT_EQ(m.coords[3][2], -170.0f);  // 190
  EXPECT_EQ(m.coords[4][2], 160.0f);   // -200
  EXPECT_EQ(m.coord_multipliers[4], (v3{0, 0, 11}));

  // The unit stands right after the block.
  std::string line;
  ASSERT_EQ(kvx_base::read_line(unit, line), kvx_base::read_status::ok);
  EXPECT_EQ(line, "FRAME 1 2 3");

  read_molecule_in_file(unit, m);
  ASSERT_FALSE(err_molec) << err_molec_mess;
  EXPECT_EQ(m.name, "pair");
  EXPECT_EQ(m.coords[0][2], 180.0f);  // -180 + 360
  EXPECT_EQ(m.coords[1][2], 180.0f);
  ASSERT_EQ(kvx_base::read_line(unit, line), kvx_base::read_status::ok);
  EXPECT_EQ(line, "END");

  ASSERT_TRUE(kvx_base::backspace_unit(unit));
  read_molecule_in_file(unit, m);
  EXPECT_TRUE(err_molec);
  EXPECT_EQ(err_molec_mess, "Molecule not found in file! ");
  EXPECT_EQ(m.atom_count, 0);
  kvx_base::close_unit(unit);
}

TEST(ReadMoleculeInFile, RecordsAreReadWhole) {
  // An indented atom line of 167 characters: its numbers beyond column 150
  // are read.
  const std::string path = std::string(KVX_BINARY_DIR) + "/molecules_reader_test_" + std::to_string(::getpid()) + ".kvxf";
  int unit = kvx_base::free_unit();
  ASSERT_TRUE(kvx_base::open_write(unit, path));
  kvx_base::write_line(unit, "MOLE 1 m C");
  kvx_base::write_line(unit, std::string(20, ' ') + "A2 C 1 2 3 0 0 0" + std::string(139, ' ') + "2.5 0.125");
  kvx_base::close_unit(unit);
  unit = kvx_base::free_unit();
  ASSERT_TRUE(kvx_base::open_read(unit, path));
  molecule_record m;
  read_molecule_in_file(unit, m);
  kvx_base::close_unit(unit);
  std::remove(path.c_str());
  ASSERT_FALSE(err_molec) << err_molec_mess;
  EXPECT_EQ(m.coords[0], (v3{1, 2, 3}));
  EXPECT_EQ(m.biso[0], 2.5f);
  EXPECT_EQ(m.occupancy[0], 0.125f);
}

// From a file every torsion is brought into (-180, 180] by whole turns.
TEST(ReadMoleculeInFile, TorsionsLieInOneTurn) {
  const std::vector<std::pair<float, float>> turns = {
      {720, 0}, {-720, 0}, {1000, -80}, {540, 180}, {-180, 180}, {180, 180},
      {270, -90}, {-200, 160}, {-179.5f, -179.5f}, {104.5f, 104.5f}, {1080.5f, 0.5f}};
  std::string text = "MOLE " + std::to_string(turns.size() + 3) + " t Z\nA1 C\nA2 C 1.5\nA3 C 1.5 109.5 0 2 1\n";
  for (size_t k = 0; k < turns.size(); ++k) {
    std::ostringstream line;
    line << "B" << k << " C 1.5 109.5 " << turns[k].first << " 3 2 1\n";
    text += line.str();
  }
  const std::string path = std::string(KVX_BINARY_DIR) + "/molecules_turns_test_" + std::to_string(::getpid()) + ".kvxf";
  std::ofstream(path, std::ios::binary) << text;
  const int unit = kvx_base::free_unit();
  ASSERT_TRUE(kvx_base::open_read(unit, path));
  molecule_record m;
  read_molecule_in_file(unit, m);
  kvx_base::close_unit(unit);
  std::remove(path.c_str());
  ASSERT_FALSE(err_molec) << err_molec_mess;
  for (size_t k = 0; k < turns.size(); ++k) {
    SCOPED_TRACE(turns[k].first);
    const float t = m.coords[k + 3][2];
    EXPECT_EQ(t, turns[k].second);
    EXPECT_FALSE(std::signbit(t) && t == 0.0f);  // no negative zero
  }
}

// Found by fuzzing: a header count sized the molecule before any atom was
// read (a 16-byte file took a gigabyte). Each atom takes a line, so a count
// the rest of the file cannot hold is refused, and the unit stays after the
// header.
TEST(ReadMoleculeInFile, AtomCountBeyondTheFileIsRefused) {
  struct row {
    const char* file;
    const char* message;
    const char* next_line;  // nullptr: the file has ended
  };
  const row rows[] = {
      {"mole_count_5000000.kvxf", "Number of atoms larger than the lines left to read them: 5000000",
       nullptr},
      {"mole_count_one_short.kvxf", "Number of atoms larger than the lines left to read them: 3",
       "C1 C 0 0 0"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.file);
    const int unit = kvx_base::free_unit();
    ASSERT_TRUE(kvx_base::open_read(unit, std::string(KVX_TEST_DATA) + "/fuzz/" + r.file));
    molecule_record m;
    read_molecule_in_file(unit, m);
    EXPECT_TRUE(err_molec);
    EXPECT_EQ(err_molec_mess, r.message);
    EXPECT_TRUE(m.coords.empty());
    std::string line;
    const kvx_base::read_status st = kvx_base::read_line(unit, line);
    if (r.next_line == nullptr) {
      EXPECT_EQ(st, kvx_base::read_status::end);
    } else {
      EXPECT_EQ(line, r.next_line);
    }
    kvx_base::close_unit(unit);
  }

  // Lines past the last one given do not count in an array.
  int32_t cur = 1;
  molecule_record m;
  read_molecule_in_var(lines_t{"MOLE 2 x C", "C1 C", "C2 C"}, cur, 2, m);
  EXPECT_EQ(err_molec_mess, "Number of atoms larger than the lines left to read them: 2");
}

TEST(ReadMoleculeInFile, FileOnlyMessages) {
  const int unit = kvx_base::free_unit();
  ASSERT_TRUE(kvx_base::open_read(unit, data("bad_header.kvxf")));
  molecule_record m;
  read_molecule_in_file(unit, m);
  EXPECT_TRUE(err_molec);
  EXPECT_EQ(err_molec_mess,
            "Instruction: MOLE[X] N_Atoms Molecule_Name Coordinates_Type, not found in file! ");
  kvx_base::close_unit(unit);

  // A unit with nothing open on it has no lines.
  read_molecule_in_file(unit, m);
  EXPECT_EQ(err_molec_mess, "Molecule not found in file! ");
}

// From a file every word where a number belongs must be one, a tab is a
// blank, and the atom of a Cartesian, fractional or spherical molecule
// gives three coordinates or none. After a refusal the unit stands after
// the line refused.
TEST(ReadMoleculeInFile, StrictAtomLines) {
  struct row {
    const char* lines;
    const char* message;  // "" : read
    const char* next_line;
  };
  const row rows[] = {
      {"MOLE 2 m C\nA1 C 0 0 0\nA2 C 0.6985O 1 0\nnext\n",
       "\"0.6985O\" cannot be read as a number (atom A2 of molecule m)", "next"},
      {"MOLE 1 m C\nA1 C 1 2 3 4 5 6 0.5 1 extra\nnext\n",
       "\"extra\" is one word more than the line takes (atom A1 of molecule m)", "next"},
      {"MOLE 1 m C\nA1 C 1 2 3 0 0 0 0.5 1 9\nnext\n",
       "\"9\" is one word more than the line takes (atom A1 of molecule m)", "next"},
      {"MOLE 1 m C\nA1 C 1 2 3 VARY\n1 1 1 1 1 1\nnext\n",
       "\"1\" is one word more than the line takes (codes of atom A1 of molecule m)", "next"},
      {"MOLE x m C\nnext\n",
       "Error reading the number of atoms in a molecule: \"x\" is not a whole number from 1 up (MOLE x m C)",
       "next"},
      {"MOLE 1,5 m C\nnext\n",
       "Error reading the number of atoms in a molecule: \"1,5\" is not a whole number from 1 up (MOLE 1,5 m C)",
       "next"},
      {"MOLEX 1 m C\n0.25 0.25 0.25 0 0 0 P N x\nnext\n",
       "\"x\" is one word more than the line takes (the placement of molecule m)", "next"},
      {"MOLEX 1 m C\n0.25 0,25 0.25 0 0 0 P N\nnext\n",
       "\"0,25\" cannot be read as a number (the placement of molecule m)", "next"},
      {"MOLEX 1 m C\n0.25 0.25 0.25 0 0 0 P\nnext\n",
       "the placement line holds 7 of its 8 words: xc yc zc angle1 angle2 angle3 rotation thermal "
       "(the placement of molecule m)", "next"},
      {"MOLEX 1 m C\n0.25 0.25 0.25 0 0 0 P N\n0 0 0 0 0 0 0\nnext\n",
       "\"0\" is one word more than the line takes (molecule m)", "next"},
      {"MOLEX 1 m C\n0.25 0.25 0.25 0 0 0 P T\n0 0 0 0 0 0\n0.01 0.01 0.01 0 0 0,5\nnext\n",
       "\"0,5\" cannot be read as a number (molecule m)", "next"},
      {"MOLE 1 m C\nA1 C 1 2 VARY 3\nnext\n", "\"VARY\" cannot be read as a number (atom A1 of molecule m)",
       "next"},
      {"MOLE 1 m C\nA1 C 1 2 1e39\nnext\n", "\"1e39\" is out of range (atom A1 of molecule m)", "next"},
      {"MOLE 1 m F\nA1 C 0.1 0.2\nnext\n", "only 2 of the 3 coordinates are given (atom A1 of molecule m)",
       "next"},
      {"MOLE 1 m S\nA1 C 1.5\nnext\n", "only 1 of the 3 coordinates are given (atom A1 of molecule m)", "next"},
      {"MOLE 1 m C\nA1 C 1 2 3 VARY\n1 1 1 x\nnext\n",
       "\"x\" cannot be read as a number (codes of atom A1 of molecule m)", "next"},
      // Allowed: no coordinates (the origin), a Z-matrix atom 2 of one
      // distance, tabs between the columns.
      {"MOLE 2 m C\nA1 C\nA2 C 1 2 3\nnext\n", "", "next"},
      {"MOLE 2 m Z\nA1 C\nA2 C 1.5\nnext\n", "", "next"},
      {"MOLE\t1\tm\tC\n\tA1\tC\t1\t2\t3\t0\t0\t0\t2.5\nnext\n", "", "next"},
  };
  const std::string path =
      std::string(KVX_BINARY_DIR) + "/molecules_strict_test_" + std::to_string(::getpid()) + ".kvxf";
  for (const row& r : rows) {
    SCOPED_TRACE(r.lines);
    std::ofstream(path, std::ios::binary) << r.lines;
    const int unit = kvx_base::free_unit();
    ASSERT_TRUE(kvx_base::open_read(unit, path));
    molecule_record m;
    read_molecule_in_file(unit, m);
    EXPECT_EQ(err_molec, *r.message != '\0');
    EXPECT_EQ(kvx_base::trimmed(err_molec_mess), r.message);
    std::string line;
    ASSERT_EQ(kvx_base::read_line(unit, line), kvx_base::read_status::ok);
    EXPECT_EQ(line, r.next_line);
    kvx_base::close_unit(unit);
  }
  // The tab-separated line fills the fields as the blank-separated one.
  std::ofstream(path, std::ios::binary) << "MOLE 2 m C\n\tA1\tC\t1\t2\t3\t0\t0\t0\t2.5\n! atom 2\nA2 O\n";
  const int unit = kvx_base::free_unit();
  ASSERT_TRUE(kvx_base::open_read(unit, path));
  molecule_record m;
  std::vector<int64_t> ends;
  read_molecule_in_file(unit, m, &ends);
  kvx_base::close_unit(unit);
  std::remove(path.c_str());
  ASSERT_FALSE(err_molec) << err_molec_mess;
  EXPECT_EQ(m.atom_label[0], "A1");
  EXPECT_EQ(m.atom_symbol[0], "C");
  EXPECT_EQ(m.coords[0], (v3{1, 2, 3}));
  EXPECT_EQ(m.biso[0], 2.5f);
  // The position after each atom line: 11 bytes of header, 22 of atom 1,
  // 9 of the comment, 5 of atom 2.
  EXPECT_EQ(ends, (std::vector<int64_t>{33, 47}));
}

}  // namespace
