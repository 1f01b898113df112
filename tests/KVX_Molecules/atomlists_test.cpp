// Molecules and molecular crystals expanded into atom lists.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "KVX_Molecules.h"
#include "conv_test_util.h"

namespace {

using namespace kvx_molecular_crystals;
using namespace conv_test;
using kvx_atom_typedef::atom_list_record;
using kvx_atom_typedef::atom_record;

// Runs the 16 pairs of coordinate kinds, including each kind into itself. The row of hand for a
// kind holds the expected coordinates of the same four atoms, so each result is compared with a
// fixed table and not with a conversion back.
TEST(MolecToAtomlist, EveryKindIntoEveryKind) {
  const auto cell = cubic(10);
  for (int from = 0; from < 4; ++from)
    for (int to = 0; to < 4; ++to) {
      const molecule_record m = hand_molecule(from);
      atom_list_record list;
      // The flag must be down before the call, because a standing error ends a call that has to
      // convert.
      init_err_molec();
      molec_to_atomlist(m, list, std::string(1, kinds[to]), &cell);
      const std::string what = std::string(1, kinds[from]) + "->" + kinds[to];
      ASSERT_FALSE(err_molec) << what << ": " << err_molec_mess;
      ASSERT_EQ(list.atom_count, 4) << what;
      ASSERT_EQ(list.atoms.size(), 4u) << what;
      // Spherical and Z-matrix targets get the wider tolerance of 2e-4.
      for (int i = 0; i < 4; ++i)
        expect_near3(list.atoms[i].x, hand[to][i], kinds[to] == 'S' || kinds[to] == 'Z' ? 2e-4 : 2e-6,
                     what + " atom " + std::to_string(i + 1));
      EXPECT_TRUE(same_record(m, hand_molecule(from))) << "the molecule is not changed";
    }
}

TEST(MolecToAtomlist, CellNeededTargetLetterAndNoAtoms) {
  const auto cell = cubic(10);
  struct row {
    // An index into kinds, in the order C, F, S, Z; the same index picks the row of hand for
    // expect_kind.
    int from;
    std::optional<std::string_view> target;
    // When false a null cell is passed. The cell is needed only for a conversion into or out of
    // fractional coordinates: C to S works without it, F to C does not.
    bool with_cell;
    int expect_kind;  // kind of the listed coordinates; -1: refused
  };
  const row rows[] = {
      {0, std::nullopt, false, -1},  // absent: "F", and the cell is needed
      {2, "F", false, -1},           {3, "F", false, -1}, {1, "C", false, -1},
      {1, std::nullopt, false, 1},   // fractional already: no cell needed
      {1, "  Frac", true, 1},         // first non-blank character
      {0, "  Frac", true, 1},         {0, "f", true, 0},   // lower case: no conversion
      {0, "", true, 0},              {0, "   ", true, 0}, {0, "X", true, 0},
      {0, "S", false, 2},            {3, "C", false, 0},  {2, "Z", false, 3},
      {0, "Z", false, 3},
  };
  for (const row& r : rows) {
    const molecule_record m = hand_molecule(r.from);
    atom_list_record list;
    // The list starts with two atoms, so both outcomes show that the old content is replaced: a
    // refusal empties it and a success leaves exactly the four atoms of the molecule.
    list.atom_count = 2;
    list.atoms.resize(2);
    init_err_molec();
    molec_to_atomlist(m, list, r.target, r.with_cell ? &cell : nullptr);
    const std::string what = std::string(1, kinds[r.from]) + " '" + std::string(r.target.value_or("<none>")) + "'";
    if (r.expect_kind < 0) {
      EXPECT_TRUE(err_molec) << what;
      EXPECT_EQ(err_molec_mess, "You need the Cell_Type on this routine") << what;
      EXPECT_EQ(list.atom_count, 0);
      EXPECT_TRUE(list.atoms.empty());
      continue;
    }
    EXPECT_FALSE(err_molec) << what << ": " << err_molec_mess;
    ASSERT_EQ(list.atom_count, 4) << what;
    for (int i = 0; i < 4; ++i)
      expect_near3(list.atoms[i].x, hand[r.expect_kind][i], 2e-4, what);
  }

  // No atoms: an empty list and the pair as it was.
  molecule_record none;
  atom_list_record list;
  list.atom_count = 3;
  list.atoms.resize(3);
  stale_error();
  // A molecule without atoms returns before the error pair is touched, so the message set just
  // before the call must still be there.
  molec_to_atomlist(none, list);
  EXPECT_EQ(list.atom_count, 0);
  EXPECT_TRUE(list.atoms.empty());
  EXPECT_EQ(err_molec_mess, "earlier failure");
}

TEST(MolecToAtomlist, FieldsOfEachAtom) {
  molecule_record m = hand_molecule(1);
  m.atom_label = {"O1", "ZE_a", "Fe3+", "h12"};
  m.atom_symbol = {"o", "ZE", "fe3+", "H1"};
  m.occupancy_multiplier[2] = 0.5f;
  m.occupancy_code[2] = 7;
  m.biso_multiplier[3] = 2.0f;
  m.biso_code[3] = 9;
  atom_list_record list;
  init_err_molec();
  // The molecule is fractional already and the target defaults to "F", so nothing is converted. No
  // cell is needed, and the coordinates can be compared for equality further down.
  molec_to_atomlist(m, list);
  ASSERT_EQ(list.atom_count, 4);
  // The chemical symbol is reduced to its letters with the case put right, so the atom with the
  // symbol "fe3+" gets "Fe". The sfac_symbol field keeps its text as given.
  const char* chem[] = {"O", "Ze", "Fe", "H"};
  for (int i = 0; i < 4; ++i) {
    const atom_record& a = list.atoms[i];
    EXPECT_EQ(a.label, m.atom_label[i]);
    EXPECT_EQ(a.sfac_symbol, m.atom_symbol[i]);
    EXPECT_EQ(a.chem_symbol, chem[i]);
    // The number differs from atom to atom, as does the biso value 1.5 + i, so a field copied from
    // the wrong atom would be noticed.
    EXPECT_EQ(a.atom_number, 100 + i);
    EXPECT_TRUE(a.active);
    EXPECT_EQ(a.mult, 1);
    EXPECT_EQ(a.x, m.coords[i]);
    EXPECT_EQ(a.x_multipliers, m.coord_multipliers[i]);
    EXPECT_EQ(a.x_codes, m.coord_codes[i]);
    EXPECT_EQ(a.x_std, (vec3<float>{0, 0, 0}));
    EXPECT_EQ(a.occ, 1.0f);
    EXPECT_EQ(a.biso, 1.5f + i);
    EXPECT_EQ(a.u_type, "none");
    EXPECT_EQ(a.th_type, "isotr");
    EXPECT_EQ(a.wyckoff, ".");
    EXPECT_EQ(a.info, "None");
    EXPECT_EQ(a.u, (std::array<float, 6>{}));
  }
  // Occupancy and biso were changed on different atoms and to different values, so exchanging the
  // two pairs of fields would fail here.
  EXPECT_EQ(list.atoms[2].occ_multiplier, 0.5f);
  EXPECT_EQ(list.atoms[2].occ_code, 7);
  EXPECT_EQ(list.atoms[3].biso_multiplier, 2.0f);
  EXPECT_EQ(list.atoms[3].biso_code, 9);
}

TEST(MolecToAtomlist, FailedConversionLeavesTheListEmpty) {
  const auto cell = cubic(10);
  molecule_record m = hand_molecule(0);
  // A cell is supplied, but a molecule that is not placed in a crystal has no position to convert
  // from, so the conversion itself fails and the list must come back empty.
  m.in_crystal = false;
  atom_list_record list;
  init_err_molec();
  molec_to_atomlist(m, list, "F", &cell);
  EXPECT_EQ(err_molec_mess, "Error in Cartesian_to_Fractional: the input molecule haven't crystal information");
  EXPECT_EQ(list.atom_count, 0);
  EXPECT_TRUE(list.atoms.empty());

  // A flag left by an earlier failure ends a call that converts...
  stale_error();
  // The conversion from Cartesian to spherical would succeed by itself; it is the standing flag
  // that makes the call give up and clear the list.
  molec_to_atomlist(hand_molecule(0), list, "S");
  EXPECT_EQ(list.atom_count, 0);
  // ...but not one that converts nothing.
  molec_to_atomlist(hand_molecule(0), list, "C");
  EXPECT_EQ(list.atom_count, 4);
  EXPECT_EQ(err_molec_mess, "earlier failure");
}

// ------------------------------------------------------- molecular crystal

atom_record free_atom(const char* label, float x) {
  // Puts the atom on the cell diagonal with a biso of 0.7, a value the molecules' atoms do not
  // use, so free atoms can be recognised in the combined list.
  atom_record a;
  a.label = label;
  a.x = {x, x, x};
  a.biso = 0.7f;
  return a;
}

// A placed Z-matrix whose atom 4 cannot be placed (atoms 1 to 3 on a line).
molecule_record broken() {
  // Each row is a distance, an angle and a torsion. The angle of 180 puts atom 3 on the line
  // through atoms 1 and 2, so those three references span no plane from which the torsion of atom
  // 4 could be measured.
  molecule_record m = make_molecule('Z', {{0, 0, 0}, {1.2f, 0, 0}, {1.06f, 180, 0}, {1.0f, 110, 60}});
  // References count atoms from 1, and 0 means none: the first atom has no reference, the second
  // one and the third two.
  set_refs(m, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 2, 1}});
  place(m, {0, 0, 0}, identity);
  return m;
}

TEST(MolcrysToAtomlist, FreeAtomsThenPlacedMolecules) {
  molecular_crystal_record cr;
  init_mol_crys(cr, 4, 4);
  cr.cell = cubic(10);
  for (int i = 0; i < 4; ++i) cr.free_atoms[i] = free_atom(("F" + std::to_string(i + 1)).c_str(), 0.1f * i);
  cr.molecules[0] = hand_molecule(0);                      // 4 atoms, Cartesian
  cr.molecules[1] = hand_molecule(1);                      // not placed: left out
  cr.molecules[1].in_crystal = false;
  cr.molecules[2] = molecule_record{};                     // no atoms
  cr.molecules[3] = make_molecule('F', {{0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}});
  cr.molecules[3].in_crystal = true;
  cr.molecules[3].coordinate_kind = "f";                   // unknown kind: as it stands
  // A copy of the whole crystal, compared at the end to show that the conversion to fractional
  // coordinates works on copies of the molecules.
  const molecular_crystal_record before = cr;

  atom_list_record list;
  list.atom_count = 1;
  list.atoms.resize(1);
  init_err_molec();
  molcrys_to_atomlist(cr, list);
  ASSERT_FALSE(err_molec) << err_molec_mess;
  // Four free atoms, four from the first molecule, none from the unplaced or the empty one and two
  // from the last make 10.
  ASSERT_EQ(list.atom_count, 10);
  ASSERT_EQ(list.atoms.size(), 10u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(list.atoms[i].label, cr.free_atoms[i].label);
    EXPECT_EQ(list.atoms[i].x, cr.free_atoms[i].x);
    EXPECT_EQ(list.atoms[i].biso, 0.7f);
  }
  for (int i = 0; i < 4; ++i) {
    // Labels restart at A1 within the molecule, while its entries in the list begin after the four
    // free atoms.
    EXPECT_EQ(list.atoms[4 + i].label, "A" + std::to_string(i + 1));
    expect_near3(list.atoms[4 + i].x, hand[1][i], 2e-6);
  }
  // The kind "f" is not recognised as "F", yet the molecule is listed with its numbers unchanged,
  // so exact equality is expected.
  EXPECT_EQ(list.atoms[8].x, (vec3<float>{0.1f, 0.2f, 0.3f}));
  EXPECT_EQ(list.atoms[9].x, (vec3<float>{0.4f, 0.5f, 0.6f}));
  // The crystal is untouched.
  for (int j = 0; j < 4; ++j) EXPECT_TRUE(same_record(cr.molecules[j], before.molecules[j]));
}

TEST(MolcrysToAtomlist, EmptyCrystalsAndFailures) {
  molecular_crystal_record cr;
  init_mol_crys(cr);
  atom_list_record list;
  list.atom_count = 2;
  list.atoms.resize(2);
  stale_error();
  molcrys_to_atomlist(cr, list);
  EXPECT_EQ(list.atom_count, 0);
  EXPECT_TRUE(list.atoms.empty());
  // With nothing to list the old entries are dropped, but an error already standing is neither
  // cleared nor replaced.
  EXPECT_EQ(err_molec_mess, "earlier failure");

  // Free atoms only: an exact copy.
  init_mol_crys(cr, 2, 0);
  cr.free_atoms[0] = free_atom("Na", 0.0f);
  cr.free_atoms[1] = free_atom("Cl", 0.5f);
  init_err_molec();
  molcrys_to_atomlist(cr, list);
  ASSERT_EQ(list.atom_count, 2);
  EXPECT_EQ(list.atoms[1].label, "Cl");
  EXPECT_EQ(list.atoms[1].x, (vec3<float>{0.5f, 0.5f, 0.5f}));

  // A failure in the second of three molecules: the count stays the total,
  // the entries past the first molecule keep their initial values.
  init_mol_crys(cr, 1, 3);
  cr.cell = cubic(10);
  cr.free_atoms[0] = free_atom("Na", 0.0f);
  cr.molecules[0] = hand_molecule(1);
  // The count is taken before any conversion: 1 free atom and three molecules of 4 make 13, and
  // the list keeps that size when the second molecule fails.
  cr.molecules[1] = broken();
  cr.molecules[2] = hand_molecule(2);
  init_err_molec();
  molcrys_to_atomlist(cr, list);
  EXPECT_TRUE(err_molec);
  // rfind with position 0 tests for a prefix, so any text after this part of the message is left
  // open.
  EXPECT_EQ(err_molec_mess.rfind("Error in Zmatrix_to_Cartesian: the reference atoms are on one line", 0), 0u);
  ASSERT_EQ(list.atom_count, 13);
  ASSERT_EQ(list.atoms.size(), 13u);
  EXPECT_EQ(list.atoms[4].label, "A4");
  // The entries from 5 on belong to the broken molecule and to the one after it. The third
  // molecule could be converted, but work stops at the first failure, so callers must test the
  // flag before using the list.
  for (int i = 5; i < 13; ++i) {
    EXPECT_TRUE(list.atoms[i].label.empty()) << i;
    EXPECT_EQ(list.atoms[i].x, (vec3<float>{0, 0, 0}));
    EXPECT_EQ(list.atoms[i].mult, 0);
  }

  // A flag already standing: only the free atoms are filled in.
  cr.molecules[1] = hand_molecule(3);
  stale_error();
  molcrys_to_atomlist(cr, list);
  ASSERT_EQ(list.atom_count, 13);
  EXPECT_EQ(list.atoms[0].label, "Na");
  // The first molecule is fractional and needs no conversion, yet it is not listed. Here a
  // standing flag stops the molecules altogether, unlike molec_to_atomlist, which still lists a
  // molecule that needs no conversion.
  EXPECT_TRUE(list.atoms[1].label.empty());
  EXPECT_EQ(err_molec_mess, "earlier failure");
}

}  // namespace
