// Z-matrices: the single-atom helpers, Z-matrix to Cartesian and Cartesian
// to Z-matrix, with the torsion sign of the system (the negative of IUPAC).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>
#include <string>

#include "KVX_Base/texts.h"
#include "KVX_Molecules.h"
#include "conv_test_util.h"

namespace {

using namespace kvx_molecular_crystals;
using namespace conv_test;

constexpr double deg = std::numbers::pi / 180.0;

// With N1 at the origin, N2 on +x and N3 in the xy plane at +y the atom
// lies at (d cos a, d sin a cos t, d sin a sin t).
vec3<double> closed_form(double d, double a, double t) {
  return {d * std::cos(a * deg), d * std::sin(a * deg) * std::cos(t * deg),
          d * std::sin(a * deg) * std::sin(t * deg)};
}

const vec3<float> n1{0, 0, 0}, n2{1.5f, 0, 0}, n3{2, 1, 0};

TEST(ZmatrixHelpers, PlacementAgainstTheClosedForm) {
  struct row {
    float d, a, t;
    double tol;
  };
  const row rows[] = {
      {1, 90, 90, 1e-6},    {1, 90, -90, 1e-6},  {1, 120, 0, 1e-6},    {1, 120, 180, 1e-6},
      {1.54f, 109.47f, 60, 2e-6}, {1.54f, 109.47f, -60, 2e-6}, {2.1f, 35, 137, 2e-6},
      {0.96f, 104.5f, -171, 2e-6},
      // Only the cosine of the angle and the sign of the torsion count.
      {1.2f, -70, 45, 2e-6},
  };
  for (const row& r : rows) {
    vec3<float> x{};
    get_cartesian_from_z({r.d, r.a, r.t}, x, n1, n2, n3);
    vec3<double> want = closed_form(r.d, std::fabs(r.a), r.t);
    expect_near3(x, want, r.tol, std::to_string(r.t));
  }
}

TEST(ZmatrixHelpers, TorsionsOfAnyValuePlaceAsTheirValueWithinAHalfTurn) {
  // t and t +- 360 are one torsion: 270 is -90 (the atom below the plane
  // of N1 N2 N3, at negative z here), not +90. Near 0 and 180 the placement
  // keeps the atom in the plane (a sine rebuilt from the cosine put it 3e-4
  // of d out of it at 0 here).
  struct row {
    float t;        // as written
    float t_std;    // the same torsion within -180..180
    double tol;     // of the closed form
    double tol_t;   // of the torsion measured back
  };
  const row rows[] = {{270, -90, 2e-6, 2e-3},  {200, -160, 2e-6, 2e-3}, {359, -1, 3e-6, 2e-3},
                      {-200, 160, 2e-6, 2e-3}, {-270, 90, 2e-6, 2e-3},  {630, -90, 2e-6, 2e-3},
                      {-359, 1, 3e-6, 2e-3},   {719, -1, 3e-6, 2e-3},   {360, 0, 2e-6, 2e-3},
                      {540, 180, 2e-6, 2e-3}};
  const float d = 1.3f, a = 100;
  for (const row& r : rows) {
    const std::string what = std::to_string(r.t);
    vec3<float> x{}, same{};
    get_cartesian_from_z({d, a, r.t}, x, n1, n2, n3);
    get_cartesian_from_z({d, a, r.t_std}, same, n1, n2, n3);
    EXPECT_EQ(x, same) << what;
    expect_near3(x, closed_form(d, a, r.t_std), r.tol, what);
    // Measured back: the torsion within -180..180.
    vec3<float> z{};
    get_z_from_cartesian(z, x, n1, n2, n3);
    EXPECT_LE(std::fabs(z[2]), 180.0f) << what;
    EXPECT_NEAR(std::remainder(z[2] - r.t_std, 360.0f), 0.0f, r.tol_t) << what;
  }
}

TEST(ZmatrixHelpers, PlacementInAMovedFrameAndMeasuringBack) {
  // The same three reference atoms turned 90 degrees about z and shifted:
  // the placed atom turns with them.
  const vec3<float> m1{1, 1, 1}, m2{1, 2.5f, 1}, m3{0, 3, 1};
  struct row {
    float d, a, t;
  };
  const row rows[] = {{1.1f, 111, 65}, {1.4f, 95, -120}, {0.9f, 130, 10}, {1.6f, 80, -35}};
  for (const row& r : rows) {
    vec3<float> x{};
    get_cartesian_from_z({r.d, r.a, r.t}, x, m1, m2, m3);
    const vec3<double> c = closed_form(r.d, r.a, r.t);
    expect_near3(x, {1 - c[1], 1 + c[0], 1 + c[2]}, 3e-6);
    vec3<float> z{};
    get_z_from_cartesian(z, x, m1, m2, m3);
    EXPECT_NEAR(z[0], r.d, 2e-6);
    EXPECT_NEAR(z[1], r.a, 2e-3);
    EXPECT_NEAR(z[2], r.t, 2e-3);
  }
}

TEST(ZmatrixHelpers, MeasuredTorsionSign) {
  // Atom (1, 0, 0) about the bond (0,0,0)-(0,0,1), against four N3.
  struct row {
    vec3<float> r3;
    float t;
  };
  const row rows[] = {{{0, 1, 1}, -90}, {{0, -1, 1}, 90}, {{-1, 0, 1}, 180}, {{1, 0, 1}, 0}};
  for (const row& r : rows) {
    vec3<float> z{};
    get_z_from_cartesian(z, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}, r.r3);
    EXPECT_NEAR(z[0], 1.0f, 1e-7);
    EXPECT_NEAR(z[1], 90.0f, 1e-5);
    EXPECT_EQ(z[2], r.t);
  }
  // Cis is 0 (a negative zero), trans is stored as +180.
  vec3<float> cis{}, trans{};
  get_z_from_cartesian(cis, {-0.5f, 1, 0}, n1, n2, n3);
  get_z_from_cartesian(trans, {-0.5f, -1, 0}, n1, n2, n3);
  EXPECT_EQ(cis[2], 0.0f);
  EXPECT_TRUE(std::signbit(cis[2]));
  EXPECT_EQ(trans[2], 180.0f);
}

// ------------------------------------------------------ Z-matrix to Cartesian

TEST(ZmatrixToCartesian, FirstThreeAtoms) {
  struct row {
    vec3<int32_t> refs3;
    float a;
    vec3<double> want;
    vec3<int32_t> out3;
  };
  const double s120 = std::sqrt(3.0) / 2;
  const row rows[] = {
      {{1, 0, 0}, 120, {-0.5, s120, 0}, {1, 2, 0}}, {{2, 1, 0}, 120, {2, s120, 0}, {2, 1, 0}},
      {{0, 0, 0}, 120, {2, s120, 0}, {2, 1, 0}},    {{2, 3, 0}, 120, {2, s120, 0}, {2, 1, 0}},
      {{1, 2, 0}, 90, {0, 1, 0}, {1, 2, 0}},        {{2, 1, 0}, 90, {1.5, 1, 0}, {2, 1, 0}},
      {{1, 2, 0}, -30, {s120, -0.5, 0}, {1, 2, 0}},
  };
  for (const row& r : rows) {
    // Atom 1, the angle and torsion of atom 2 and the torsion of atom 3
    // are not used.
    molecule_record m = make_molecule('Z', {{9, 9, 9}, {1.5f, 77, 33}, {1, r.a, 55}});
    m.connectivity = {{3, 3, 3}, {2, 2, 2}, r.refs3};
    molecule_record out;
    init_err_molec();
    zmatrix_to_cartesian(m, &out);
    ASSERT_FALSE(err_molec);
    EXPECT_EQ(out.coordinate_kind, "C");
    expect_near3(out.coords[0], {0, 0, 0}, 0);
    expect_near3(out.coords[1], {1.5, 0, 0}, 0);
    expect_near3(out.coords[2], r.want, 1e-6);
    EXPECT_EQ(out.connectivity[0], (vec3<int32_t>{0, 0, 0}));
    EXPECT_EQ(out.connectivity[1], (vec3<int32_t>{1, 0, 0}));
    EXPECT_EQ(out.connectivity[2], r.out3);
    EXPECT_EQ(m.coordinate_kind, "Z") << "the input stays a Z-matrix";
    EXPECT_EQ(m.coords[1][1], 77.0f);
  }
}

TEST(ZmatrixToCartesian, SmallMoleculesAndAtomsPassedOver) {
  init_err_molec();
  molecule_record one = make_molecule('Z', {{3, 4, 5}});
  zmatrix_to_cartesian(one);
  EXPECT_FALSE(err_molec);
  expect_near3(one.coords[0], {0, 0, 0}, 0);
  molecule_record two = make_molecule('Z', {{3, 4, 5}, {1.2f, 4, 5}});
  two.connectivity[1] = {0, 0, 0};
  zmatrix_to_cartesian(two);
  EXPECT_FALSE(err_molec);
  EXPECT_EQ(two.coords[1], (vec3<float>{1.2f, 0, 0}));
  EXPECT_EQ(two.connectivity[1], (vec3<int32_t>{1, 0, 0}));

  // A zero reference, one past N, one to the atom itself or to a later
  // atom: the atom keeps its three values and the call succeeds.
  for (const vec3<int32_t>& bad :
       {vec3<int32_t>{1, 0, 3}, vec3<int32_t>{1, 2, 6}, vec3<int32_t>{4, 2, 1}, vec3<int32_t>{5, 2, 1},
        vec3<int32_t>{-1, 2, 3}}) {
    molecule_record m =
        make_molecule('Z', {{0, 0, 0}, {1.5f, 0, 0}, {1.2f, 110, 0}, {1.1f, 100, 60}, {1.3f, 105, 70}});
    set_refs(m, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, bad, {1, 2, 3}});
    zmatrix_to_cartesian(m);
    EXPECT_FALSE(err_molec);
    EXPECT_EQ(m.coords[3], (vec3<float>{1.1f, 100, 60}));
    EXPECT_EQ(m.connectivity[3], bad);
  }
}

TEST(ZmatrixToCartesian, CollinearReferencesAreRefused) {
  // Atom 3 straight on from atom 2 (angle 180): atoms 1, 2, 3 on the x axis
  // give atom 4 no plane to be placed from.
  molecule_record m = make_molecule('Z', {{0, 0, 0}, {1.2f, 0, 0}, {1.06f, 180, 0}, {1.0f, 110, 60}});
  set_refs(m, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 2, 1}});
  m.atom_label[3] = "H4";
  const molecule_record before = m;
  molecule_record out = m;
  init_err_molec();
  zmatrix_to_cartesian(m, &out);
  EXPECT_TRUE(err_molec);
  EXPECT_EQ(err_molec_mess,
            "Error in Zmatrix_to_Cartesian: the reference atoms are on one line for atom: H4                  ");
  EXPECT_TRUE(same_record(m, before));
  expect_empty(out);
}

// References that span no plane: coincident atoms, atoms on one line, and
// atoms on one line but for the last bit of a single-precision coordinate
// (a linear group built with a bond angle of 180). The atom placed from
// them is named; nothing is delivered and no coordinate is left that is
// not a number. A bend of 0.1 degree still spans a plane.
TEST(ZmatrixToCartesian, ReferencesWithoutAPlaneAreRefusedByTheAtom) {
  const std::string on_line = "Error in Zmatrix_to_Cartesian: the reference atoms are on one line for atom: ";
  const std::string coincide = "Error in Zmatrix_to_Cartesian: two reference atoms coincide for atom: ";
  struct row {
    const char* what;
    float d2;                  // distance of atom 2 from atom 1
    vec3<float> z3, z4;        // Z-matrix values of atoms 3 and 4
    vec3<int32_t> refs3, refs4, refs5;
    std::string message;       // empty: the molecule is built
  };
  const row rows[] = {
      // Atom 3 straight on from atom 1 (its sine of 180 is 1.2e-16, not 0).
      {"3 in line through 1", 1.2f, {1.06f, 180, 0}, {1.0f, 110, 60}, {1, 2, 0}, {3, 1, 2}, {4, 3, 1},
       on_line + "A4"},
      // Atom 4 straight on from atom 3: 3, 4 and then 2 in line up to rounding.
      {"linear group", 1.5f, {1.3f, 110, 0}, {1.16f, 180, 0}, {2, 1, 0}, {3, 2, 1}, {4, 3, 2},
       on_line + "A5"},
      // Atom 2 at distance 0: atoms 1 and 2 coincide.
      {"N1 on N2", 0.0f, {1.3f, 110, 0}, {1.0f, 110, 60}, {1, 2, 0}, {1, 2, 3}, {4, 1, 3},
       coincide + "A4"},
      // N2 and N3 the same atom.
      {"N2 is N3", 1.5f, {1.3f, 110, 0}, {1.0f, 110, 60}, {2, 1, 0}, {3, 1, 1}, {4, 3, 1},
       coincide + "A4"},
      // A bend of 0.1 degree at atom 2 between atoms 1 and 3.
      {"bent by 0.1", 1.5f, {1.3f, 179.9f, 0}, {1.0f, 110, 60}, {2, 1, 0}, {3, 2, 1}, {4, 3, 2}, ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    molecule_record m =
        make_molecule('Z', {{0, 0, 0}, {r.d2, 0, 0}, r.z3, r.z4, {1.1f, 109.5f, 120}});
    set_refs(m, {{0, 0, 0}, {1, 0, 0}, r.refs3, r.refs4, r.refs5});
    const molecule_record before = m;
    molecule_record out;
    init_err_molec();
    zmatrix_to_cartesian(m, &out);
    EXPECT_TRUE(same_record(m, before));
    if (r.message.empty()) {
      EXPECT_FALSE(err_molec) << err_molec_mess;
      ASSERT_EQ(out.atom_count, 5);
      for (const vec3<float>& x : out.coords)
        for (float v : x) EXPECT_TRUE(std::isfinite(v));
      continue;
    }
    EXPECT_TRUE(err_molec);
    EXPECT_EQ(kvx_base::trimmed(err_molec_mess), r.message);
    expect_empty(out);
    // In place too: the molecule stays as it was.
    molecule_record in_place = before;
    init_err_molec();
    zmatrix_to_cartesian(in_place);
    EXPECT_TRUE(err_molec);
    EXPECT_TRUE(same_record(in_place, before));
  }
}

// A distance, bond angle or torsion that is not a finite number is refused
// with a message that names the value and the atom, before anything is
// placed; values the conversion does not use (atom 2's angles, atom 3's
// torsion) are not looked at. Finite values whose position overflows
// single precision are named as such.
TEST(ZmatrixToCartesian, NonFiniteValuesAreRefusedByTheAtom) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::string head = "Error in Zmatrix_to_Cartesian: the ";
  const std::string distance = head + "distance is not a finite number for atom: ";
  const std::string angle = head + "bond angle is not a finite number for atom: ";
  const std::string torsion = head + "torsion angle is not a finite number for atom: ";
  struct row {
    const char* what;
    int atom;             // 1-based atom whose value is changed
    int value;            // 0 distance, 1 bond angle, 2 torsion
    float v;
    std::string message;  // empty: the molecule is built
  };
  const row rows[] = {
      {"NaN distance of atom 2", 2, 0, nan, distance + "A2"},
      {"+inf distance of atom 3", 3, 0, inf, distance + "A3"},
      {"-inf distance of atom 4", 4, 0, -inf, distance + "A4"},
      {"NaN bond angle of atom 3", 3, 1, nan, angle + "A3"},
      {"+inf bond angle of atom 4", 4, 1, inf, angle + "A4"},
      {"-inf bond angle of atom 5", 5, 1, -inf, angle + "A5"},
      {"NaN torsion of atom 4", 4, 2, nan, torsion + "A4"},
      {"+inf torsion of atom 5", 5, 2, inf, torsion + "A5"},
      {"-inf torsion of atom 4", 4, 2, -inf, torsion + "A4"},
      // Atom 6 has a zero reference and keeps its values as coordinates.
      {"NaN distance of an atom passed over", 6, 0, nan, distance + "A6"},
      {"NaN angle of atom 2, not used", 2, 1, nan, ""},
      {"-inf torsion of atom 3, not used", 3, 2, -inf, ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    molecule_record m = make_molecule(
        'Z', {{0, 0, 0}, {1.5f, 0, 0}, {1.3f, 110, 0}, {1.0f, 110, 60}, {1.1f, 109.5f, 120},
              {1.2f, 100, 30}});
    set_refs(m, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 2, 1}, {4, 3, 2}, {5, 0, 3}});
    m.coords[r.atom - 1][r.value] = r.v;
    const molecule_record before = m;
    molecule_record out;
    init_err_molec();
    zmatrix_to_cartesian(m, &out);
    // The input is read only (compared bit for bit: NaN is not equal to itself).
    EXPECT_EQ(m.coordinate_kind, "Z");
    ASSERT_EQ(m.coords.size(), before.coords.size());
    EXPECT_EQ(std::memcmp(m.coords.data(), before.coords.data(),
                          m.coords.size() * sizeof(m.coords[0])), 0);
    if (r.message.empty()) {
      EXPECT_FALSE(err_molec) << err_molec_mess;
      ASSERT_EQ(out.atom_count, 6);
      for (int i = 0; i < 5; ++i)
        for (float v : out.coords[i]) EXPECT_TRUE(std::isfinite(v));
      continue;
    }
    EXPECT_TRUE(err_molec);
    EXPECT_EQ(kvx_base::trimmed(err_molec_mess), r.message);
    expect_empty(out);
  }

  // Finite values that overflow single precision (3.4e38) are named as
  // such, never as references on one line. Atom 4 at (0, d4, 0) (angle 90,
  // torsion 0 from atoms 1, 2, 3); atom 5 d5 further on, straight away from
  // atom 1, at y = d4 + d5. With 1e18 and 3e18 it stands at 4e18 (squared
  // distances up to 1.6e37 are held); with 1e38 and 3e38 the squared
  // distance of atom 4 from atom 1, 1e76, and the position, 4e38, are
  // beyond single precision.
  struct far_row {
    float d4, d5;
    vec3<int32_t> refs5;
    bool refused;
  };
  const far_row far_rows[] = {
      {1.0e18f, 3.0e18f, {4, 1, 2}, false},
      {1.0e38f, 3.0e38f, {4, 1, 2}, true},
  };
  for (const far_row& f : far_rows) {
    SCOPED_TRACE(f.d4);
    molecule_record far = make_molecule(
        'Z', {{0, 0, 0}, {1.5f, 0, 0}, {1.3f, 110, 0}, {f.d4, 90, 0}, {f.d5, 180, 0}});
    set_refs(far, {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {1, 2, 3}, f.refs5});
    init_err_molec();
    zmatrix_to_cartesian(far);
    if (!f.refused) {
      EXPECT_FALSE(err_molec) << err_molec_mess;
      EXPECT_NEAR(far.coords[4][1], 4.0e18, 4.0e18 * 1e-6);
      continue;
    }
    EXPECT_TRUE(err_molec);
    EXPECT_EQ(kvx_base::trimmed(err_molec_mess),
              head + "coordinates overflow single precision for atom: A5");
  }
}

// ------------------------------------------------------ Cartesian to Z-matrix

TEST(CartesianToZmatrix, ThirdAtomByItsFirstReference) {
  struct row {
    vec3<int32_t> refs3;
    vec3<double> want;
    vec3<int32_t> out3;
  };
  const double a1 = std::atan2(1.0, 2.0) / deg;                  // 26.565051
  const double a2 = 180.0 - std::atan2(1.0, 0.5) / deg;          // 116.565051
  const row rows[] = {
      {{2, 1, 0}, {std::sqrt(1.25), a2, 0}, {2, 1, 0}},
      {{1, 2, 0}, {std::sqrt(5.0), a1, 0}, {1, 2, 0}},
      {{2, 3, 0}, {std::sqrt(1.25), a2, 0}, {2, 1, 0}},
      {{0, 0, 0}, {std::sqrt(1.25), a2, 0}, {2, 1, 0}},
  };
  for (const row& r : rows) {
    molecule_record m = make_molecule('C', {{0, 0, 0}, {1.5f, 0, 0}, {2, 1, 0}});
    set_refs(m, {{2, 3, 1}, {3, 3, 3}, r.refs3});
    molecule_record z;
    init_err_molec();
    cartesian_to_zmatrix(m, &z);
    ASSERT_FALSE(err_molec);
    EXPECT_EQ(z.coordinate_kind, "Z");
    expect_near3(z.coords[0], {0, 0, 0}, 0);
    expect_near3(z.coords[1], {1.5, 0, 0}, 0);
    expect_near3(z.coords[2], r.want, 2e-5);
    EXPECT_EQ(z.connectivity[0], (vec3<int32_t>{0, 0, 0}));
    EXPECT_EQ(z.connectivity[1], (vec3<int32_t>{1, 0, 0}));
    EXPECT_EQ(z.connectivity[2], r.out3);
    // And back: atom 3 lands where it was.
    molecule_record c;
    zmatrix_to_cartesian(z, &c);
    expect_near3(c.coords[2], {2, 1, 0}, 2e-6);
  }
}

TEST(CartesianToZmatrix, TorsionSignCisAndTrans) {
  molecule_record m = make_molecule('C', {{0, 0, 0}, {1.5f, 0, 0}, {2, 1, 0}, {-0.5f, 1, 0}, {-0.5f, -1, 0},
                                          {-0.5f, 0.5f, 0.8f}});
  set_refs(m, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}});
  init_err_molec();
  cartesian_to_zmatrix(m);
  ASSERT_FALSE(err_molec);
  EXPECT_EQ(m.coords[3][2], 0.0f);
  EXPECT_TRUE(std::signbit(m.coords[3][2])) << "cis is -0.0";
  EXPECT_EQ(m.coords[4][2], 180.0f) << "trans, measured -180, is kept as 180";
  // Atom 6 lies on the side (+z) towards which (x2 - x1) x (x3 - x2)
  // points: a positive torsion, atan2(0.8, 0.5) in degrees.
  EXPECT_NEAR(m.coords[5][2], std::atan2(0.8, 0.5) / deg, 2e-4);
  EXPECT_NEAR(m.coords[5][0], std::sqrt(0.25 + 0.25 + 0.64), 2e-6);
  EXPECT_NEAR(m.coords[5][1], std::acos(-0.5 / std::sqrt(1.14)) / deg, 2e-4);
}

TEST(CartesianToZmatrix, Refusals) {
  const auto base = [] {
    molecule_record m =
        make_molecule('C', {{0, 0, 0}, {1.5f, 0, 0}, {2, 1, 0}, {-0.5f, 0.5f, 0.8f}, {2.5f, 1.5f, -0.7f}});
    set_refs(m, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 3}, {3, 2, 1}});
    m.atom_label[4] = "C5";
    return m;
  };
  const std::string atom5 = "Error in Cartesian_to_Zmatrix: the connectivity is wrong for atom: C5                  ";
  struct row {
    const char* what;
    void (*edit)(molecule_record&);
    std::string message;
  };
  const row rows[] = {
      {"lower-case kind", [](molecule_record& m) { m.coordinate_kind = "c"; },
       "Error in Cartesian_to_Zmatrix: the input molecule is not in Cartesian coordinates"},
      {"no atoms", [](molecule_record& m) { m = molecule_record{}; m.coordinate_kind = "C"; },
       "Error in Cartesian_to_Zmatrix: Not atoms are defined"},
      {"two atoms", [](molecule_record& m) { m = make_molecule('C', {{0, 0, 0}, {1, 0, 0}}); },
       "Error in Cartesian_to_Zmatrix: You need at least three atoms"},
      {"placed, no cell, atom 1 off the origin",
       [](molecule_record& m) {
         place(m, {0.5f, 0.5f, 0.5f}, identity);
         for (auto& x : m.coords) x[0] += 0.01f;
       },
       "Error in Cartesian_to_Zmatrix: First atom not at the origin => a cell has to be provided "},
      {"zero reference", [](molecule_record& m) { m.connectivity[4] = {3, 2, 0}; }, atom5},
      {"reference past N", [](molecule_record& m) { m.connectivity[4] = {3, 9, 1}; }, atom5},
      {"reference to itself", [](molecule_record& m) { m.connectivity[4] = {5, 2, 1}; }, atom5},
      {"placed, atoms 1 to 3 on one line",
       [](molecule_record& m) {
         place(m, {0, 0, 0}, identity);
         m.coords[2] = {3, 0, 0};
       },
       "Error in Cartesian_to_Zmatrix: the first three atoms are on one line"},
      {"atom on its first reference",
       [](molecule_record& m) { m.coords[4] = m.coords[2]; },
       "Error in Cartesian_to_Zmatrix: coincident atoms give no bond angle for atom: C5                  "},
  };
  for (const row& r : rows) {
    molecule_record m = base();
    r.edit(m);
    const molecule_record before = m;
    molecule_record out = base();
    init_err_molec();
    cartesian_to_zmatrix(m, &out);
    EXPECT_TRUE(err_molec) << r.what;
    EXPECT_EQ(err_molec_mess, r.message) << r.what;
    EXPECT_TRUE(same_record(m, before)) << r.what;
    expect_empty(out);
  }
  // A placed molecule whose atom 1 is within the limit needs no cell.
  molecule_record near = base();
  place(near, {0.5f, 0.5f, 0.5f}, identity);
  for (auto& x : near.coords)
    for (float& c : x) c += 0.001f;
  init_err_molec();
  cartesian_to_zmatrix(near);
  EXPECT_FALSE(err_molec);
  EXPECT_EQ(near.centre, (vec3<float>{0.5f, 0.5f, 0.5f}));
}

TEST(CartesianToZmatrix, ConnectivitySearchWritesIntoTheInput) {
  // Water-like chain O-H..., no connectivity yet; the search runs on the
  // input even though an output is given and the call then fails.
  molecule_record m = make_molecule('C', {{0.01f, 0, 0}, {0.97f, 0, 0}, {-0.23f, 0.93f, 0}, {1.3f, 0.9f, 0.2f}});
  place(m, {0.5f, 0.5f, 0.5f}, identity);
  ASSERT_FALSE(m.has_connectivity);
  molecule_record out;
  init_err_molec();
  cartesian_to_zmatrix(m, &out);
  EXPECT_EQ(err_molec_mess,
            "Error in Cartesian_to_Zmatrix: First atom not at the origin => a cell has to be provided ");
  EXPECT_TRUE(m.has_connectivity);
  EXPECT_EQ(m.coordinate_kind, "C");
  EXPECT_EQ(m.connectivity[0], (vec3<int32_t>{0, 0, 0}));
  EXPECT_NE(m.connectivity[3][0], 0);
  expect_empty(out);

  // An earlier failure still standing: the search runs, the call fails with
  // the connectivity message and the flag stays unset in the molecule.
  molecule_record fresh = make_molecule('C', {{0, 0, 0}, {0.96f, 0, 0}, {-0.24f, 0.93f, 0}});
  stale_error();
  cartesian_to_zmatrix(fresh);
  EXPECT_EQ(err_molec_mess, "Error in Cartesian_to_Zmatrix: the connectivity is wrong");
  EXPECT_FALSE(fresh.has_connectivity);
  EXPECT_EQ(fresh.coordinate_kind, "C");

  // With its connectivity the same molecule converts, and the old flag and
  // message stay.
  fresh.has_connectivity = true;
  cartesian_to_zmatrix(fresh, nullptr, nullptr, 5.0f, 6.0f);
  EXPECT_TRUE(err_molec);
  EXPECT_EQ(err_molec_mess, "Error in Cartesian_to_Zmatrix: the connectivity is wrong");
  EXPECT_EQ(fresh.coordinate_kind, "Z");
  EXPECT_NEAR(fresh.coords[2][1], std::acos(-0.24 / std::sqrt(0.24 * 0.24 + 0.93 * 0.93)) / deg, 2e-4);
}

TEST(CartesianToZmatrix, DistanceLimitsReachTheSearch) {
  // Atom 4 is 1.0 from atom 3 and 2.236 from atom 2; with a lower limit of
  // 1.5 its nearest linked atom is atom 2. Limits given to a molecule that
  // has its connectivity change nothing.
  struct row {
    std::optional<float> dmin, dmax;
    int32_t n1;
    double d;
  };
  const row rows[] = {{std::nullopt, std::nullopt, 3, 1.0},
                      {1.5f, std::nullopt, 2, std::sqrt(5.0)},
                      {1.5f, 2.5f, 2, std::sqrt(5.0)}};
  for (const row& r : rows) {
    molecule_record m = make_molecule('C', {{0, 0, 0}, {2, 0, 0}, {3, 1.7320508f, 0}, {3, 1.7320508f, 1}});
    molecule_record z;
    init_err_molec();
    cartesian_to_zmatrix(m, &z, nullptr, r.dmin, r.dmax);
    ASSERT_FALSE(err_molec) << err_molec_mess;
    EXPECT_EQ(z.connectivity[3][0], r.n1);
    EXPECT_NEAR(z.coords[3][0], r.d, 2e-6);
    // Again, now with the connectivity found: no search, same result.
    molecule_record again;
    cartesian_to_zmatrix(m, &again, nullptr, 0.1f, 0.2f);
    EXPECT_EQ(again.connectivity[3][0], r.n1);
  }
}

TEST(CartesianToZmatrix, PlacementReexpressedForTheFrameOfAtoms123) {
  // The molecule's frame turned by +90 (and -90) degrees about z.
  struct row {
    vec3<float> x2, x3;
    mat3<float> m;
    float chi;
  };
  const row rows[] = {
      {{0, 2, 0}, {-1, 0, 0}, {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, 90},
      {{0, -2, 0}, {1, 0, 0}, {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}, -90},
  };
  for (const row& r : rows) {
    molecule_record m = make_molecule('C', {{0, 0, 0}, r.x2, r.x3});
    set_refs(m, {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}});
    place(m, {0.1f, 0.2f, 0.3f}, identity);
    // Euler angles in, polar angles out beside the stored matrix.
    if (r.chi < 0) m.rotation_kind = "E";
    init_err_molec();
    cartesian_to_zmatrix(m);
    ASSERT_FALSE(err_molec);
    EXPECT_TRUE(m.has_euler_matrix);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(m.euler_matrix[i][j], r.m[i][j], 1e-7);
    EXPECT_NEAR(m.orientation[0], 0.0f, 1e-5);
    EXPECT_NEAR(m.orientation[1], 0.0f, 1e-5);
    EXPECT_NEAR(m.orientation[2], r.chi, 1e-4);
    EXPECT_EQ(m.centre, (vec3<float>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(m.rotation_kind, r.chi < 0 ? "E" : "P");
  }
}

TEST(CartesianToZmatrix, NewCentreIsTheFirstAtomInTheCrystal) {
  // Cubic cell of 10: the new centre is centre + (EU . x1) / 10, whatever
  // atoms 2 and 3 are.
  const mat3<float> quarter{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};  // x -> y
  struct row {
    mat3<float> eu;
    vec3<float> x2, x3;
    vec3<double> want;
  };
  const row rows[] = {
      {identity, {2.2f, 2, 3}, {1, 3, 3}, {0.6, 0.7, 0.8}},
      {identity, {1, 2, 4.4f}, {2, 3.1f, 3}, {0.6, 0.7, 0.8}},
      // EU . (1, 2, 3) = (-2, 1, 3)
      {quarter, {2.2f, 2, 3}, {1, 3, 3}, {0.3, 0.6, 0.8}},
  };
  const auto cell = cubic(10);
  for (const row& r : rows) {
    molecule_record m = make_molecule('C', {{1, 2, 3}, r.x2, r.x3});
    set_refs(m, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}});
    place(m, {0.5f, 0.5f, 0.5f}, r.eu);
    init_err_molec();
    cartesian_to_zmatrix(m, nullptr, &cell);
    ASSERT_FALSE(err_molec);
    expect_near3(m.centre, r.want, 2e-7);
  }
}

TEST(CartesianToZmatrix, StoredMatrixNotOrthogonalKeepsTheAngles) {
  molecule_record m = make_molecule('C', {{0, 0, 0}, {1.5f, 0, 0}, {2, 1, 0}});
  set_refs(m, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}});
  place(m, {0, 0, 0}, {{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}});
  m.orientation = {10, 20, 30};
  init_err_molec();
  cartesian_to_zmatrix(m);
  EXPECT_FALSE(err_molec);
  EXPECT_EQ(m.orientation, (vec3<float>{10, 20, 30}));
  EXPECT_EQ(m.euler_matrix[0][0], 2.0f);
}

// A chiral, non-planar molecule of seven atoms in general position.
molecule_record chiral() {
  molecule_record m = make_molecule('C', {{0.31f, -0.42f, 0.17f},
                                          {1.72f, -0.25f, 0.40f},
                                          {2.20f, 1.02f, 1.05f},
                                          {-0.35f, 0.71f, -0.48f},
                                          {2.51f, -1.30f, -0.22f},
                                          {3.38f, 1.61f, 0.37f},
                                          {-0.12f, -1.41f, 1.08f}});
  set_refs(m, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 3}, {2, 1, 3}, {3, 2, 1}, {1, 2, 4}});
  return m;
}

TEST(ZmatrixRoundTrip, CartesianToZmatrixAndBack) {
  const molecule_record m = chiral();
  molecule_record in = m, z, c;
  init_err_molec();
  cartesian_to_zmatrix(in, &z);
  zmatrix_to_cartesian(z, &c);
  ASSERT_FALSE(err_molec);
  // The rebuilt molecule is the same rigid body, same hand, in the frame of
  // atoms 1, 2, 3.
  for (int i = 0; i < 7; ++i)
    for (int j = i + 1; j < 7; ++j)
      EXPECT_NEAR(dist(c.coords[i], c.coords[j]), dist(m.coords[i], m.coords[j]), 2e-5) << i << j;
  for (int i = 3; i < 7; ++i)
    EXPECT_GT(triple(c.coords[0], c.coords[1], c.coords[2], c.coords[i]) *
                  triple(m.coords[0], m.coords[1], m.coords[2], m.coords[i]),
              0.0);
  EXPECT_NEAR(c.coords[1][1], 0.0f, 0);
  EXPECT_NEAR(c.coords[2][2], 0.0f, 0);
  EXPECT_GT(c.coords[2][1], 0.0f);

  // The internal frame reached directly gives the same coordinates.
  molecule_record f = m;
  fix_orient_cartesian(f);
  for (int i = 0; i < 7; ++i) expect_near3(c.coords[i], {f.coords[i][0], f.coords[i][1], f.coords[i][2]}, 2e-5);
}

TEST(ZmatrixRoundTrip, PlanarRingWithinTheLooserTolerance) {
  // A hexagon of side 1.39 turned out of the coordinate planes: every torsion
  // is 0 or 180, where the Z-matrix loses some digits along the chain.
  molecule_record m = make_molecule('C', {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
  const double r = 1.39, c = std::cos(0.4), s = std::sin(0.4);
  for (int i = 0; i < 6; ++i) {
    const double x = r * std::cos(i * std::numbers::pi / 3), y = r * std::sin(i * std::numbers::pi / 3);
    m.coords[i] = {static_cast<float>(1 + x), static_cast<float>(2 + c * y), static_cast<float>(-1 + s * y)};
  }
  set_refs(m, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 2, 1}, {4, 3, 2}, {5, 4, 3}});
  molecule_record z, back;
  init_err_molec();
  cartesian_to_zmatrix(m, &z);
  zmatrix_to_cartesian(z, &back);
  ASSERT_FALSE(err_molec);
  for (int i = 3; i < 6; ++i) {
    EXPECT_NEAR(z.coords[i][0], 1.39, 1e-5);
    EXPECT_NEAR(z.coords[i][1], 120, 1e-3);
    EXPECT_NEAR(std::fabs(z.coords[i][2]), 0, 0.05);
  }
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(back.coords[i][2], 0.0f, 2e-3) << "the ring stays in the xy plane";
    for (int j = i + 1; j < 6; ++j)
      EXPECT_NEAR(dist(back.coords[i], back.coords[j]), dist(m.coords[i], m.coords[j]), 2e-3);
  }
}

}  // namespace
