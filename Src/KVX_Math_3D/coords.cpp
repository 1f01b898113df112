// Spherical and cylindrical coordinates, the plane through three points,
// centroids of point sets and the volume of a convex polyhedron.
#include <algorithm>
#include <cmath>
#include <vector>

#include "KVX_Math_3D.h"
#include "KVX_Math_Gen.h"

namespace kvx_math_3d {

namespace {

// Converts points between Cartesian, spherical and cylindrical coordinates, and derives planes,
// centres and volumes from sets of points. The coordinate functions stand alone, sharing only the
// mode test, the angle factors and, when going from Cartesian, the tolerance eps. The centre
// calculation builds a 3x3 linear system, from bisecting planes or from second moments, and solves
// it by Cramer's rule. The volume calculation finds the faces of a hull by testing vertex triples
// and adds up pyramids. Both of these call init_err_math3d first and report failure through the
// module's error pair, so a caller must read that pair before using their results.
constexpr double to_deg = 57.29577951308232;
constexpr double to_rad = 0.017453292519943295;
constexpr double pi_dp = 3.141592653589793;

// Only the first character counts, and the emptiness test has to come before mode[0] is read.
bool in_degrees(std::string_view mode) {
  return !mode.empty() && (mode[0] == 'D' || mode[0] == 'd');
}

vec3<float> sub(const vec3<float>& a, const vec3<float>& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

vec3<float> cross(const vec3<float>& u, const vec3<float>& v) {
  return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

float dot(const vec3<float>& a, const vec3<float>& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The span views v's own three floats, so nothing is copied.
float norm3(const vec3<float>& v) {
  return kvx_math_general::euclidean_norm(3, std::span<const float>(v.data(), 3));
}

// Reads rows 0 to 2 without checking the size; callers compare rows() and cols() with what they
// need beforehand.
vec3<float> column(const Mat<float>& m, int c) { return {m(0, c), m(1, c), m(2, c)}; }

// Solution of w x = q by Cramer's rule, given det = det(w).
vec3<float> cramer(const mat3<float>& w, const vec3<float>& q, float det) {
  // Divides by det without testing it, so callers must first reject a determinant near zero; both
  // do so at 1.0e-4.
  vec3<float> x{};
  for (int i = 0; i < 3; ++i) {
    // A fresh copy for each unknown, because only column i may hold q while the other two keep
    // their coefficients.
    mat3<float> wi = w;
    for (int r = 0; r < 3; ++r) wi[r][i] = q[r];
    x[i] = determ_a_r(wi) / det;
  }
  return x;
}

// Twice the area of the convex hull of points of a plane (monotone chain).
float hull_area2(std::vector<std::pair<float, float>> p) {
  // The chain needs points ordered by first, then second coordinate. The vector is taken by value,
  // so the caller's order survives.
  std::sort(p.begin(), p.end());
  const size_t n = p.size();
  if (n < 3) return 0.0f;
  // Positive when o, a, b turn left, zero when they are collinear. Popping on <= 0 therefore also
  // drops duplicates and points lying along an edge.
  auto turn = [](const std::pair<float, float>& o, const std::pair<float, float>& a,
                 const std::pair<float, float>& b) {
    return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
  };
  // Each pass pushes at most n points, so 2n places are enough.
  std::vector<std::pair<float, float>> h(2 * n);
  size_t k = 0;
  for (size_t i = 0; i < n; ++i) {
    while (k >= 2 && turn(h[k - 2], h[k - 1], p[i]) <= 0.0f) --k;
    h[k++] = p[i];
  }
  // The way back builds the other side of the hull. The bound t keeps it from popping points of
  // the finished first chain, and reading p[i - 1] lets the unsigned index stop at 0.
  for (size_t i = n - 1, t = k + 1; i > 0; --i) {
    while (k >= t && turn(h[k - 2], h[k - 1], p[i - 1]) <= 0.0f) --k;
    h[k++] = p[i - 1];
  }
  // The chain ends on its starting point, so the sum closes without wrapping the index. The unit
  // square gives 0,0 1,0 1,1 0,1 0,0 and twice = 2.
  float twice = 0.0f;
  for (size_t i = 0; i + 1 < k; ++i)
    twice += h[i].first * h[i + 1].second - h[i + 1].first * h[i].second;
  return std::fabs(twice);
}

}  // namespace

// The zero vector gives zero for all three results. The azimuth is also set to 0 when theta lies
// within eps radians of 0 or pi, a test made before any conversion to degrees.
void get_spheric_coord_sp(const vec3<float>& xo, float& ss, float& theta, float& phi,
                          std::string_view mode) {
  const float x = xo[0], y = xo[1], z = xo[2];
  ss = std::sqrt(x * x + y * y + z * z);
  float th = 0.0f;
  float ph = 0.0f;
  if (ss > 0.0f) {
    float c = z / ss;
    // Rounding can push z / ss slightly past 1 in size, where acos would return NaN.
    if (std::fabs(c) > 1.0f) c = c >= 0.0f ? 1.0f : -1.0f;
    th = std::acos(c);
    // On the z axis the azimuth is undefined: 0.
    if (std::fabs(th) < eps || std::fabs(static_cast<double>(th) - pi_dp) < eps)
      ph = 0.0f;
    else
      ph = std::atan2(y, x);
  }
  if (in_degrees(mode)) {
    th = static_cast<float>(th * to_deg);
    ph = static_cast<float>(ph * to_deg);
  }
  theta = th;
  phi = ph;
}

// Same steps as the single-precision member, with the same float eps as the limit near the axis.
void get_spheric_coord_dp(const vec3<double>& xo, double& ss, double& theta, double& phi,
                          std::string_view mode) {
  const double x = xo[0], y = xo[1], z = xo[2];
  ss = std::sqrt(x * x + y * y + z * z);
  double th = 0.0;
  double ph = 0.0;
  if (ss > 0.0) {
    double c = z / ss;
    if (std::fabs(c) > 1.0) c = c >= 0.0 ? 1.0 : -1.0;
    th = std::acos(c);
    if (std::fabs(th) < eps || std::fabs(th - pi_dp) < eps)
      ph = 0.0;
    else
      ph = std::atan2(y, x);
  }
  if (in_degrees(mode)) {
    th *= to_deg;
    ph *= to_deg;
  }
  theta = th;
  phi = ph;
}

// The angles are passed by value, so converting them to radians does not reach the caller. In
// degrees, ss = 2, theta = 90, phi = 0 gives (2, 0, 0) up to rounding.
void get_cart_from_spher_sp(float ss, float theta, float phi, vec3<float>& xo,
                            std::string_view mode) {
  if (in_degrees(mode)) {
    theta = static_cast<float>(theta * to_rad);
    phi = static_cast<float>(phi * to_rad);
  }
  xo = {ss * std::sin(theta) * std::cos(phi), ss * std::sin(theta) * std::sin(phi),
        ss * std::cos(theta)};
}

void get_cart_from_spher_dp(double ss, double theta, double phi, vec3<double>& xo,
                            std::string_view mode) {
  if (in_degrees(mode)) {
    theta *= to_rad;
    phi *= to_rad;
  }
  xo = {ss * std::sin(theta) * std::cos(phi), ss * std::sin(theta) * std::sin(phi),
        ss * std::cos(theta)};
}

void get_cylindr_coord_sp(const vec3<float>& xo, float& rho, float& phi, float& zeta,
                          std::string_view mode) {
  const float x = xo[0], y = xo[1];
  zeta = xo[2];
  float ph = 0.0f;
  // The limit applies to x and y themselves, not to their ratio to the length. With the default
  // eps, x = 0, y = 1.0e-6 gives phi = 0, while rho still keeps the small distance.
  if (std::fabs(y) > eps || std::fabs(x) > eps) ph = std::atan2(y, x);
  rho = std::sqrt(x * x + y * y);
  if (in_degrees(mode)) ph = static_cast<float>(ph * to_deg);
  phi = ph;
}

void get_cylindr_coord_dp(const vec3<double>& xo, double& rho, double& phi, double& zeta,
                          std::string_view mode) {
  const double x = xo[0], y = xo[1];
  zeta = xo[2];
  double ph = 0.0;
  if (std::fabs(y) > eps || std::fabs(x) > eps) ph = std::atan2(y, x);
  rho = std::sqrt(x * x + y * y);
  if (in_degrees(mode)) ph *= to_deg;
  phi = ph;
}

void get_cart_from_cylin_sp(float rho, float phi, float zeta, vec3<float>& xo,
                            std::string_view mode) {
  if (in_degrees(mode)) phi = static_cast<float>(phi * to_rad);
  xo = {rho * std::cos(phi), rho * std::sin(phi), zeta};
}

void get_cart_from_cylin_dp(double rho, double phi, double zeta, vec3<double>& xo,
                            std::string_view mode) {
  if (in_degrees(mode)) phi *= to_rad;
  xo = {rho * std::cos(phi), rho * std::sin(phi), zeta};
}

// The normal is (p2 - p1) x (p3 - p1), so its length is twice the area of the triangle and
// swapping two points reverses it. Collinear points give a zero normal, which callers must test
// for. For (0,0,1), (1,0,1), (0,1,1) the plane is (0, 0, 1) with d = -1.
void get_plane_from_points(const vec3<float>& p1, const vec3<float>& p2, const vec3<float>& p3,
                           float& a, float& b, float& c, float& d) {
  const vec3<float> n = cross(sub(p2, p1), sub(p3, p1));
  a = n[0];
  b = n[1];
  c = n[2];
  d = -(a * p2[0] + b * p2[1] + c * p2[2]);
}

void get_centroid_coord(int n, const Mat<float>& cn, vec3<float>& cent, vec3<float>& baryc) {
  init_err_math3d();
  // Both results start at zero and are assigned only after the last check, so each error return
  // leaves them zero.
  cent = {0.0f, 0.0f, 0.0f};
  baryc = {0.0f, 0.0f, 0.0f};
  if (n < 3) {
    kvx_base::set_error(err_math3d, err_math3d_mess,
                        "Centroid calculation needs 3 vertives as minimum");
    return;
  }
  if (cn.rows() < 3 || cn.cols() < n) {
    kvx_base::set_error(err_math3d, err_math3d_mess,
                        "Centroid calculation: fewer points given than requested");
    return;
  }
  if (n == 3) {
    // Centre of the circle through three points: the point of their plane
    // equidistant from all three (intersection of two bisecting planes).
    const vec3<float> p1 = column(cn, 0), p2 = column(cn, 1), p3 = column(cn, 2);
    vec3<float> n1{};
    float d1;
    get_plane_from_points(p1, p2, p3, n1[0], n1[1], n1[2], d1);
    // This length is twice the triangle's area, so the limit turns away collinear points as well
    // as coincident ones.
    if (norm3(n1) <= 1.0e-4f) {
      kvx_base::set_error(err_math3d, err_math3d_mess,
                          "Imposible to define a Plane with the three given points ");
      return;
    }
    const vec3<float> u = sub(p2, p1);
    const vec3<float> v = sub(p3, p1);
    const float nu = norm3(u);
    // The second length is only computed when the first is usable; either one failing would make
    // the divisions below unsound.
    const float nv = nu <= 1.0e-4f ? 0.0f : norm3(v);
    if (nu <= 1.0e-4f || nv <= 1.0e-4f) {
      kvx_base::set_error(err_math3d, err_math3d_mess,
                          "Check your points! Seems that two of them are equal");
      return;
    }
    const vec3<float> n2 = {u[0] / nu, u[1] / nu, u[2] / nu};
    const vec3<float> n3 = {v[0] / nv, v[1] / nv, v[2] / nv};
    const vec3<float> m12 = {0.5f * (p1[0] + p2[0]), 0.5f * (p1[1] + p2[1]),
                             0.5f * (p1[2] + p2[2])};
    const vec3<float> p0 = {0.5f * (p1[0] + p3[0]), 0.5f * (p1[1] + p3[1]),
                            0.5f * (p1[2] + p3[2])};
    const float d2 = -dot(n2, m12);
    const float d3 = -dot(n3, p0);
    // Rows are the normals of the points' plane and of the planes bisecting p1-p2 and p1-p3. For
    // (0,0,0), (2,0,0), (0,2,0) the rows are (0,0,4), (1,0,0), (0,1,0) and q = (0, 1, 1), so det =
    // 4 and the centre is (1, 1, 0).
    const mat3<float> w = {{{n1[0], n1[1], n1[2]}, {n2[0], n2[1], n2[2]}, {n3[0], n3[1], n3[2]}}};
    const vec3<float> q = {-d1, -d2, -d3};
    const float det = determ_a_r(w);
    if (std::fabs(det) <= 1.0e-4f) {
      kvx_base::set_error(err_math3d, err_math3d_mess,
                          "Determinant is singular to calculate Centroid point");
      return;
    }
    cent = cramer(w, q, det);
    for (int i = 0; i < 3; ++i) baryc[i] = (p1[i] + p2[i] + p3[i]) / 3.0f;
    return;
  }
  // Centre of the least-squares sphere: W c = T with the scatter matrix W.
  // Moments are taken about the mean of the points, which leaves W and the
  // solution unchanged in exact arithmetic and avoids cancellation far from
  // the origin.
  const float fn = static_cast<float>(n);
  vec3<float> mean{};
  for (int m = 0; m < n; ++m)
    for (int i = 0; i < 3; ++i) mean[i] += cn(i, m);
  for (int i = 0; i < 3; ++i) mean[i] /= fn;
  vec3<float> sp{};     // sums of the coordinates
  mat3<float> spp{};    // sums of their products
  vec3<float> sps{};    // sums of coordinate times squared length
  float ss = 0.0f;      // sum of squared lengths
  for (int m = 0; m < n; ++m) {
    const vec3<float> q = sub(column(cn, m), mean);
    const float s = q[0] * q[0] + q[1] * q[1] + q[2] * q[2];
    ss += s;
    for (int i = 0; i < 3; ++i) {
      sp[i] += q[i];
      sps[i] += q[i] * s;
      for (int j = 0; j < 3; ++j) spp[i][j] += q[i] * q[j];
    }
  }
  mat3<float> w{};
  vec3<float> t{};
  for (int i = 0; i < 3; ++i) {
    // The sums sp vanish in exact arithmetic because q is measured from the mean; subtracting
    // their product takes out what rounding leaves.
    for (int j = 0; j < 3; ++j) w[i][j] = spp[i][j] - sp[i] * sp[j] / fn;
    t[i] = 0.5f * (sps[i] - sp[i] * ss / fn);
  }
  const float det = determ_a_r(w);
  // Points that all lie in one plane make W singular, so more than three points need real spread
  // in all three directions.
  if (std::fabs(det) <= 1.0e-4f) {
    kvx_base::set_error(err_math3d, err_math3d_mess,
                        "Determinant is singular to calculate Centroid point");
    return;
  }
  const vec3<float> c = cramer(w, t, det);
  // The solution is relative to the mean, which is added back here. For (0,0,0), (2,0,0), (0,2,0),
  // (0,0,2) the mean is 0.5 in each component, W has 3 on the diagonal and -1 elsewhere, t is 0.5
  // and c is 0.5, giving the centre (1, 1, 1).
  for (int i = 0; i < 3; ++i) cent[i] = mean[i] + c[i];
  baryc = mean;
}

float polyhedron_volume(int nv, const Mat<float>& vert, const vec3<float>& cent) {
  init_err_math3d();
  if (nv <= 3) {
    kvx_base::set_error(err_math3d, err_math3d_mess,
                        "The number of vertices for polyhedron volume is less than 4");
    return 0.0f;
  }
  if (vert.rows() < 3 || vert.cols() < nv) {
    kvx_base::set_error(err_math3d, err_math3d_mess,
                        "Polyhedron volume: fewer vertices given than requested");
    return 0.0f;
  }
  std::vector<vec3<float>> v(static_cast<size_t>(nv));
  // From here on cent is the origin, so the distance to a plane is just a dot product with its
  // unit normal.
  for (int m = 0; m < nv; ++m) v[static_cast<size_t>(m)] = sub(column(vert, m), cent);

  // Every face of the hull is found through a triple of its vertices whose
  // plane leaves no vertex beyond it (seen from cent); its coplanar
  // vertices (within 0.001) complete the face, which is counted once as a
  // pyramid of height |h| over its polygon. Triples whose area is below
  // 1.0e-5 times the square of their longest edge from the first vertex
  // (nearly collinear) define no plane and are passed over.
  std::vector<std::vector<int>> faces;
  float vol = 0.0f;
  for (int i = 0; i < nv - 2; ++i) {
    for (int j = i + 1; j < nv - 1; ++j) {
      for (int k = j + 1; k < nv; ++k) {
        const vec3<float>& vi = v[static_cast<size_t>(i)];
        const vec3<float> e1 = sub(v[static_cast<size_t>(j)], vi);
        const vec3<float> e2 = sub(v[static_cast<size_t>(k)], vi);
        const vec3<float> dn = cross(e1, e2);
        const float area = 0.5f * std::sqrt(dot(dn, dn));
        const float edge2 = std::max(dot(e1, e1), dot(e2, e2));
        // Written as a negated comparison so that coincident vertices, with area and edge2 both
        // zero, and NaN are passed over too.
        if (!(area > 1.0e-5f * edge2)) continue;
        // Signed distance from cent to the plane along dn; its sign depends on the order of the
        // triple.
        const float h = dot(vi, dn) / (2.0f * area);
        // A plane through cent carries a pyramid of no height, so it adds no volume.
        if (std::fabs(h) < 1.0e-5f) continue;
        std::vector<int> face = {i, j, k};
        bool beyond = false;
        for (int m = 0; m < nv && !beyond; ++m) {
          if (m == i || m == j || m == k) continue;
          // The distance of vertex m from the plane, multiplied by h. The factor h cancels the
          // direction of dn, so a positive value means the side of cent and a negative one beyond
          // the plane, whatever the order of the triple.
          const float q = dot(sub(vi, v[static_cast<size_t>(m)]), dn) / (2.0f * area) * h;
          if (q < -0.001f)
            beyond = true;
          else if (std::fabs(q) < 0.001f)
            face.push_back(m);
        }
        if (beyond) continue;
        // One face is found from several triples, for example four for a square, each listing its
        // vertices in another order. Sorting makes the lists equal, so the search below can
        // recognise the repeat.
        std::sort(face.begin(), face.end());
        if (std::find(faces.begin(), faces.end(), face) != faces.end()) continue;
        faces.push_back(face);
        // Face area: the convex hull of its vertices in the plane (a vertex
        // inside the face or on one of its edges adds nothing).
        const float unit = 1.0f / (2.0f * area);
        const vec3<float> nrm = {dn[0] * unit, dn[1] * unit, dn[2] * unit};
        const float e1l = std::sqrt(dot(e1, e1));
        // The axes ax and ay are unit vectors in the plane with vi as origin, so areas keep their
        // size. The area test above has already ruled out a zero e1.
        const vec3<float> ax = {e1[0] / e1l, e1[1] / e1l, e1[2] / e1l};
        const vec3<float> ay = cross(nrm, ax);
        std::vector<std::pair<float, float>> pts;
        for (int m : face) {
          const vec3<float> r = sub(v[static_cast<size_t>(m)], vi);
          pts.emplace_back(dot(r, ax), dot(r, ay));
        }
        const float twice = hull_area2(pts);
        // Area times height over three. A cube of side 2 around cent has twice = 8 and |h| = 1 for
        // each face, so a face adds 4/3 and the six add 8.
        vol += 0.5f * twice * std::fabs(h) / 3.0f;
      }
    }
  }
  return vol;
}

}  // namespace kvx_math_3d
