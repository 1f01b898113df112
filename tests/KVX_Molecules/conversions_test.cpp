// Coordinate conversions of molecules: the common frame of every
// conversion, spherical and fractional coordinates, the conversions through
// Cartesian coordinates, and a molecule's placement in a crystal kept
// through all of them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "KVX_Cryst_Types.h"
#include "KVX_Molecules.h"
#include "conv_test_util.h"

namespace {

using namespace kvx_molecular_crystals;
using namespace conv_test;
using cell_t = kvx_crystal_metrics::crystal_cell_record;

// Radians per degree: multiplying by it turns degrees into radians for the standard functions, and
// dividing by it turns their results back into degrees.
constexpr double deg = std::numbers::pi / 180.0;

// ------------------------------------------------------------ the frame

struct member {
  // One conversion behind a common signature, so that the same checks can run over the whole
  // table. The source is the upper-case kind letter the conversion accepts. A null output pointer
  // asks for conversion in place, and the two messages are the full texts of its refusals.
  const char* name;
  char source;
  std::function<void(molecule_record&, molecule_record*)> call;
  const char* kind_message;
  const char* count_message;
};

// The lambdas hold the cell by reference, so the cell must outlive the returned table; both
// callers keep it in a local variable declared first. The order of the rows matters too, because
// step_one in SuccessNeverClearsThePair is matched to them by position. Messages are compared in
// full, including small differences in wording between the conversions.
std::vector<member> members(const cell_t& cell) {
  return {
      {"cartesian_to_spherical", 'C', [](molecule_record& m, molecule_record* o) { cartesian_to_spherical(m, o); },
       "Error in Cartesian_to_Spherical: the input molecule is not in Cartesian coordinates",
       "Error in Cartesian_to_Spherical: No atoms are defined"},
      {"spherical_to_cartesian", 'S', [](molecule_record& m, molecule_record* o) { spherical_to_cartesian(m, o); },
       "Error in Spherical_to_Cartesian: the input molecule is not in Spherical coordinates",
       "Error in Spherical_to_Cartesian: No atoms are defined"},
      {"fractional_to_cartesian", 'F',
       [&cell](molecule_record& m, molecule_record* o) { fractional_to_cartesian(m, cell, o); },
       "Error in Fractional_to_Cartesian: the input molecule is not in fractional coordinates",
       "Error in Fractional_to_Cartesian: No atoms are defined"},
      {"cartesian_to_fractional", 'C',
       [&cell](molecule_record& m, molecule_record* o) { cartesian_to_fractional(m, cell, o); },
       "Error in Cartesian_to_Fractional: the input molecule is not in Cartesian coordinates",
       "Error in Cartesian_to_Fractional: No atoms are defined on molecule variable"},
      {"zmatrix_to_cartesian", 'Z', [](molecule_record& m, molecule_record* o) { zmatrix_to_cartesian(m, o); },
       "Error in Zmatrix_to_Cartesian: the input molecule is not a Z-matrix",
       "Error in Zmatrix_to_Cartesian: Not atoms are defined"},
      {"cartesian_to_zmatrix", 'C',
       [&cell](molecule_record& m, molecule_record* o) { cartesian_to_zmatrix(m, o, &cell); },
       "Error in Cartesian_to_Zmatrix: the input molecule is not in Cartesian coordinates",
       "Error in Cartesian_to_Zmatrix: Not atoms are defined"},
      {"fractional_to_zmatrix", 'F',
       [&cell](molecule_record& m, molecule_record* o) { fractional_to_zmatrix(m, cell, o); },
       "Error in Fractional_to_Zmatrix: the input molecule is not in Fractional coordinates",
       "Error in Fractional_to_Zmatrix: No atoms are defined"},
      {"fractional_to_spherical", 'F',
       [&cell](molecule_record& m, molecule_record* o) { fractional_to_spherical(m, cell, o); },
       "Error in Fractional_to_Spherical: the input molecule is not in Fractional coordinates",
       "Error in Fractional_to_Spherical: No atoms are defined"},
      {"spherical_to_fractional", 'S',
       [&cell](molecule_record& m, molecule_record* o) { spherical_to_fractional(m, cell, o); },
       "Error in Spherical_to_Fractional: the input molecule is not in Spherical coordinates",
       "Error in Spherical_to_Fractional: No atoms are defined"},
      {"spherical_to_zmatrix", 'S',
       [&cell](molecule_record& m, molecule_record* o) { spherical_to_zmatrix(m, o, &cell); },
       "Error in Spherical_to_ZMatrix: the input molecule is not in Spherical coordinates",
       "Error in Spherical_to_ZMatrix: No atoms are defined"},
      {"zmatrix_to_fractional", 'Z',
       [&cell](molecule_record& m, molecule_record* o) { zmatrix_to_fractional(m, cell, o); },
       "Error in Zmatrix_to_Fractional: the input molecule is not in Zmatrix coordinates",
       "Error in Zmatrix_to_Fractional: No atoms found"},
      {"zmatrix_to_spherical", 'Z', [](molecule_record& m, molecule_record* o) { zmatrix_to_spherical(m, o); },
       "Error in Zmatrix_to_Spherical: the input molecule is not in Zmatrix coordinates",
       "Error in Zmatrix_to_Spherical: No atoms found"},
  };
}

TEST(ConversionFrame, KindThenCountRefusalsOfEveryMember) {
  const cell_t cell = cubic(10);
  for (const member& mb : members(cell)) {
    // Gives the lower-case form of the source letter, for example 'C' - 'A' + 'a' = 'c', to show
    // that kinds are case-sensitive.
    const char lower = static_cast<char>(mb.source - 'A' + 'a');
    // Wrong kinds (a lower-case letter, another letter, blank, an empty
    // record) are refused with the kind message, even without atoms; the
    // right kind without atoms gets the count message.
    struct row {
      std::string kind;
      int32_t atoms;
      bool kind_fails;
    };
    // The second row has both a wrong kind and no atoms and must get the kind message, which fixes
    // the order of the two checks. The last row shows that a negative count is refused in the same
    // way as zero.
    const row rows[] = {{std::string(1, lower), 2, true},
                        {mb.source == 'C' ? "F" : "C", 0, true},
                        {" ", 2, true},
                        {"", 0, true},
                        {std::string(1, mb.source), 0, false},
                        {std::string(1, mb.source), -3, false}};
    for (const row& r : rows) {
      // Kind and count are overwritten after the record is built, so the rows without atoms use a
      // default record whose count is simply set to 0 or -3.
      molecule_record m = r.atoms > 0 ? make_molecule('C', {{1, 2, 3}, {4, 5, 6}}) : molecule_record{};
      m.coordinate_kind = r.kind;
      m.atom_count = r.atoms;
      const molecule_record before = m;
      // The output starts with three atoms and a crystal flag, so that expect_empty can tell a
      // real reset from an output that was never touched.
      molecule_record out = make_molecule('C', {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
      out.in_crystal = true;
      init_err_molec();
      mb.call(m, &out);
      EXPECT_TRUE(err_molec) << mb.name << " '" << r.kind << "'";
      EXPECT_EQ(err_molec_mess, r.kind_fails ? mb.kind_message : mb.count_message)
          << mb.name << " '" << r.kind << "'";
      EXPECT_TRUE(same_record(m, before)) << mb.name;
      expect_empty(out);
      // Without an output the input stays as it was too.
      mb.call(m, nullptr);
      // With a null output the molecule is both input and result, so a refusal must come before
      // the first write to it.
      EXPECT_TRUE(same_record(m, before)) << mb.name;
    }
  }
}

TEST(ConversionFrame, SuccessNeverClearsThePair) {
  // Every member on a valid placed molecule of its source kind: a clean
  // pair stays clean; an earlier failure stays standing after a direct
  // conversion, while a conversion through Cartesian coordinates of a
  // placed molecule sees it as the failure of its first step (the one into
  // Z-matrix from fractional, which reads no flag, excepted).
  const cell_t cell = cubic(10);
  // Turns a kind letter into the row of the hand table that hand_molecule takes: C is 0, F is 1, S
  // is 2, and anything else, here Z, is 3.
  const auto index = [](char k) { return k == 'C' ? 0 : k == 'F' ? 1 : k == 'S' ? 2 : 3; };
  // Expected message for each row of members() when an earlier failure is standing, in the same
  // order; nullptr means that the old message stays and the result is delivered. The first six are
  // the direct conversions. Row 10, zmatrix_to_fractional, is nullptr as well, since it goes on to
  // its second step without looking at the flag.
  const char* step_one[] = {nullptr,
                            nullptr,
                            nullptr,
                            nullptr,
                            nullptr,
                            nullptr,
                            "Error in Fractional_to_Zmatrix: Intermediate procedure fail (I)!",
                            "Error in Fractional_to_Spherical: Intermediate procedure fail (I)!",
                            "Error in Spherical_to_Fractional: Intermediate procedure fail (I)!",
                            "Error in Spherical_to_Zmatrix: Intermediate procedure fail (I)!",
                            nullptr,
                            "Error in Zmatrix_to_Spherical: Intermediate procedure fail (I)!"};
  const std::vector<member> all = members(cell);
  for (size_t k = 0; k < all.size(); ++k) {
    const member& mb = all[k];
    // The hand molecule is placed and has its references set, so no conversion can refuse it for
    // missing crystal data, and the first run has to succeed for every row.
    molecule_record m = hand_molecule(index(mb.source));
    molecule_record out;
    init_err_molec();
    mb.call(m, &out);
    EXPECT_FALSE(err_molec) << mb.name << ": " << err_molec_mess;
    EXPECT_TRUE(err_molec_mess.empty()) << mb.name;
    EXPECT_EQ(out.atom_count, 4) << mb.name;

    stale_error();
    // The output still holds the four atoms of the first run, so an empty record after this call
    // proves that it was reset.
    mb.call(m, &out);
    EXPECT_TRUE(err_molec) << mb.name;
    if (step_one[k]) {
      EXPECT_EQ(err_molec_mess, step_one[k]) << mb.name;
      expect_empty(out);
    } else {
      // The old text has to survive unchanged while the output is still filled: for these
      // conversions the flag neither stops the work nor is altered by it.
      EXPECT_EQ(err_molec_mess, "earlier failure") << mb.name;
      EXPECT_EQ(out.atom_count, 4) << mb.name;
    }
  }
}

TEST(ConversionFrame, SuccessLeavesAnEarlierFailureStanding) {
  // Direct conversions never clear the pair.
  molecule_record s = make_molecule('S', {{1, 90, 0}, {2, 45, 30}});
  // Connectivity and placement are set so that the comparison further down covers them as data to
  // be carried, not just as default values.
  s.has_connectivity = true;
  s.connectivity[1] = {1, 0, 0};
  place(s, {0.1f, 0.2f, 0.3f}, identity);
  const molecule_record before = s;
  molecule_record out;
  stale_error();
  spherical_to_cartesian(s, &out);
  EXPECT_TRUE(err_molec);
  EXPECT_EQ(err_molec_mess, "earlier failure");
  EXPECT_TRUE(same_record(s, before));
  EXPECT_EQ(out.coordinate_kind, "C");
  // Everything but the coordinates and the kind is carried.
  molecule_record expect = before;
  expect.coordinate_kind = "C";
  // The coordinates are taken from the result itself, because this test is about the other fields;
  // the numbers are checked in the point tests below.
  expect.coords = out.coords;
  EXPECT_TRUE(same_record(out, expect));

  // In place, the same record comes back converted; converting it again is
  // refused by kind.
  spherical_to_cartesian(s);
  // The in-place call must give exactly the record delivered through the output pointer, so the
  // two ways of calling cannot drift apart.
  EXPECT_TRUE(same_record(s, out));
  init_err_molec();
  spherical_to_cartesian(s);
  EXPECT_EQ(err_molec_mess, "Error in Spherical_to_Cartesian: the input molecule is not in Spherical coordinates");
}

// ------------------------------------------------------------- spherical

TEST(Spherical, CartesianToSphericalPoints) {
  struct row {
    vec3<float> x;
    vec3<double> s;
  };
  // Theta is measured from +z and phi from +x towards +y. The sign of a zero y decides between phi
  // 180 and -180 on the negative x axis. In the last two rows the true theta would differ from 0
  // or 180 by about 8e-5 degrees and phi would be 45 or 135, both outside the tolerance, so the
  // rows do test the move onto the axis.
  const row rows[] = {
      {{1, 1, 0}, {std::sqrt(2.0), 90, 45}},
      {{3, 4, 0}, {5, 90, std::atan2(4.0, 3.0) / deg}},
      {{1, 1, 1}, {std::sqrt(3.0), std::acos(1 / std::sqrt(3.0)) / deg, 45}},
      {{0, 0, 0}, {0, 0, 0}},
      {{0, 0, 5}, {5, 0, 0}},
      {{0, 0, -2}, {2, 180, 0}},
      {{0, 1, 0}, {1, 90, 90}},
      {{0, -1, 0}, {1, 90, -90}},
      {{-1, 0, 0}, {1, 90, 180}},
      {{-1, -0.0f, 0}, {1, 90, -180}},
      // So near the z axis that x and y are lost: on the axis, phi 0.
      {{0.000001f, 0.000001f, 1}, {1, 0, 0}},
      {{-0.000001f, 0.000001f, -1}, {1, 180, 0}},
  };
  for (const row& r : rows) {
    molecule_record c = make_molecule('C', {r.x});
    init_err_molec();
    cartesian_to_spherical(c);
    ASSERT_FALSE(err_molec);
    EXPECT_EQ(c.coordinate_kind, "S");
    // One tolerance serves a length and two angles in degrees; the label gives x and y so that a
    // failing row can be found.
    expect_near3(c.coords[0], r.s, 2e-5, std::to_string(r.x[0]) + "," + std::to_string(r.x[1]));
  }
}

TEST(Spherical, SphericalToCartesianPoints) {
  // Cosine of 30 degrees, which is also the sine of 60, used to write the expected values in
  // closed form.
  const double c30 = std::sqrt(3.0) / 2;
  struct row {
    vec3<float> s;
    vec3<double> x;
    double tol;
  };
  // Worked row: (1.5, 60, -135) gives x = y = 1.5 * sin 60 * cos 135 = -0.75 * c30 * sqrt(2),
  // about -0.919, and z = 1.5 * cos 60 = 0.75. A negative radius sends the point through the
  // origin, so (-2, 30, 0) is the opposite of (2, 30, 0). Rows with a tolerance of 0 must match
  // exactly.
  const row rows[] = {
      {{0, 33, 77}, {0, 0, 0}, 0},
      {{2.5f, 0, 123}, {0, 0, 2.5}, 0},  // the sine of 0 is exactly 0
      {{2, 30, 0}, {1, 0, 2 * c30}, 1e-7},
      {{3, 90, 0}, {3, 0, 0}, 1e-15},
      {{1, 90, 90}, {0, 1, 0}, 1e-15},
      {{2, 180, 40}, {0, 0, -2}, 1e-15},
      {{-2, 30, 0}, {-1, 0, -2 * c30}, 1e-7},
      {{1.5f, 60, -135}, {-0.75 * c30 * std::sqrt(2.0), -0.75 * c30 * std::sqrt(2.0), 0.75}, 2e-7},
  };
  for (const row& r : rows) {
    molecule_record m = make_molecule('S', {r.s});
    init_err_molec();
    spherical_to_cartesian(m);
    ASSERT_FALSE(err_molec);
    EXPECT_EQ(m.coordinate_kind, "C");
    expect_near3(m.coords[0], r.x, r.tol, std::to_string(r.s[1]));
  }
  // Exact values: x = 1 and y = 0 for (2, 30, 0); z of (3, 90, 0) is not
  // snapped to 0.
  molecule_record m = make_molecule('S', {{2, 30, 0}, {3, 90, 0}});
  spherical_to_cartesian(m);
  EXPECT_EQ(m.coords[0][0], 1.0f);
  EXPECT_EQ(m.coords[0][1], 0.0f);
  EXPECT_NE(m.coords[1][2], 0.0f);
  // The leftover is 3 * cos(90 degrees) with the angle held in double, about 1.8e-16. Trigonometry
  // in float would leave about -1.3e-7 and fail here.
  EXPECT_NEAR(m.coords[1][2], 3 * 6.123e-17, 1e-19);
  // theta -30, phi 0 is theta 30, phi 180.
  molecule_record a = make_molecule('S', {{1, -30, 0}, {1, 30, 180}});
  spherical_to_cartesian(a);
  // A negative theta tilts the point to the other side of the z axis, which is the same as turning
  // phi by 180 degrees; both atoms come from the same call.
  expect_near3(a.coords[0], {a.coords[1][0], a.coords[1][1], a.coords[1][2]}, 1e-7);
}

TEST(Spherical, RoundTripOfANonPlanarMolecule) {
  molecule_record m = make_molecule(
      'C', {{0.31f, -0.42f, 0.17f}, {1.72f, -0.25f, 0.40f}, {2.20f, 1.02f, 1.05f}, {-0.35f, 0.71f, -0.48f}});
  // Each step writes to its own record, so the starting coordinates remain available for the
  // comparison.
  molecule_record s, c;
  init_err_molec();
  cartesian_to_spherical(m, &s);
  spherical_to_cartesian(s, &c);
  ASSERT_FALSE(err_molec);
  for (int i = 0; i < 4; ++i) {
    expect_near3(c.coords[i], {m.coords[i][0], m.coords[i][1], m.coords[i][2]}, 2e-6);
    // The radius is also checked against the plain distance from the origin, because a round trip
    // alone would not notice an error that the way back undoes.
    EXPECT_NEAR(s.coords[i][0], std::hypot(m.coords[i][0], m.coords[i][1], m.coords[i][2]), 1e-6);
  }
}

// ------------------------------------------------------------ fractional

TEST(Fractional, PlacedMoleculeInACubicCell) {
  const cell_t cell = cubic(10);
  // Stored identity: offsets from the centre times 10.
  molecule_record m = make_molecule('F', {{0.6f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.45f, 0.62f, 0.5f}});
  place(m, {0.5f, 0.5f, 0.5f}, identity);
  molecule_record c;
  init_err_molec();
  // The offset from the centre is taken first and then scaled by the cell: atom 3 has the offset
  // (-0.05, 0.12, 0), which becomes (-0.5, 1.2, 0) in a cell of 10.
  fractional_to_cartesian(m, cell, &c);
  ASSERT_FALSE(err_molec);
  expect_near3(c.coords[0], {1, 0, 0}, 1e-6);
  EXPECT_EQ(c.coords[1], (vec3<float>{0, 0, 0})) << "an atom at the centre is exactly 0";
  expect_near3(c.coords[2], {-0.5, 1.2, 0}, 1e-6);
  EXPECT_EQ(c.centre, m.centre);
  EXPECT_TRUE(c.in_crystal);

  // Without a valid matrix it is built from the angles: polar (90, 0, 0)
  // turns the molecule's x axis into the crystal's y axis, so the crystal
  // offset (0, 1, 0) is the molecule's (1, 0, 0).
  molecule_record p = make_molecule('F', {{0.5f, 0.6f, 0.5f}});
  place(p, {0.5f, 0.5f, 0.5f}, identity);
  p.has_euler_matrix = false;
  // The stored matrix is emptied as well, so a conversion that used it in spite of the cleared
  // flag would give zeros instead of (1, 0, 0).
  p.euler_matrix = {};
  p.orientation = {90, 0, 0};
  molecule_record pc;
  fractional_to_cartesian(p, cell, &pc);
  expect_near3(pc.coords[0], {1, 0, 0}, 1e-6);
  EXPECT_TRUE(pc.has_euler_matrix);
  // Column 0 of the matrix is the image of the molecule's x axis and row 1 is the crystal's y
  // axis, so this element is 1 for the rotation described above.
  EXPECT_NEAR(pc.euler_matrix[1][0], 1.0f, 1e-7);
  EXPECT_FALSE(p.has_euler_matrix) << "the input keeps its state";

  // A stored matrix wins over angles that do not match it.
  molecule_record q = p;
  // The copy keeps the angles (90, 0, 0) beside a matrix that says no rotation. The offset of 0.1
  // along y then stays on y, giving (0, 1, 0), where the angles would have given (1, 0, 0).
  q.has_euler_matrix = true;
  q.euler_matrix = identity;
  fractional_to_cartesian(q, cell);
  expect_near3(q.coords[0], {0, 1, 0}, 1e-6);
}

TEST(Fractional, CartesianToFractionalInACubicCell) {
  const cell_t cell = cubic(10);
  molecule_record m = make_molecule('C', {{1, 2, 3}, {0, 0, 0}});
  place(m, {0.5f, 0.5f, 0.5f}, identity);
  m.has_euler_matrix = false;
  m.orientation = {0, 0, 0};
  molecule_record f;
  init_err_molec();
  cartesian_to_fractional(m, cell, &f);
  ASSERT_FALSE(err_molec);
  EXPECT_EQ(f.coordinate_kind, "F");
  // Each coordinate is divided by the edge of 10 and added to the centre, for example 2 / 10 + 0.5
  // = 0.7.
  expect_near3(f.coords[0], {0.6, 0.7, 0.8}, 1e-7);
  EXPECT_EQ(f.coords[1], m.centre);
  EXPECT_TRUE(f.has_euler_matrix);
  EXPECT_EQ(f.euler_matrix, identity);
  // The matrix built from the angles goes into the output only; the input keeps its flag cleared.
  EXPECT_FALSE(m.has_euler_matrix);

  // Polar (90, 0, 0): the molecule's x goes to the crystal's y, the
  // cosine of 90 not snapped.
  molecule_record p = make_molecule('C', {{1, 0, 0}});
  // The centre is at the origin on purpose: added to 0.5, the tiny leftover from the cosine of 90
  // would vanish in rounding and the last check could not see it.
  place(p, {0, 0, 0}, identity);
  p.has_euler_matrix = false;
  p.orientation = {90, 0, 0};
  cartesian_to_fractional(p, cell);
  expect_near3(p.coords[0], {0, 0.1, 0}, 1e-7);
  EXPECT_NE(p.coords[0][0], 0.0f);

  // Not placed: refused even with a matrix.
  molecule_record u = make_molecule('C', {{1, 2, 3}});
  u.has_euler_matrix = true;
  u.euler_matrix = identity;
  // Starting the output as a full copy makes the reset visible. The pair is still clean from the
  // successful calls above, so the message read next belongs to this call.
  molecule_record out = u;
  cartesian_to_fractional(u, cell, &out);
  EXPECT_EQ(err_molec_mess, "Error in Cartesian_to_Fractional: the input molecule haven't crystal information");
  expect_empty(out);
  EXPECT_EQ(u.coordinate_kind, "C");
}

// A triclinic cell, x along a.
cell_t triclinic() {
  cell_t cell{};
  kvx_crystal_metrics::set_crystal_cell({7.5f, 8.9f, 10.3f}, {81.0f, 97.0f, 112.0f}, cell, 'A');
  return cell;
}

// Distance of two fractional points by the metric tensor, in double.
double metric_distance(const vec3<float>& p, const vec3<float>& q) {
  // The same edges and angles as in triclinic(), repeated in double so that the reference does not
  // depend on the library's matrices. The two places must be changed together.
  const double a[3] = {7.5, 8.9, 10.3};
  const double ang[3] = {81.0, 97.0, 112.0};  // alpha (b,c), beta (a,c), gamma (a,b)
  double g[3][3];
  for (int i = 0; i < 3; ++i) g[i][i] = a[i] * a[i];
  // Off-diagonal terms are the products of two edges and the cosine of the angle between them,
  // here 7.5 * 8.9 * cos 112, about -25.0. The tensor is symmetric, so both halves are filled.
  g[0][1] = g[1][0] = a[0] * a[1] * std::cos(ang[2] * deg);
  g[0][2] = g[2][0] = a[0] * a[2] * std::cos(ang[1] * deg);
  g[1][2] = g[2][1] = a[1] * a[2] * std::cos(ang[0] * deg);
  double s = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s += (p[i] - q[i]) * g[i][j] * (p[j] - q[j]);
  return std::sqrt(s);
}

TEST(Fractional, UnplacedMoleculeGoesToItsInternalFrame) {
  const cell_t cell = triclinic();
  molecule_record m = make_molecule(
      'F', {{0.12f, 0.31f, 0.05f}, {0.27f, 0.35f, 0.11f}, {0.18f, 0.45f, 0.09f}, {0.10f, 0.36f, 0.19f}});
  m.centre = {0.3f, 0.3f, 0.3f};  // ignored when not placed
  m.orientation = {20, 30, 40};
  molecule_record c;
  stale_error();
  fractional_to_cartesian(m, cell, &c);
  EXPECT_FALSE(err_molec) << "the internal frame clears the pair";
  EXPECT_EQ(c.coordinate_kind, "C");
  const auto& x = c.coords;
  EXPECT_EQ(x[0], (vec3<float>{0, 0, 0}));
  // The internal frame puts atom 1 at the origin, atom 2 on +x at its true distance and atom 3 in
  // the xy plane with positive y. The checks below follow that order.
  EXPECT_NEAR(x[1][0], metric_distance(m.coords[0], m.coords[1]), 1e-5);
  EXPECT_NEAR(x[1][1], 0.0f, 2e-6);
  EXPECT_NEAR(x[1][2], 0.0f, 2e-6);
  EXPECT_GT(x[2][1], 0.0f);
  EXPECT_NEAR(x[2][2], 0.0f, 2e-6);
  // All six distances between atoms must agree with the metric tensor, which shows that the change
  // of frame moved the molecule without stretching it.
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      EXPECT_NEAR(dist(x[i], x[j]), metric_distance(m.coords[i], m.coords[j]), 1e-5);
  EXPECT_EQ(c.centre, m.centre);

  // One and two atoms: the atoms that exist are placed.
  molecule_record one = make_molecule('F', {{0.1f, 0.2f, 0.3f}});
  fractional_to_cartesian(one, cell);
  EXPECT_FALSE(err_molec);
  EXPECT_EQ(one.coords[0], (vec3<float>{0, 0, 0}));
  molecule_record two = make_molecule('F', {{0.1f, 0.2f, 0.3f}, {0.2f, 0.1f, 0.35f}});
  // The distance has to be taken before the call, which overwrites the fractional coordinates in
  // place.
  const float d = static_cast<float>(metric_distance(two.coords[0], two.coords[1]));
  fractional_to_cartesian(two, cell);
  EXPECT_FALSE(err_molec);
  expect_near3(two.coords[1], {d, 0, 0}, 1e-5);
  EXPECT_EQ(two.coords[1][1], 0.0f);

  // Three atoms on one line: refused, nothing delivered.
  molecule_record line = make_molecule('F', {{0, 0, 0}, {0.1f, 0, 0}, {0.2f, 0, 0}});
  molecule_record out;
  // Atoms in a row along a give atom 2 its axis but leave the xy plane undefined, so no frame can
  // be built. The message comes from the step that orients the molecule, not from
  // fractional_to_cartesian itself.
  fractional_to_cartesian(line, cubic(10), &out);
  EXPECT_EQ(err_molec_mess, "Error in Fix_Orient_Cartesian: the three reference atoms are on one line");
  expect_empty(out);
  EXPECT_EQ(line.coordinate_kind, "F");
}

TEST(Fractional, RoundTripsOfAPlacedMolecule) {
  const cell_t cell = triclinic();
  // With the matrix flag cleared, the three angles are read according to the rotation kind, so
  // both kinds have to give a rotation that the way back undoes exactly enough.
  for (const char* kind : {"P", "E"}) {
    molecule_record m = make_molecule(
        'F', {{0.12f, 0.31f, 0.05f}, {0.27f, 0.35f, 0.11f}, {0.18f, 0.45f, 0.09f}, {0.10f, 0.36f, 0.19f}});
    place(m, {0.2f, 0.35f, 0.1f}, identity);
    m.has_euler_matrix = false;
    m.rotation_kind = kind;
    m.orientation = {31, 47, -112};
    molecule_record c, f;
    stale_error();
    fractional_to_cartesian(m, cell, &c);
    EXPECT_EQ(err_molec_mess, "earlier failure") << "a placed molecule leaves the pair";
    // The standing failure has served its purpose; it is cleared so that the check after the
    // second conversion speaks for that conversion alone.
    init_err_molec();
    cartesian_to_fractional(c, cell, &f);
    ASSERT_FALSE(err_molec);
    for (int i = 0; i < 4; ++i) {
      expect_near3(f.coords[i], {m.coords[i][0], m.coords[i][1], m.coords[i][2]}, 1e-6, kind);
      // Distances are checked as well because a matrix that is not a pure rotation could still
      // pass the round trip.
      for (int j = i + 1; j < 4; ++j)
        EXPECT_NEAR(dist(c.coords[i], c.coords[j]), metric_distance(m.coords[i], m.coords[j]), 1e-5);
    }
  }
}

// ------------------------------------------------- placement in a crystal

// A Cartesian molecule in its own frame (atom 1 off the origin), placed by
// polar angles in a triclinic cell, and its fractional coordinates.
struct placed_case {
  // Filled by its initialiser, so placed() can use the cell without setting it up first.
  cell_t cell = triclinic();
  molecule_record cart;
  molecule_record frac;
};

placed_case placed() {
  placed_case p;
  p.cart = make_molecule('C', {{0.31f, -0.42f, 0.17f},
                               {1.72f, -0.25f, 0.40f},
                               {2.20f, 1.02f, 1.05f},
                               {-0.35f, 0.71f, -0.48f},
                               {2.51f, -1.30f, -0.22f}});
  set_refs(p.cart, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 3}, {2, 1, 3}});
  place(p.cart, {0.21f, 0.33f, 0.57f}, identity);
  // The identity passed to place is only a filler: with the flag cleared, the angles on the next
  // line define the orientation.
  p.cart.has_euler_matrix = false;
  p.cart.orientation = {25, 64, -140};
  init_err_molec();
  // This fractional form is the reference for every route in the test below. The pair is left as
  // the conversion set it, so the caller has to look at it before using the record.
  cartesian_to_fractional(p.cart, p.cell, &p.frac);
  return p;
}

void expect_same_fractional(const molecule_record& got, const molecule_record& want, double tol,
                            const std::string& what) {
  // A fatal check in a helper ends only the helper: the test goes on, but coordinates of another
  // kind are not compared.
  ASSERT_EQ(got.coordinate_kind, "F") << what;
  for (int i = 0; i < want.atom_count; ++i)
    expect_near3(got.coords[i], {want.coords[i][0], want.coords[i][1], want.coords[i][2]}, tol, what);
}

TEST(Placement, KeptThroughEveryConversion) {
  placed_case p = placed();
  ASSERT_FALSE(err_molec);

  // Cartesian -> Z-matrix (new centre and orientation) -> fractional.
  molecule_record z, back;
  // Atom 1 lies off the origin of the molecule's frame, whereas a Z-matrix starts at atom 1. The
  // centre therefore has to move to that atom in crystal coordinates, and this is what the cell is
  // needed for.
  cartesian_to_zmatrix(p.cart, &z, &p.cell);
  ASSERT_FALSE(err_molec) << err_molec_mess;
  EXPECT_TRUE(z.has_euler_matrix);
  zmatrix_to_fractional(z, p.cell, &back);
  ASSERT_FALSE(err_molec) << err_molec_mess;
  // The fractional positions are the right thing to compare: centre, orientation and internal
  // coordinates may all change along the way, but the atoms must stay where they are in the
  // crystal. Routes through a Z-matrix get ten times the tolerance of the spherical one.
  expect_same_fractional(back, p.frac, 2e-5, "C->Z->F");
  // The first atom now sits at the new centre.
  EXPECT_EQ(back.coords[0], z.centre);

  // Fractional -> Z-matrix -> fractional, and -> spherical -> fractional.
  molecule_record fz, fzf, fs, fsf;
  fractional_to_zmatrix(p.frac, p.cell, &fz);
  zmatrix_to_fractional(fz, p.cell, &fzf);
  expect_same_fractional(fzf, p.frac, 2e-5, "F->Z->F");
  fractional_to_spherical(p.frac, p.cell, &fs);
  spherical_to_fractional(fs, p.cell, &fsf);
  expect_same_fractional(fsf, p.frac, 2e-6, "F->S->F");
  // Spherical -> Z-matrix with the cell, then back to fractional.
  molecule_record sz, szf;
  // The input is the spherical form made from the fractional reference, so it still carries the
  // placement and the whole chain can be compared with that reference.
  spherical_to_zmatrix(fs, &sz, &p.cell);
  zmatrix_to_fractional(sz, p.cell, &szf);
  expect_same_fractional(szf, p.frac, 2e-5, "S->Z->F");
  ASSERT_FALSE(err_molec) << err_molec_mess;
  // The molecules read stay as they were.
  EXPECT_EQ(p.frac.coordinate_kind, "F");
  EXPECT_EQ(fs.coordinate_kind, "S");
}

// ------------------------------------------ conversions through Cartesian

TEST(Composites, StepMessagesAndStaleFlags) {
  const cell_t cell = cubic(10);
  // The oxygen is at the origin, which several rows depend on; the rows that need atom 1 elsewhere
  // overwrite its coordinates.
  const auto water_s = [] {  // spherical: O at the centre, two H
    molecule_record m = make_molecule('S', {{0, 0, 0}, {0.96f, 90, 0}, {0.96f, 90, 104.5f}});
    return m;
  };
  struct row {
    const char* what;
    std::function<void(molecule_record&, molecule_record*)> call;
    std::function<molecule_record()> input;
    bool stale;
    const char* message;  // nullptr: success
  };
  // Stage (I) names a failure seen after the step into Cartesian form, stage (II) one in the step
  // out of it. One or two atoms fail at (II) on the way to a Z-matrix, while three pass, and a
  // single atom is enough for spherical coordinates. An unplaced fractional molecule gets through
  // with an old flag, because building its internal frame clears the pair.
  const row rows[] = {
      {"F->Z one atom placed", [&](molecule_record& m, molecule_record* o) { fractional_to_zmatrix(m, cell, o); },
       [] { molecule_record m = make_molecule('F', {{0.5f, 0.5f, 0.5f}}); place(m, {0.5f, 0.5f, 0.5f}, identity); return m; },
       false, "Error in Fractional_to_Zmatrix: Intermediate procedure fail (II)!"},
      {"F->S one atom placed", [&](molecule_record& m, molecule_record* o) { fractional_to_spherical(m, cell, o); },
       [] { molecule_record m = make_molecule('F', {{0.5f, 0.5f, 0.6f}}); place(m, {0.5f, 0.5f, 0.5f}, identity); return m; },
       false, nullptr},
      {"F->Z placed, stale flag", [&](molecule_record& m, molecule_record* o) { fractional_to_zmatrix(m, cell, o); },
       [] { molecule_record m = make_molecule('F', {{0.5f, 0.5f, 0.5f}, {0.6f, 0.5f, 0.5f}, {0.5f, 0.6f, 0.5f}});
            // The molecule is complete, with three atoms, references and placement, so the
            // standing flag is the only thing that can make this row fail.
            set_refs(m, {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}}); place(m, {0.5f, 0.5f, 0.5f}, identity); return m; },
       true, "Error in Fractional_to_Zmatrix: Intermediate procedure fail (I)!"},
      {"F->S unplaced, stale flag cleared on the way",
       [&](molecule_record& m, molecule_record* o) { fractional_to_spherical(m, cell, o); },
       [] { return make_molecule('F', {{0.5f, 0.5f, 0.5f}, {0.6f, 0.5f, 0.5f}, {0.5f, 0.6f, 0.5f}}); },
       true, nullptr},
      {"S->F unplaced", [&](molecule_record& m, molecule_record* o) { spherical_to_fractional(m, cell, o); },
       water_s, false, "Error in Spherical_to_Fractional: Intermediate procedure fail (II)!"},
      {"S->F placed, stale flag", [&](molecule_record& m, molecule_record* o) { spherical_to_fractional(m, cell, o); },
       [&] { molecule_record m = water_s(); place(m, {0, 0, 0}, identity); return m; },
       true, "Error in Spherical_to_Fractional: Intermediate procedure fail (I)!"},
      {"S->Z two atoms", [](molecule_record& m, molecule_record* o) { spherical_to_zmatrix(m, o); },
       [] { return make_molecule('S', {{0, 0, 0}, {1, 90, 0}}); },
       false, "Error in Spherical_to_Zmatrix: Intermediate procedure fail (II)!"},
      {"S->Z placed, atom 1 off the origin, no cell",
       [](molecule_record& m, molecule_record* o) { spherical_to_zmatrix(m, o); },
       [&] { molecule_record m = water_s(); m.coords[0] = {1, 90, 0}; m.coords[1] = {1.9f, 90, 10};
             // Atom 1 is now 1 away from the origin, so the centre would have to move, and without
             // a cell that shift cannot be expressed in crystal coordinates. The next row has the
             // same molecule and succeeds because it passes the cell.
             place(m, {0, 0, 0}, identity); return m; },
       false, "Error in Spherical_to_Zmatrix: Intermediate procedure fail (II)!"},
      {"S->Z placed, atom 1 off the origin, with the cell",
       [&](molecule_record& m, molecule_record* o) { spherical_to_zmatrix(m, o, &cell); },
       [&] { molecule_record m = water_s(); m.coords[0] = {1, 90, 0}; m.coords[1] = {1.9f, 90, 10};
             place(m, {0, 0, 0}, identity); return m; },
       false, nullptr},
      {"S->Z placed, atom 1 at the origin, no cell",
       [](molecule_record& m, molecule_record* o) { spherical_to_zmatrix(m, o); },
       [&] { molecule_record m = water_s(); place(m, {0, 0, 0}, identity); return m; }, false, nullptr},
      {"S->Z stale flag", [](molecule_record& m, molecule_record* o) { spherical_to_zmatrix(m, o); },
       water_s, true, "Error in Spherical_to_Zmatrix: Intermediate procedure fail (I)!"},
      {"Z->S stale flag", [](molecule_record& m, molecule_record* o) { zmatrix_to_spherical(m, o); },
       [] { return make_molecule('Z', {{0, 0, 0}, {1, 0, 0}, {1, 100, 0}}); },
       true, "Error in Zmatrix_to_Spherical: Intermediate procedure fail (I)!"},
  };
  for (const row& r : rows) {
    molecule_record m = r.input();
    const molecule_record before = m;
    // One atom of another molecule waits in the output, so both a reset and a delivery can be told
    // from an untouched record.
    molecule_record out = make_molecule('C', {{1, 1, 1}});
    if (r.stale)
      stale_error();
    else
      init_err_molec();
    r.call(m, &out);
    // Checked for failing and succeeding rows alike: the intermediate Cartesian form must not leak
    // into the input.
    EXPECT_TRUE(same_record(m, before)) << r.what;
    if (r.message) {
      EXPECT_TRUE(err_molec) << r.what;
      EXPECT_EQ(err_molec_mess, r.message) << r.what;
      expect_empty(out);
    } else {
      EXPECT_FALSE(err_molec) << r.what << ": " << err_molec_mess;
      EXPECT_EQ(out.atom_count, m.atom_count) << r.what;
      EXPECT_EQ(out.name, m.name) << r.what;
    }
  }
}

TEST(Composites, ZmatrixToFractionalAndSpherical) {
  const cell_t cell = cubic(10);
  // The record is left unplaced, so each part of the test can decide whether to place its copy.
  const auto zmol = [] {
    molecule_record m = make_molecule('Z', {{0, 0, 0}, {1.5f, 0, 0}, {1.2f, 110, 0}, {1.1f, 100, 60}});
    set_refs(m, {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {1, 2, 3}});
    return m;
  };
  // Placed: atom 1 lands exactly on the centre.
  molecule_record z = zmol();
  place(z, {0.25f, 0.5f, 0.75f}, identity);
  molecule_record f;
  init_err_molec();
  zmatrix_to_fractional(z, cell, &f);
  EXPECT_FALSE(err_molec);
  EXPECT_EQ(f.coordinate_kind, "F");
  EXPECT_EQ(f.coords[0], z.centre);
  // Atom 2 lies on +x of the molecule's frame, so with the unit orientation its x is 0.25 + 1.5 /
  // 10 = 0.4.
  expect_near3(f.coords[1], {0.4, 0.5, 0.75}, 1e-7);

  // Not placed: the second step's own message, the Cartesian form delivered.
  molecule_record u = zmol();
  molecule_record uf;
  zmatrix_to_fractional(u, cell, &uf);
  // The step's own text is passed on without a stage number. Unlike a direct
  // cartesian_to_fractional, which resets its output on this refusal, the composite leaves the
  // finished first step in it, so a caller must look at the kind as well as the flag.
  EXPECT_EQ(err_molec_mess, "Error in Cartesian_to_Fractional: the input molecule haven't crystal information");
  EXPECT_EQ(uf.coordinate_kind, "C");
  expect_near3(uf.coords[1], {1.5, 0, 0}, 0);
  EXPECT_EQ(u.coordinate_kind, "Z");
}

TEST(Composites, ZmatrixToFractionalInPlaceAndWithStaleFlag) {
  const cell_t cell = cubic(10);
  molecule_record z = make_molecule('Z', {{0, 0, 0}, {1.5f, 0, 0}, {1.2f, 110, 0}});
  z.connectivity[2] = {1, 2, 0};
  place(z, {0.25f, 0.5f, 0.75f}, identity);
  stale_error();
  zmatrix_to_fractional(z, cell);
  // The old failure is neither cleared nor taken for one of the first step, so the molecule is
  // converted in full although the flag is up.
  EXPECT_EQ(err_molec_mess, "earlier failure") << "no test between the steps";
  EXPECT_EQ(z.coordinate_kind, "F");
  EXPECT_EQ(z.coords[0], z.centre);

  // A first step that cannot build the molecule ends the call with its own
  // message and delivers nothing.
  molecule_record bad = make_molecule('Z', {{0, 0, 0}, {1.2f, 0, 0}, {1.06f, 180, 0}, {1.0f, 110, 60}});
  // Atom 3 makes an angle of 180 degrees at atom 2, which puts atoms 1 to 3 on one line. Atom 4
  // refers to exactly these three, so its torsion of 60 degrees has no plane to be measured from.
  set_refs(bad, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 2, 1}});
  place(bad, {0, 0, 0}, identity);
  const molecule_record before = bad;
  molecule_record out = before;
  init_err_molec();
  zmatrix_to_fractional(bad, cell, &out);
  // rfind with start position 0 succeeds only if the message begins with this text; the atom named
  // after it is left open.
  EXPECT_EQ(err_molec_mess.rfind("Error in Zmatrix_to_Cartesian: the reference atoms are on one line for atom: ", 0),
            0u);
  expect_empty(out);
  EXPECT_TRUE(same_record(bad, before));

  // One or two atoms convert too.
  for (int n = 1; n <= 2; ++n) {
    // The numbers 5, 6 and 7 sit in places that mean nothing for the first two atoms: atom 1 has
    // no internal coordinates and atom 2 only a distance. They must not affect the result.
    molecule_record small = n == 1 ? make_molecule('Z', {{5, 6, 7}}) : make_molecule('Z', {{5, 6, 7}, {1.1f, 6, 7}});
    molecule_record out_s;
    init_err_molec();
    // The result goes to a separate record, so the molecule is still a Z-matrix when it is placed
    // and converted again below.
    zmatrix_to_spherical(small, &out_s);
    EXPECT_FALSE(err_molec) << n;
    expect_near3(out_s.coords[0], {0, 0, 0}, 0);
    // Atom 2 lies on +x, hence theta 90 and phi 0. The expected 1.1f is the float value widened to
    // double, so a tolerance of 0 is possible.
    if (n == 2) expect_near3(out_s.coords[1], {1.1f, 90, 0}, 0);
    place(small, {0.1f, 0.2f, 0.3f}, identity);
    zmatrix_to_fractional(small, cell);
    EXPECT_FALSE(err_molec) << n;
    EXPECT_EQ(small.coords[0], small.centre);
  }

  // Spherical form: atom 1 at the origin, atom 2 on +x.
  molecule_record zs = make_molecule('Z', {{0, 0, 0}, {1.5f, 0, 0}, {1.2f, 110, 0}});
  init_err_molec();
  zmatrix_to_spherical(zs);
  EXPECT_FALSE(err_molec);
  EXPECT_EQ(zs.coordinate_kind, "S");
  expect_near3(zs.coords[0], {0, 0, 0}, 0);
  expect_near3(zs.coords[1], {1.5, 90, 0}, 0);
}

}  // namespace
