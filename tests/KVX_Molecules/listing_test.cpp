// Molecule listing: whole lines, trailing blanks included, built by hand
// from the layout (A texts, Fw.d / Iw fields, T columns).
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "KVX_Base/units.h"
#include "KVX_Molecules.h"

namespace {

using namespace kvx_molecular_crystals;
using lines_t = std::vector<std::string>;

// Lists m into a file and returns its lines. The unit is closed before the file is read, so that
// nothing stays in a buffer. Calls in one process use the same path, so the exact comparisons rely
// on open_write starting with an empty file.
lines_t listing(const molecule_record& m) {
  const std::string path = std::string(KVX_BINARY_DIR) + "/molecules_listing_test_" + std::to_string(::getpid()) + ".out";
  const int unit = kvx_base::free_unit();
  EXPECT_TRUE(kvx_base::open_write(unit, path));
  write_molecule(m, unit);
  kvx_base::close_unit(unit);
  lines_t out;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The left margin of the atom table and of the matrix rows.
const std::string b28(28, ' ');

// A wrong number of lines ends this helper before got[i] can run past the end. It does not end the
// calling test, because ASSERT returns from the current function alone.
void expect_lines(const lines_t& got, const lines_t& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
}

TEST(WriteMolecule, PlacedMolecule) {
  molecule_record m;
  init_molecule(m, 3);
  m.name = "water";
  m.coordinate_kind = "F";
  // Placement switches on the centre, orientation and tensor lines, their codes, and the Biso and
  // Occ columns. MoleculeNotPlaced shows the listing without them.
  m.in_crystal = true;
  m.centre = {0.25f, 0.5f, -0.125f};
  m.centre_multipliers = {1.0f, 0.0f, 0.0f};
  m.rotation_kind = "E";
  // Angles are held in degrees and repeated in radians: 90 gives 1.57080, 45 gives 0.78540 and -30
  // gives -0.52360.
  m.orientation = {90.0f, 45.0f, -30.0f};
  m.orientation_multipliers = {0.0f, 0.0f, 21.0f};
  // The letters count by place, T first, L second and S third, so the blank keeps S in its own
  // place.
  m.thermal_kinds = "T S";
  // Diagonal terms come first, then 12, 13 and 23, so 0.005 is T23 and the multiplier 31 below
  // belongs to it.
  m.tls_t = {0.01f, 0.02f, 0.03f, 0.0f, 0.0f, 0.005f};
  m.tls_t_multipliers = {0, 0, 0, 0, 0, 31};
  m.tls_l = {9, 9, 9, 9, 9, 9};  // not listed: no L in the second place
  // S is stored by rows, and each row is printed with its three multipliers on the same line
  // instead of on a code line below.
  m.tls_s = {{{0.1f, 0.0f, 0.0f}, {0.0f, 0.2f, 0.0f}, {0.0f, 0.0f, -0.3f}}};
  m.tls_s_multipliers[0][0] = 41.0f;
  // The matrix is printed as stored, not worked out from the orientation above. At five decimals
  // -0.000001 becomes 0.00000 without a minus sign, and 0.8660254 becomes 0.86603.
  m.euler_matrix = {{{1.0f, -0.000001f, 0.0f}, {0.0f, 0.5f, -0.8660254f}, {0.0f, 0.8660254f, 0.5f}}};
  m.atom_label = {"O1", "H1", "Z1"};
  m.atom_symbol = {"O", "H", "ZE"};
  // The first two atoms give the centre: (0.1 + 0.2) / 3 = 0.1, (0.2 - 0.2) / 3 = 0 and (0.3 +
  // 0.3) / 3 = 0.2.
  m.coords = {{{0.1f, 0.2f, 0.3f}}, {{0.2f, -0.2f, 0.3f}}, {{3.0f, 3.0f, 3.0f}}};
  m.connectivity = {{{0, 0, 0}}, {{1, 0, 0}}, {{1, 2, 0}}};
  m.biso = {1.5f, 2.0f, 0.0f};
  m.occupancy = {1.0f, 0.5f, 1.0f};
  // Only a multiplier above 0.00001 asks for a code line.
  m.coord_multipliers[1] = {0.0f, 0.0f, 0.00002f};
  // A multiplier equal to the limit does not exceed it, so the third atom gets no code line
  // although none of these values is zero.
  m.coord_multipliers[2] = {0.00001f, -0.00001f, 0.000001f};
  m.biso_multiplier[2] = 0.00001f;

  const std::string codes = "                         Refinement codes: ";
  expect_lines(
      listing(m),
      {
          "",
          "",
          " =>  MOLECULE of name :  water",
          "            Type of Molecular description: FRACTIONAL COORDINATES",
          "                          Number of atoms:   3",
          "         Fractional coordinates of centre:     0.25000    0.50000   -0.12500",
          codes + "    1.00000    0.00000    0.00000",
          "   Orientation EULER angles (alp,bet,gam):    90.00000   45.00000  -30.00000"
          " (radians:  1.57080  0.78540 -0.52360)",
          codes + "    0.00000    0.00000   21.00000",
          "       T-tensor (T11,T22,T33,T12,T13,T23):     0.01000    0.02000    0.03000"
          "    0.00000    0.00000    0.00500",
          codes + "    0.00000    0.00000    0.00000    0.00000    0.00000   31.00000",
          "       S-tensor             (S11,S12,S13):     0.10000    0.00000    0.00000"
          "        41.00000    0.00000    0.00000",
          "     + Refinement codes     (S21,S22,S23):     0.00000    0.20000    0.00000"
          "         0.00000    0.00000    0.00000",
          "                            (S31,S32,S33):     0.00000    0.00000   -0.30000"
          "         0.00000    0.00000    0.00000",
          b28 + "Atom    Type        X           Y           Z     N1  N2  N3      Biso        Occ ",
          b28 + "O1                    O        0.10000     0.20000     0.30000   0   0   0"
                "     1.50000     1.00000",
          b28 + "H1                    H        0.20000    -0.20000     0.30000   1   0   0"
                "     2.00000     0.50000",
          std::string(40, ' ') + "     0.00000     0.00000     0.00002" + std::string(12, ' ') +
              "     0.00000     0.00000",
          b28 + "Z1                    ZE       3.00000     3.00000     3.00000   1   2   0"
                "     0.00000     1.00000",
          "",
          "",
          // "ZE" is left out of the sum, which is divided by all three atoms.
          "  => Geometrical centre of molecule ( water ):   0.10000   0.00000   0.20000",
          "",
          "  => Euler Matrix of molecule ( water ):",
          b28 + "   1.00000   0.00000   0.00000",
          b28 + "   0.00000   0.50000  -0.86603",
          b28 + "   0.00000   0.86603   0.50000",
      });
}

TEST(WriteMolecule, MoleculeNotPlaced) {
  molecule_record m;
  init_molecule(m, 3);
  // The coordinate kind is accepted in lower case, unlike the placement letters.
  m.coordinate_kind = "c";
  // in_crystal stays unset, so the rotation kind, the thermal kinds and the orientation set here
  // leave no trace in the listing.
  m.rotation_kind = "E";
  m.thermal_kinds = "TLS";
  m.orientation = {10.0f, 20.0f, 30.0f};
  // The first label has 22 characters and is cut to the 20 of its field, losing the final "20".
  m.atom_label = {"A-label-longer-than-20", "A2", "A3"};
  m.atom_symbol = {"DU", "du", "C"};
  m.coords = {{{1.0f, 2.0f, 3.0f}}, {{2.0f, 4.0f, 6.0f}}, {{4.0f, 0.0f, -3.0f}}};
  m.connectivity = {{{0, 0, 0}}, {{1, 0, 0}}, {{2, 1, 0}}};
  // Non-zero values make it plain that the Biso column is left out, not just printed as zeros.
  m.biso = {1.0f, 1.0f, 1.0f};
  // Codes of an unplaced molecule are never listed.
  m.coord_multipliers[0] = {11.0f, 0.0f, 0.0f};
  m.occupancy_multiplier[2] = 1.0f;

  expect_lines(
      listing(m),
      {
          "",
          "",
          " =>  MOLECULE of name :  ",
          "            Type of Molecular description: CARTESIAN COORDINATES",
          "                          Number of atoms:   3",
          b28 + "Atom    Type        XC          YC          ZC    N1  N2  N3 ",
          b28 + "A-label-longer-than-  DU       1.00000     2.00000     3.00000   0   0   0",
          b28 + "A2                    du       2.00000     4.00000     6.00000   1   0   0",
          b28 + "A3                    C        4.00000     0.00000    -3.00000   2   1   0",
          "",
          "",
          // "DU" is left out; lower-case "du" is not "DU". (6, 4, 3) / 3.
          "  => Geometrical centre of molecule (  ):   2.00000   1.33333   1.00000",
          "",
          "  => Euler Matrix of molecule (  ):",
          b28 + "   0.00000   0.00000   0.00000",
          b28 + "   0.00000   0.00000   0.00000",
          b28 + "   0.00000   0.00000   0.00000",
      });
}

TEST(WriteMolecule, KindsChooseTheTextsAndTheCentreLine) {
  // One coordinate kind with the texts it selects. centre tells whether a geometrical centre is
  // listed: that is so for Cartesian and fractional coordinates, while averaged distances and
  // angles would not give a position.
  struct row {
    const char* kind;
    const char* kind_line;
    const char* header;
    bool centre;
  };
  // An unknown letter and an empty kind share the same fallback texts.
  const row rows[] = {
      {"C", "CARTESIAN COORDINATES", "        XC          YC          ZC    ", true},
      {"f", "FRACTIONAL COORDINATES", "        X           Y           Z     ", true},
      {"S", "SPHERICAL COORDINATES", "    distance      Theta       Phi     ", false},
      {"z", "Z-MATRIX", "    distance  Bond-Angle Torsion-Ang  ", false},
      {"X", "UNKNOWN ", "      Coor1       Coor2       Coor3   ", false},
      {"", "UNKNOWN ", "      Coor1       Coor2       Coor3   ", false},
  };
  for (const row& r : rows) {
    // Failures are reported from inside expect_lines, so the trace is needed to tell which kind
    // was being listed.
    SCOPED_TRACE(r.kind);
    molecule_record m;  // never initialised: empty texts, no atoms
    m.coordinate_kind = r.kind;
    m.name = "m";
    lines_t want = {"",
                    "",
                    " =>  MOLECULE of name :  m",
                    std::string("            Type of Molecular description: ") + r.kind_line,
                    "                          Number of atoms:   0",
                    b28 + "Atom    Type" + r.header + "N1  N2  N3 "};
    // The centre stands between the atom table and the matrix, so it has to be inserted before the
    // matrix lines. It brings two blank lines of its own; the one before the matrix heading
    // appears in either case.
    if (r.centre) {
      // No atoms: the centre shows zeros.
      want.insert(want.end(),
                  {"", "", "  => Geometrical centre of molecule ( m ):   0.00000   0.00000   0.00000"});
    }
    want.insert(want.end(), {"", "  => Euler Matrix of molecule ( m ):"});
    for (int i = 0; i < 3; ++i) want.push_back(b28 + "   0.00000   0.00000   0.00000");
    expect_lines(listing(m), want);
  }
}

TEST(WriteMolecule, PlacementLettersAreUpperCaseOnly) {
  molecule_record m;
  // Without a count the molecule has no atoms, so the table header directly follows the tensor
  // lines.
  init_molecule(m);
  m.name = "p";
  m.coordinate_kind = "Z";
  m.in_crystal = true;
  // Lower-case "e" is not taken as Euler, so the angles appear under the POLAR text.
  m.rotation_kind = "e";
  // Of the three letters just the upper-case L is recognised; the T and S tensors are left out.
  m.thermal_kinds = "tLs";
  m.tls_l = {1, 2, 3, 4, 5, 6};
  const lines_t got = listing(m);
  const lines_t want_part = {
      "   Orientation POLAR angles (PHI,THE,CHI):     0.00000    0.00000    0.00000"
      " (radians:  0.00000  0.00000  0.00000)",
      "                         Refinement codes:     0.00000    0.00000    0.00000",
      "       L-tensor (L11,L22,L33,L12,L13,L23):     1.00000    2.00000    3.00000"
      "    4.00000    5.00000    6.00000",
      "                         Refinement codes:     0.00000    0.00000    0.00000"
      "    0.00000    0.00000    0.00000",
      b28 + "Atom    Type    distance  Bond-Angle Torsion-Ang  N1  N2  N3      Biso        Occ ",
  };
  ASSERT_GE(got.size(), 12u);
  // Seven lines come first: two blank ones, the name, the kind, the atom count, the centre and its
  // codes. The five expected here fill indexes 7 to 11, hence the minimum of 12 lines above.
  // Unlike atom codes, the placement codes are listed even when they are all zero.
  for (size_t i = 0; i < want_part.size(); ++i) EXPECT_EQ(got[7 + i], want_part[i]);
}

TEST(WriteMolecule, LargeCountAndWideValues) {
  molecule_record m;
  // 1000 needs four digits and the count field has three, so asterisks are printed.
  init_molecule(m, 1000);
  m.coordinate_kind = "Z";
  // With five decimals 1234567 needs 13 characters and overflows its field of 12, while -12345
  // takes exactly 12 and touches its neighbour.
  m.coords[0] = {1234567.0f, -12345.0f, 0.0f};
  // These fields are four wide: 10000 overflows, -999 fills its field and 999 leaves one blank.
  m.connectivity[0] = {10000, -999, 999};
  const lines_t got = listing(m);
  ASSERT_GE(got.size(), 7u);
  EXPECT_EQ(got[4], "                          Number of atoms: ***");
  // The 26 blanks are the empty label (20), a gap of two and the empty symbol (4). Index 6 is the
  // first atom, right below the table header.
  EXPECT_EQ(got[6], b28 + std::string(26, ' ') + "************" + "-12345.00000" + "     0.00000" +
                        "****" + "-999" + " 999");
}

}  // namespace
