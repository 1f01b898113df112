// Reference atoms of a Cartesian molecule: the worked molecules (chains,
// ties, renumbering, hydrogen pairs, fallbacks), an atom without any link,
// the kind check and the error pair.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "KVX_Molecules.h"

namespace {

using namespace kvx_molecular_crystals;
using v3 = kvx_base::vec3<float>;
using i3 = kvx_base::vec3<int32_t>;

// A Cartesian molecule whose every per-atom field tells the atom's original
// number k (1-based).
molecule_record cartesian(const std::vector<v3>& xyz, const std::vector<std::string>& symbols) {
  molecule_record m;
  // init_molecule gets the atom count first because the loop below writes into the per-atom arrays
  // by index.
  init_molecule(m, static_cast<int32_t>(xyz.size()));
  m.name = "test";
  m.coordinate_kind = "C";
  m.rotation_kind = "E";
  m.euler_matrix[1][1] = 1.0f;
  for (size_t a = 0; a < xyz.size(); ++a) {
    const int k = static_cast<int>(a) + 1;
    const auto f = static_cast<float>(k);
    m.atom_label[a] = "A" + std::to_string(k);
    m.atom_symbol[a] = symbols[a];
    m.atom_number[a] = k;
    m.atom_pointers[a] = {k, -k};
    m.coords[a] = xyz[a];
    m.coord_multipliers[a] = {f, 0.0f, 0.0f};
    m.coord_codes[a] = {k, 0, 0};
    // The companion fields hold different multiples of k, so a mix-up between two arrays shows as
    // clearly as an atom left behind: atom 3 carries 3 in biso, 30 in biso_multiplier, 1.5 in
    // occupancy and 60 in occupancy_multiplier. These values are exact in float, so the checks can
    // use plain equality.
    m.biso[a] = f;
    m.biso_multiplier[a] = 10.0f * f;
    m.biso_code[a] = 10 * k;
    m.occupancy[a] = 0.5f * f;
    m.occupancy_multiplier[a] = 20.0f * f;
    m.occupancy_code[a] = 20 * k;
    m.neighbour_count[a] = k;
    m.neighbours[a][0] = k;
    m.neighbour_kinds[a][9] = k;
    // A start value that the expected results never contain: there, an atom refers only to
    // lower-numbered atoms or to 0. An atom k that still reads (k, k, k) was therefore never
    // filled in.
    m.connectivity[a] = {k, k, k};
  }
  return m;
}

TEST(CreateConnectivityCartesian, WorkedMolecules) {
  struct row {
    const char* what;
    std::vector<v3> xyz;
    std::vector<std::string> symbols;
    // std::nullopt keeps the default upper limit. Under it a pair 3.0 apart is linked, while the
    // scrambled chain relies on pairs 3.5 apart not being linked.
    std::optional<float> dmax;
    std::vector<int> order;  // old number of each new atom
    // References are given in the new numbering, nearest first, with 0 for a place that cannot be
    // filled: atom 1 has none, atom 2 has one and atom 3 has two.
    std::vector<i3> refs;
  };
  const std::vector<std::string> c3 = {"C", "C", "C"}, c4 = {"C", "C", "C", "C"},
                                 c5 = {"C", "C", "C", "C", "C"};
  // Worked order of the scrambled chain: going through the old numbers, atom 1 (x = 0) links 4,
  // atom 2 (x = 7) links 3, and atom 3 (x = 5.25) links 2 and 5, which lists 1, 4, 3, 2, 5. New
  // atom 3 is 3.5 away from new atom 2 and 5.25 from atom 1, so it has no link to an earlier atom
  // and falls back to (1, 2, 0).
  const row rows[] = {
      {"chain along x, 1.75 apart",
       {{0, 0, 0}, {1.75f, 0, 0}, {3.5f, 0, 0}, {5.25f, 0, 0}, {7.0f, 0, 0}}, c5, std::nullopt,
       {1, 2, 3, 4, 5},
       {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 2, 1}, {4, 3, 2}}},
      {"pair exactly at the upper limit, equal distances take the lower number",
       {{0, 0, 0}, {3.0f, 0, 0}, {1.5f, 1.0f, 0}}, c3, std::nullopt,
       {1, 2, 3},
       {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}}},
      {"same atoms with the upper limit 2.9: renumbered",
       {{0, 0, 0}, {3.0f, 0, 0}, {1.5f, 1.0f, 0}}, c3, 2.9f,
       {1, 3, 2},
       {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}},
      {"scrambled chain: the scan follows the old numbering",
       {{0, 0, 0}, {7.0f, 0, 0}, {5.25f, 0, 0}, {1.75f, 0, 0}, {3.5f, 0, 0}}, c5, std::nullopt,
       {1, 4, 3, 2, 5},
       {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {3, 1, 2}, {2, 1, 3}}},
      {"two hydrogens are never linked",
       {{0, 0, 0}, {1.5f, 0, 0}, {0.75f, 0.5f, 0}}, {"H", "H", "O"}, std::nullopt,
       {1, 3, 2},
       {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}},
      {"a leading blank still makes hydrogen",
       {{0, 0, 0}, {1.5f, 0, 0}, {0.75f, 0.5f, 0}}, {" H", "H", "O"}, std::nullopt,
       {1, 3, 2},
       {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}},
      {"lower-case h is not hydrogen",
       {{0, 0, 0}, {1.5f, 0, 0}, {0.75f, 0.5f, 0}}, {"h", "h", "O"}, std::nullopt,
       {1, 2, 3},
       {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}}},
      {"star around atom 1: N2 and N3 fall back",
       {{0, 0, 0}, {2.5f, 0, 0}, {-2.4f, 0, 0}, {0, 2.6f, 0}}, c4, std::nullopt,
       {1, 2, 3, 4},
       {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {1, 2, 3}}},
      {"an atom without any link follows the listed atoms",
       {{0, 0, 0}, {10.0f, 0, 0}, {1.5f, 0, 0}}, c3, std::nullopt,
       {1, 3, 2},
       {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}}},
      {"one atom", {{1, 2, 3}}, {"C"}, std::nullopt, {1}, {{0, 0, 0}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    molecule_record m = cartesian(r.xyz, r.symbols);
    // The pair is cleared for each row because a successful call does not clear it, and a failure
    // in one row would otherwise be reported again in the next.
    init_err_molec();
    create_connectivity_cartesian(m, std::nullopt, r.dmax);
    EXPECT_FALSE(err_molec) << err_molec_mess;
    // A fatal check, since the loop below indexes the arrays by the expected number of atoms.
    ASSERT_EQ(m.atom_count, static_cast<int32_t>(r.order.size()));
    for (size_t a = 0; a < r.order.size(); ++a) {
      SCOPED_TRACE("atom " + std::to_string(a + 1));
      const int k = r.order[a];
      const auto f = static_cast<float>(k);
      const size_t old = static_cast<size_t>(k - 1);
      // The references are compared by new position a, whereas the carried fields below are
      // compared with the values of old atom k. A renumbering that moved only some of the arrays
      // would pass one group and fail the other.
      EXPECT_EQ(m.connectivity[a], r.refs[a]);
      // Every per-atom field travels with its atom.
      EXPECT_EQ(m.atom_label[a], "A" + std::to_string(k));
      EXPECT_EQ(m.atom_symbol[a], r.symbols[old]);
      EXPECT_EQ(m.atom_number[a], k);
      EXPECT_EQ(m.atom_pointers[a], (std::array<int32_t, 2>{k, -k}));
      EXPECT_EQ(m.coords[a], r.xyz[old]);
      EXPECT_EQ(m.coord_multipliers[a], (v3{f, 0, 0}));
      EXPECT_EQ(m.coord_codes[a], (i3{k, 0, 0}));
      EXPECT_EQ(m.biso[a], f);
      EXPECT_EQ(m.biso_multiplier[a], 10.0f * f);
      EXPECT_EQ(m.biso_code[a], 10 * k);
      EXPECT_EQ(m.occupancy[a], 0.5f * f);
      EXPECT_EQ(m.occupancy_multiplier[a], 20.0f * f);
      EXPECT_EQ(m.occupancy_code[a], 20 * k);
      EXPECT_EQ(m.neighbour_count[a], k);
      EXPECT_EQ(m.neighbours[a][0], k);
      EXPECT_EQ(m.neighbour_kinds[a][9], k);
    }
    // The fixed part is untouched and the flag is the caller's to set.
    EXPECT_EQ(m.name, "test");
    EXPECT_EQ(m.coordinate_kind, "C");
    EXPECT_EQ(m.rotation_kind, "E");
    EXPECT_EQ(m.euler_matrix[1][1], 1.0f);
    EXPECT_FALSE(m.has_connectivity);
  }
}

TEST(CreateConnectivityCartesian, LimitsAreInclusiveAndIndependent) {
  // Chain 1.75 apart: a lower limit of 1.75 still links neighbours; above
  // it nothing is linked, the order list holds atom 1 and then the rest in
  // their old order, and every reference falls back to the lowest numbers.
  const std::vector<v3> xyz = {{0, 0, 0}, {1.75f, 0, 0}, {3.5f, 0, 0}, {5.25f, 0, 0}};
  const std::vector<std::string> sy = {"C", "C", "C", "C"};
  molecule_record m = cartesian(xyz, sy);
  init_err_molec();
  // Only the lower limit is passed, so the default upper limit stays in force and pairs 3.5 apart
  // remain unlinked. The coordinates are multiples of 0.25, exact in float, so the distance equals
  // the limit without rounding.
  create_connectivity_cartesian(m, 1.75f);
  EXPECT_FALSE(err_molec);
  EXPECT_EQ(m.connectivity[3], (i3{3, 2, 1}));

  // The record is built anew because the first call has already overwritten its references.
  m = cartesian(xyz, sy);
  create_connectivity_cartesian(m, 1.8f);
  EXPECT_FALSE(err_molec);
  const std::vector<i3> fallback = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {1, 2, 3}};
  for (size_t a = 0; a < 4; ++a) {
    EXPECT_EQ(m.atom_number[a], static_cast<int32_t>(a) + 1);
    EXPECT_EQ(m.connectivity[a], fallback[a]);
  }
}

TEST(CreateConnectivityCartesian, ValuesThatAreNotNumbersLinkNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Atom 2 has no position: it is linked to nothing and goes last.
  molecule_record m = cartesian({{0, 0, 0}, {nan, 0, 0}, {1.5f, 0, 0}}, {"C", "C", "C"});
  init_err_molec();
  create_connectivity_cartesian(m);
  EXPECT_FALSE(err_molec);
  // A distance to atom 2 is itself not a number and fails every ordered comparison. Atom 1
  // therefore links only old atom 3, at 1.5, which moves up to second place.
  EXPECT_EQ(m.atom_number, (std::vector<int32_t>{1, 3, 2}));
  EXPECT_EQ(m.connectivity[1], (i3{1, 0, 0}));
  EXPECT_EQ(m.connectivity[2], (i3{1, 2, 0}));

  // An upper limit that is not a number links no pair of a chain that
  // would otherwise give (3, 2, 1) for its fourth atom.
  m = cartesian({{0, 0, 0}, {1.75f, 0, 0}, {3.5f, 0, 0}, {5.25f, 0, 0}}, {"C", "C", "C", "C"});
  create_connectivity_cartesian(m, std::nullopt, nan);
  EXPECT_FALSE(err_molec);
  EXPECT_EQ(m.atom_number, (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(m.connectivity[2], (i3{1, 2, 0}));
  EXPECT_EQ(m.connectivity[3], (i3{1, 2, 3}));
}

TEST(CreateConnectivityCartesian, OnlyUpperCaseCartesianIsAccepted) {
  // The empty kind stands for a record whose coordinate kind was never set.
  for (const char* kind : {"c", "F", "Z", ""}) {
    SCOPED_TRACE(kind);
    molecule_record m = cartesian({{0, 0, 0}, {1.5f, 0, 0}, {3.0f, 0, 0}}, {"C", "C", "C"});
    m.coordinate_kind = kind;
    init_err_molec();
    create_connectivity_cartesian(m);
    EXPECT_TRUE(err_molec);
    EXPECT_EQ(err_molec_mess,
              "Error in Connectivity: the input molecule is not in Cartesian coordinates");
    // The builder's (2, 2, 2) is still there, so the refusal comes before any reference is
    // written; a processed chain would show (1, 0, 0) here.
    EXPECT_EQ(m.connectivity[1], (i3{2, 2, 2}));
  }
}

TEST(CreateConnectivityCartesian, SuccessLeavesTheErrorPairAlone) {
  molecule_record m = cartesian({{0, 0, 0}, {1.5f, 0, 0}}, {"C", "C"});
  err_molec = true;
  err_molec_mess = "earlier failure";
  create_connectivity_cartesian(m);
  EXPECT_TRUE(err_molec);
  EXPECT_EQ(err_molec_mess, "earlier failure");
  EXPECT_EQ(m.connectivity[1], (i3{1, 0, 0}));

  // No atoms: nothing happens.
  molecule_record empty;
  init_molecule(empty);
  // The kind has to be valid here, otherwise the kind check would raise the error and the case
  // without atoms would not be reached.
  empty.coordinate_kind = "C";
  init_err_molec();
  create_connectivity_cartesian(empty);
  EXPECT_FALSE(err_molec);
  EXPECT_EQ(empty.atom_count, 0);
}

}  // namespace
