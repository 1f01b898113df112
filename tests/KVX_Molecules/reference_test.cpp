// Reference-atom reordering and the internal frame of a Cartesian molecule.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "KVX_Molecules.h"
#include "conv_test_util.h"

namespace {

using namespace kvx_molecular_crystals;
using namespace conv_test;

// Six atoms A..F; the x coordinate holds the atom's original place so that
// the new order can be read off.
molecule_record six_atoms() {
  // Only x differs between the atoms, and place i starts with x = i, so x - 1 is the old array
  // index of an atom wherever it ends up.
  molecule_record m = make_molecule('C', {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}});
  const char* names[] = {"A", "B", "C", "D", "E", "F"};
  for (int i = 0; i < 6; ++i) m.atom_label[i] = names[i];
  return m;
}

// The labels are one letter each, so the joined string shows exactly one atom per character and
// can be compared with a literal such as "DBFACE".
std::string order(const molecule_record& m) {
  std::string s;
  for (const std::string& l : m.atom_label) s += l;
  return s;
}

TEST(FixReference, MovesThreeAtomsToTheFrontKeepingTheRestInOrder) {
  struct row {
    // Places are 1-based, in the order origin, x axis, plane; an empty one falls back to 1, 2 or 3
    // respectively.
    std::optional<int32_t> o, x, p;
    const char* want;
  };
  // The three moves run one after another and each shifts the atoms it passes. For {4, 2, 6}: D to
  // the front gives DABCEF, B to place 2 gives DBACEF, F to place 3 gives DBFACE. The places given
  // are those of the input, so they have to be followed through the earlier moves.
  const row rows[] = {
      {4, 2, 6, "DBFACE"},
      {1, 5, 4, "AEDBCF"},
      {3, 1, 2, "CABDEF"},
      {std::nullopt, std::nullopt, std::nullopt, "ABCDEF"},
      {1, 2, 3, "ABCDEF"},
      // The plane atom (C) keeps its role after the x-axis move.
      {std::nullopt, 6, std::nullopt, "AFCBDE"},
  };
  for (const row& r : rows) {
    molecule_record m = six_atoms();
    const molecule_record before = m;
    molecule_record out;
    init_err_molec();
    fix_reference(m, &out, r.o, r.x, r.p);
    ASSERT_FALSE(err_molec) << r.want;
    EXPECT_EQ(order(out), r.want);
    EXPECT_TRUE(same_record(m, before)) << "the input is not touched";
    // Every per-atom value travels with its atom.
    for (int i = 0; i < 6; ++i) {
      // Reordering leaves the coordinate values alone, so x still leads back to the atom's old
      // index. The checks below would catch an array that was left behind or permuted differently.
      const int old = static_cast<int>(out.coords[i][0]) - 1;
      EXPECT_EQ(out.biso[i], before.biso[old]);
      EXPECT_EQ(out.coord_codes[i], before.coord_codes[old]);
      EXPECT_EQ(out.atom_number[i], before.atom_number[old]);
    }
  }
}

TEST(FixReference, RenumbersReferencesOnlyWithConnectivity) {
  molecule_record m = make_molecule('Z', {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}});
  // Atom i refers only to earlier atoms, and 0 stands for no reference, which must stay 0 through
  // the renumbering.
  set_refs(m, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 2, 1}, {4, 3, 2}});
  molecule_record with = m;
  fix_reference(with, nullptr, 3, 4, 5);
  ASSERT_FALSE(err_molec);
  // C D E A B, every reference still naming the same atom.
  const vec3<int32_t> want[] = {{5, 4, 0}, {1, 5, 4}, {2, 1, 5}, {0, 0, 0}, {4, 0, 0}};
  // Old places 1 to 5 become 4, 5, 1, 2, 3. Old atom 4 with references {3, 2, 1} is now in place 2
  // and reads {1, 5, 4}.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(with.connectivity[i], want[i]) << i + 1;
  EXPECT_EQ(with.coords[0][0], 3.0f);
  EXPECT_TRUE(with.has_connectivity);

  molecule_record without = m;
  // With the flag off, the rows still move with their atoms but the numbers inside keep their old
  // values: old atom 4 arrives in place 2 still reading {3, 2, 1}.
  without.has_connectivity = false;
  fix_reference(without, nullptr, 3, 4, 5);
  const vec3<int32_t> kept[] = {{2, 1, 0}, {3, 2, 1}, {4, 3, 2}, {0, 0, 0}, {1, 0, 0}};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(without.connectivity[i], kept[i]) << i + 1;
}

TEST(FixReference, RefusalsLeaveTheInputAndEmptyTheOutput) {
  struct row {
    int32_t atoms;
    std::optional<int32_t> o, x, p;
    const char* message;
  };
  // Defaults take part in the clash checks: origin 2 alone meets the default x-axis atom 2, and
  // origin 3 alone meets the default plane atom 3. With {1, 1, 1} both clashes hold, and the
  // origin and x-axis message is the one reported.
  const row rows[] = {
      {6, 2, 2, 3, "The atom defining origin and X axis is the same"},
      {6, 1, 1, 1, "The atom defining origin and X axis is the same"},
      {6, 2, std::nullopt, std::nullopt, "The atom defining origin and X axis is the same"},
      {6, 3, std::nullopt, std::nullopt,
       "The atom defining the Plane XY is equal to the origin or that define the X axis"},
      {6, 1, 4, 4, "The atom defining the Plane XY is equal to the origin or that define the X axis"},
      {0, std::nullopt, std::nullopt, std::nullopt,
       "Error in Fix_Reference: The optional variable was not dimensioned!"},
      {6, 7, 2, 3, "Error in Fix_Reference: atom index out of range"},
      {6, 1, 0, 3, "Error in Fix_Reference: atom index out of range"},
      {2, 1, 2, 4, "Error in Fix_Reference: atom index out of range"},
      // A plane index of 0 is pushed to 1 by the origin move (and would be
      // taken for the atom now in place 1, or 2): still out of range.
      {2, 2, 1, 0, "Error in Fix_Reference: atom index out of range"},
      {6, 4, 1, 0, "Error in Fix_Reference: atom index out of range"},
      {6, 4, 3, 0, "Error in Fix_Reference: atom index out of range"},
      {6, 4, 0, 5, "Error in Fix_Reference: atom index out of range"},
  };
  for (const row& r : rows) {
    molecule_record m = r.atoms > 0 ? six_atoms() : molecule_record{};
    if (r.atoms == 2) m = make_molecule('C', {{1, 0, 0}, {2, 0, 0}});
    const molecule_record before = m;
    // The output starts out filled, so finding it empty afterwards shows that a refusal clears it
    // instead of leaving old atoms behind.
    molecule_record out = six_atoms();
    init_err_molec();
    fix_reference(m, &out, r.o, r.x, r.p);
    EXPECT_TRUE(err_molec) << r.message;
    EXPECT_EQ(err_molec_mess, r.message);
    EXPECT_TRUE(same_record(m, before));
    EXPECT_EQ(out.atom_count, 0);
    EXPECT_TRUE(out.coords.empty());
  }
}

TEST(FixReference, SmallMoleculesWithTheDefaultsAndClearedPair) {
  // The defaults 1, 2, 3 reach past the end of these molecules, yet the in-place call accepts
  // them. With a separate output, the empty molecule is refused in the test above.
  for (int n = 0; n <= 2; ++n) {
    molecule_record m = n == 0 ? molecule_record{} : n == 1 ? make_molecule('C', {{1, 2, 3}})
                                                            : make_molecule('C', {{1, 2, 3}, {4, 5, 6}});
    const molecule_record before = m;
    // A failure is left standing beforehand, so a clear flag and an empty message afterwards must
    // come from the call itself.
    stale_error();
    fix_reference(m);  // in place: nothing moves, no failure
    EXPECT_FALSE(err_molec) << n;
    EXPECT_TRUE(err_molec_mess.empty());
    EXPECT_TRUE(same_record(m, before));
  }
}

TEST(FixOrientCartesian, PutsTheReferenceAtomsOnTheAxes) {
  // A chiral, non-planar molecule, moved and turned away from its frame.
  molecule_record m = make_molecule(
      'C', {{1.0f, 2.0f, 3.0f}, {2.2f, 2.5f, 2.1f}, {0.4f, 3.1f, 2.6f}, {1.7f, 2.9f, 4.2f}, {0.3f, 1.1f, 3.9f}});
  const molecule_record before = m;
  molecule_record out;
  mat3<float> frame{};
  stale_error();
  fix_orient_cartesian(m, &out, std::nullopt, std::nullopt, std::nullopt, &frame);
  ASSERT_FALSE(err_molec) << "the pair is cleared on the way";
  EXPECT_TRUE(same_record(m, before));
  const auto& x = out.coords;
  expect_near3(x[0], {0, 0, 0}, 0.0);
  // Atom 2 lands at its distance from atom 1 along +x, here the square root of 1.44 + 0.25 + 0.81,
  // about 1.581.
  expect_near3(x[1], {dist(before.coords[0], before.coords[1]), 0, 0}, 2e-6);
  // The sign matters: the two conditions on atom 2 and z = 0 for atom 3 would also hold after a
  // half turn about x.
  EXPECT_GT(x[2][1], 0.0f);
  EXPECT_NEAR(x[2][2], 0.0f, 2e-6);
  // A rigid, proper motion: distances and handedness stay.
  for (int i = 0; i < 5; ++i)
    for (int j = i + 1; j < 5; ++j)
      EXPECT_NEAR(dist(x[i], x[j]), dist(before.coords[i], before.coords[j]), 4e-6);
  // Distances alone cannot tell a molecule from its mirror image. The triple product changes sign
  // under a reflection, so the product of old and new is positive only if the hand is kept.
  EXPECT_GT(triple(x[0], x[1], x[2], x[3]) * triple(before.coords[0], before.coords[1], before.coords[2],
                                                   before.coords[3]),
            0.0);
  // The frame matrix takes the new coordinates back to the old ones.
  for (int i = 0; i < 5; ++i)
    for (int r = 0; r < 3; ++r) {
      // Old position = frame times new position + old atom 1, so the columns of the frame are the
      // new axes in old coordinates. Comparing index by index works because the default references
      // leave the atom order unchanged.
      const double back = frame[r][0] * x[i][0] + frame[r][1] * x[i][1] + frame[r][2] * x[i][2] +
                          before.coords[0][r];
      EXPECT_NEAR(back, before.coords[i][r], 4e-6);
    }
  // A proper rotation has determinant +1; a frame with one axis reversed would give -1.
  const double det = frame[0][0] * (frame[1][1] * frame[2][2] - frame[1][2] * frame[2][1]) -
                     frame[0][1] * (frame[1][0] * frame[2][2] - frame[1][2] * frame[2][0]) +
                     frame[0][2] * (frame[1][0] * frame[2][1] - frame[1][1] * frame[2][0]);
  EXPECT_NEAR(det, 1.0, 1e-6);
}

TEST(FixOrientCartesian, PlaneAtomBelowTheAxisIsTurnedNotMirrored) {
  // Atom 3 at negative y, atom 4 above the plane: after the half turn about
  // x atom 3 is at +y and atom 4 below the plane.
  molecule_record m = make_molecule('C', {{0, 0, 0}, {1.5f, 0, 0}, {2, -1, 0}, {0.5f, 0.3f, 1.0f}});
  fix_orient_cartesian(m);
  ASSERT_FALSE(err_molec);
  expect_near3(m.coords[2], {2, 1, 0}, 1e-6);
  // Both y and z change sign, as in a rotation. Reflecting y alone would also bring atom 3 to +y
  // but leave this atom at z = +1.
  expect_near3(m.coords[3], {0.5, -0.3, -1.0}, 1e-6);
  EXPECT_EQ(m.coordinate_kind, "C");
}

TEST(FixOrientCartesian, OtherReferenceAtoms) {
  molecule_record m = make_molecule('C', {{1, 0, 0}, {0, 2, 0}, {3, 3, 0}, {0, 0, 0}, {0, 0, 5}});
  // Moving old atom 4 to the front already puts old 1 and 2 in places 2 and 3. These three also
  // lie on the target axes from the start, so the coordinates come out reordered but otherwise
  // unchanged.
  fix_orient_cartesian(m, nullptr, 4, 1, 2);
  ASSERT_FALSE(err_molec);
  EXPECT_EQ(m.atom_label[0] + m.atom_label[1] + m.atom_label[2] + m.atom_label[3] + m.atom_label[4],
            "A4A1A2A3A5");
  // Old 4 at the origin, old 1 on +x, old 2 on +y.
  expect_near3(m.coords[0], {0, 0, 0}, 0);
  expect_near3(m.coords[1], {1, 0, 0}, 1e-6);
  expect_near3(m.coords[2], {0, 2, 0}, 1e-6);
  expect_near3(m.coords[3], {3, 3, 0}, 1e-6);
  expect_near3(m.coords[4], {0, 0, 5}, 1e-6);
}

TEST(FixOrientCartesian, OneOrTwoAtomsAndDegenerateReferences) {
  molecule_record one = make_molecule('C', {{1, 2, 3}});
  fix_orient_cartesian(one);
  EXPECT_FALSE(err_molec);
  expect_near3(one.coords[0], {0, 0, 0}, 0);

  molecule_record two = make_molecule('C', {{1, 2, 3}, {4, 6, 3}});
  // The sevens are a marker: if they survive, the call did not write the frame.
  mat3<float> frame{{{7, 7, 7}, {7, 7, 7}, {7, 7, 7}}};
  fix_orient_cartesian(two, nullptr, std::nullopt, std::nullopt, std::nullopt, &frame);
  EXPECT_FALSE(err_molec);
  // The difference of the two atoms is (3, 4, 0), of length exactly 5, which allows a tolerance of
  // zero.
  expect_near3(two.coords[1], {5, 0, 0}, 0);
  EXPECT_EQ(frame[0][0], 7.0f) << "no frame for two atoms";

  // Atoms 1 to 3 on one line, or atom 2 on atom 1: refused, nothing placed.
  for (const vec3<float>& second : {vec3<float>{1, 1, 1}, vec3<float>{0, 0, 0}}) {
    // Atom 4 lies off the line, but only the three reference atoms decide whether a plane exists,
    // so it does not rescue the molecule.
    molecule_record line = make_molecule('C', {{0, 0, 0}, second, {2, 2, 2}, {1, 0, 0}});
    const molecule_record before = line;
    molecule_record out = line;
    fix_orient_cartesian(line, &out, std::nullopt, std::nullopt, std::nullopt, &frame);
    EXPECT_TRUE(err_molec);
    EXPECT_EQ(err_molec_mess, "Error in Fix_Orient_Cartesian: the three reference atoms are on one line");
    EXPECT_TRUE(same_record(line, before));
    expect_empty(out);
    EXPECT_EQ(frame[0][0], 7.0f);
  }

  molecule_record none;
  // Unlike fix_reference in place, which accepts an empty molecule, this call fails on one even
  // without an output, and with the message of fix_reference.
  fix_orient_cartesian(none);
  EXPECT_EQ(err_molec_mess, "Error in Fix_Reference: The optional variable was not dimensioned!");
}

}  // namespace
