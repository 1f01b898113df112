/*
 * Checks the coordinate conversions and the point set routines against values worked out by hand.
 * The conversions run in single and double precision, and the spherical ones are also turned back
 * to Cartesian. The point set tests pass their vertices through points(), which builds the matrix
 * the library takes, and cover planes, centroids and polyhedron volumes. Failures are reported
 * through the shared err_math3d and err_math3d_mess, which are read straight after each call,
 * before another call can change them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "KVX_Math_3D.h"

using namespace kvx_math_3d;

namespace {

constexpr double pi = 3.141592653589793;

// One column per point, with x, y and z in rows 0 to 2.
Mat<float> points(const std::vector<vec3<float>>& p) {
  Mat<float> m(3, static_cast<int>(p.size()));
  for (int c = 0; c < m.cols(); ++c)
    for (int r = 0; r < 3; ++r) m(r, c) = p[static_cast<size_t>(c)][static_cast<size_t>(r)];
  return m;
}

// The three low bits of i choose the corner: i = 5 is binary 101 and gives the origin shifted by
// side along x and z but not y.
std::vector<vec3<float>> cube(float side, vec3<float> origin) {
  std::vector<vec3<float>> p;
  for (int i = 0; i < 8; ++i)
    p.push_back({origin[0] + side * (i & 1), origin[1] + side * ((i >> 1) & 1),
                 origin[2] + side * ((i >> 2) & 1)});
  return p;
}

// Regular n-gon prism, circumradius 1, height hgt, centred on the origin.
std::vector<vec3<float>> prism(int n, float hgt) {
  std::vector<vec3<float>> p;
  for (int z = 0; z < 2; ++z)
    for (int k = 0; k < n; ++k) {
      // The angle and its cosine and sine are taken in double and rounded to float just once, so
      // the vertices lie as close to the unit circle as float allows.
      const double a = 2.0 * pi * k / n;
      p.push_back({static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)),
                   z == 0 ? -hgt / 2 : hgt / 2});
    }
  return p;
}

}  // namespace

// Modes that begin with d or D give degrees here, while an empty mode and "rad" give radians. The
// same mode must go to the way back, or the angles would be read in the wrong unit.
TEST(Coordinates, Spherical) {
  struct Case {
    vec3<float> x;
    const char* mode;
    float r, theta, phi;
  };
  const float s2 = std::sqrt(2.0f), s3 = std::sqrt(3.0f);
  // At the origin both angles are 0. In the last case r = sqrt(9 + 16) = 5, theta = acos(4/5) =
  // 36.87 degrees and phi = 180, as x is negative and y is 0.
  const Case cases[] = {
      {{0, 0, 2}, "", 2, 0, 0},
      {{0, 0, -2}, "", 2, static_cast<float>(pi), 0},
      {{0, 0, 0}, "D", 0, 0, 0},
      {{1, 1, 0}, "D", s2, 90, 45},
      {{1, 1, 0}, "rad", s2, static_cast<float>(pi / 2), static_cast<float>(pi / 4)},
      // theta = acos(-1/sqrt3) = 125.26439 degrees
      {{1, -1, -1}, "degrees", s3, 125.264390f, -45},
      {{-3, 0, 4}, "d", 5, 36.869898f, 180},
  };
  for (const auto& c : cases) {
    float r, t, p;
    get_spheric_coord_sp(c.x, r, t, p, c.mode);
    EXPECT_NEAR(r, c.r, 2e-6f * (1 + c.r));
    EXPECT_NEAR(t, c.theta, 2e-5f * (1 + std::fabs(c.theta)));
    EXPECT_NEAR(p, c.phi, 2e-5f * (1 + std::fabs(c.phi)));
    double rd, td, pd;
    get_spheric_coord_dp({c.x[0], c.x[1], c.x[2]}, rd, td, pd, c.mode);
    // The expected values are floats, so the double results can be held only to about float
    // accuracy here. The way back below is compared with the exact input and allows 1e-12.
    EXPECT_NEAR(rd, c.r, 1e-6);
    EXPECT_NEAR(td, c.theta, 1e-5 * (1 + std::fabs(c.theta)));
    EXPECT_NEAR(pd, c.phi, 1e-5 * (1 + std::fabs(c.phi)));
    // back to Cartesian
    vec3<float> x;
    get_cart_from_spher_sp(r, t, p, x, c.mode);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(x[i], c.x[i], 3e-6f * (1 + c.r));
    vec3<double> xd;
    get_cart_from_spher_dp(rd, td, pd, xd, c.mode);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(xd[i], c.x[i], 1e-12 * (1 + c.r));
  }
}

TEST(Coordinates, AzimuthOnTheZAxis) {
  // theta within eps of 0 or pi (the second test in double precision): phi = 0
  float r, t, p;
  // The point is 1e-6 off the axis along y, where atan2 alone would give phi = pi/2.
  get_spheric_coord_sp({0, 1e-6f, -1}, r, t, p);
  EXPECT_EQ(p, 0.0f);
  EXPECT_NEAR(t, static_cast<float>(pi), 1e-6f);
  get_spheric_coord_sp({0, 1e-6f, 1}, r, t, p);
  EXPECT_EQ(p, 0.0f);
  // Now theta is about 1e-3, beyond the default eps, so phi keeps its true value of pi/2.
  get_spheric_coord_sp({0, 1e-3f, 1}, r, t, p);
  EXPECT_NEAR(p, static_cast<float>(pi / 2), 1e-6f);
  set_eps(0.01f);  // theta = 1e-3 is now on the axis
  get_spheric_coord_sp({0, 1e-3f, 1}, r, t, p);
  // The eps is shared by the whole library, so it is put back before the check; otherwise later
  // tests would run with 0.01.
  set_eps_default();
  EXPECT_EQ(p, 0.0f);
}

TEST(Coordinates, Cylindrical) {
  float rho, phi, zeta;
  // Both x and y count as zero here, so phi is 0 rather than 45 degrees, yet rho keeps its small
  // value of sqrt(2) times 1e-6.
  get_cylindr_coord_sp({0.000001f, 0.000001f, 5}, rho, phi, zeta);
  EXPECT_EQ(phi, 0.0f);
  EXPECT_NEAR(rho, 1.41421356e-6f, 1e-12f);
  EXPECT_EQ(zeta, 5.0f);
  get_cylindr_coord_sp({-1, 1, 3}, rho, phi, zeta, "D");
  EXPECT_NEAR(rho, std::sqrt(2.0f), 1e-6f);
  EXPECT_NEAR(phi, 135.0f, 1e-4f);
  EXPECT_EQ(zeta, 3.0f);
  double rd, pd, zd;
  get_cylindr_coord_dp({0, -2, 1}, rd, pd, zd);
  // Angles below the x axis come out negative, not as 3 pi/2.
  EXPECT_NEAR(pd, -pi / 2, 1e-15);
  EXPECT_EQ(rd, 2.0);
  vec3<float> x;
  get_cart_from_cylin_sp(2, 90, 1, x, "d");
  EXPECT_NEAR(x[0], 0.0f, 1e-6f);  // rounding residue of cos 90 deg
  EXPECT_NEAR(x[1], 2.0f, 1e-6f);
  EXPECT_EQ(x[2], 1.0f);
  vec3<double> xd;
  get_cart_from_cylin_dp(2, pi / 3, -1, xd);
  EXPECT_NEAR(xd[0], 1.0, 1e-15);
  EXPECT_NEAR(xd[1], std::sqrt(3.0), 1e-15);
  EXPECT_EQ(xd[2], -1.0);
}

TEST(PointSets, PlaneThroughThreePoints) {
  float a, b, c, d;
  get_plane_from_points({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, a, b, c, d);
  EXPECT_EQ(a, 0.0f);
  EXPECT_EQ(b, 0.0f);
  EXPECT_EQ(c, 1.0f);
  EXPECT_EQ(d, 0.0f);
  // The coefficients are not normalised: they are the cross product of two edges, (-2, 2, 0) x
  // (-2, 0, 2) = (4, 4, 4), and d = -4 * 2 = -8.
  get_plane_from_points({2, 0, 0}, {0, 2, 0}, {0, 0, 2}, a, b, c, d);  // x + y + z = 2
  EXPECT_EQ(a, 4.0f);
  EXPECT_EQ(b, 4.0f);
  EXPECT_EQ(c, 4.0f);
  EXPECT_EQ(d, -8.0f);
}

// The centroid is the point equally far from all vertices, the barycentre their mean. They differ
// for the right triangle, whose centroid is the middle of the hypotenuse, and for the five points
// on a sphere, where the mean y is -97/5 = -19.4.
TEST(PointSets, Centroids) {
  struct Case {
    std::vector<vec3<float>> p;
    vec3<float> cent, baryc;
    float tol;
  };
  // The shifted cube needs the wide tolerance of 1e-3, since neighbouring floats near 3000 are
  // already about 2.4e-4 apart.
  const Case cases[] = {
      {{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {1, 1, 0}, {2.0f / 3, 2.0f / 3, 0}, 1e-6f},
      {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {1.0f / 3, 1.0f / 3, 1.0f / 3},
       {1.0f / 3, 1.0f / 3, 1.0f / 3}, 1e-6f},
      {cube(1, {0, 0, 0}), {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, 1e-6f},
      // the same cube far from the origin
      {cube(1, {1000, 2000, -3000}), {1000.5f, 2000.5f, -2999.5f}, {1000.5f, 2000.5f, -2999.5f},
       1e-3f},
      // five points on the sphere of centre (10, -20, 5) and radius 3
      {{{13, -20, 5}, {10, -17, 5}, {10, -20, 8}, {7, -20, 5}, {10, -20, 2}},
       {10, -20, 5}, {10, -19.4f, 5}, 1e-4f},
  };
  for (const auto& c : cases) {
    vec3<float> cent, baryc;
    get_centroid_coord(static_cast<int>(c.p.size()), points(c.p), cent, baryc);
    EXPECT_FALSE(err_math3d) << err_math3d_mess;
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(cent[i], c.cent[i], c.tol);
      EXPECT_NEAR(baryc[i], c.baryc[i], c.tol);
    }
  }
}

TEST(PointSets, CentroidFailures) {
  struct Case {
    std::vector<vec3<float>> p;
    int n;
    std::string mess;
  };
  // The points 0.00009 apart get past the plane check because the third is 1000 away, making the
  // cross product 0.09, and are then reported as equal. Four points in one plane do not fix a
  // sphere, hence the singular determinant. The determinant limit depends on scale: a cube of side
  // 1 passes in the test above, one of side 0.1 does not.
  const Case cases[] = {
      {{{0, 0, 0}, {1, 0, 0}}, 2, "Centroid calculation needs 3 vertives as minimum"},
      {{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, 3, "Imposible to define a Plane with the three given points "},
      {{{0, 0, 0}, {0, 0, 0}, {0, 1, 0}}, 3, "Imposible to define a Plane with the three given points "},
      {{{0, 0, 0}, {0.00009f, 0, 0}, {0, 1000, 0}}, 3, "Check your points! Seems that two of them are equal"},
      {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 4, "Determinant is singular to calculate Centroid point"},
      {cube(0.1f, {0, 0, 0}), 8, "Determinant is singular to calculate Centroid point"},
  };
  for (const auto& c : cases) {
    // Filled with 7 so that the zeros checked below must come from the call.
    vec3<float> cent = {7, 7, 7}, baryc = {7, 7, 7};
    get_centroid_coord(c.n, points(c.p), cent, baryc);
    EXPECT_TRUE(err_math3d);
    EXPECT_EQ(err_math3d_mess, c.mess);
    EXPECT_EQ(cent, (vec3<float>{0, 0, 0}));
    EXPECT_EQ(baryc, (vec3<float>{0, 0, 0}));
  }
}

TEST(PointSets, PolyhedronVolumes) {
  struct Case {
    std::vector<vec3<float>> v;
    vec3<float> cent;
    double volume;
  };
  // A ninth vertex in the middle of the top face puts five points in one plane; the volume must
  // stay 1.
  auto cube_plus_face_centre = cube(1, {0, 0, 0});
  cube_plus_face_centre.push_back({0.5f, 0.5f, 1});
  auto tri = prism(3, 2);
  // The reference point need not be the centre: the second cube and the last prism use another
  // inner point and must give the same volume as their formula.
  const Case cases[] = {
      {cube(1, {0, 0, 0}), {0.5f, 0.5f, 0.5f}, 1.0},
      {cube(1, {0, 0, 0}), {0.2f, 0.7f, 0.4f}, 1.0},
      {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0.25f, 0.25f, 0.25f}, 1.0 / 6},
      {{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}, {0, 0, 0}, 4.0 / 3},
      {cube_plus_face_centre, {0.5f, 0.5f, 0.5f}, 1.0},
      // prisms: (n/2) sin(2 pi/n) times the height
      {tri, {0, 0, 0}, 1.5 * std::sin(2 * pi / 3) * 2},
      {prism(5, 1), {0, 0, 0}, 2.5 * std::sin(2 * pi / 5)},
      {prism(6, 2), {0, 0, 0}, 3.0 * std::sin(2 * pi / 6) * 2},
      {prism(8, 1), {0.1f, -0.2f, 0.3f}, 4.0 * std::sin(2 * pi / 8)},
  };
  for (const auto& c : cases) {
    const float v = polyhedron_volume(static_cast<int>(c.v.size()), points(c.v), c.cent);
    EXPECT_FALSE(err_math3d);
    EXPECT_NEAR(v, c.volume, 2e-5 * c.volume) << c.v.size() << " vertices";
  }
  // Three vertices enclose no volume, so the result is 0 and the error is set.
  EXPECT_EQ(polyhedron_volume(3, points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), {0, 0, 0}), 0.0f);
  EXPECT_TRUE(err_math3d);
  EXPECT_EQ(err_math3d_mess, "The number of vertices for polyhedron volume is less than 4");
}
