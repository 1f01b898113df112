// Niggli reduction (Krivy-Gruber) of a lattice given as its Niggli matrix,
// as cell parameters, as a cell record or as three lattice vectors.
#include <cmath>
#include <cstdint>
#include <limits>

#include "KVX_Base/texts.h"
#include "KVX_Cryst_Types.h"
#include "KVX_Cryst_Types/internal.h"

namespace kvx_crystal_metrics {

using namespace detail;

namespace {

constexpr int max_passes = 100;

void reduced_params(const niggli_matrix& n, vec3<float>& len, vec3<float>& ang) {
  len = {std::sqrt(n[0][0]), std::sqrt(n[0][1]), std::sqrt(n[0][2])};
  ang = {acosd(n[1][0] / (len[1] * len[2])), acosd(n[1][1] / (len[2] * len[0])),
         acosd(n[1][2] / (len[0] * len[1]))};
}

niggli_matrix matrix_of_metric(const mat3<float>& gd) {
  return {{{gd[0][0], gd[1][1], gd[2][2]}, {gd[1][2], gd[0][2], gd[0][1]}}};
}

// The direct metric that set_crystal_cell would store for these parameters,
// without the rest of the record: false (gd untouched) for a cell whose
// Cartesian frame cannot be inverted, which set_crystal_cell refuses.
bool metric_of_cell(const vec3<float>& len, const vec3<float>& angl, mat3<float>& gd) {
  vec3<float> ang = angl;
  for (float& a : ang)
    if (a < 1.0e-5f) a = 90.0f;
  const cell_trig t = frame_trig_of(ang);
  if (!frame_invertible(len, t)) return false;
  gd = metrics_from(len, t);
  return true;
}

// The parameters of the reduced cell as a cell record holds them.
struct reduced_params_out {
  vec3<float> cell{};
  vec3<float> ang{};
};

// The six numbers of the reduction: A, B, C and xi = 2D, eta = 2E, zeta = 2F.
struct gruber {
  float A, B, C, xi, eta, zeta;
};

// Integers beyond 2^24 have no exact single-precision value: a
// transformation with such an entry cannot be handed back.
constexpr int64_t exact_integer_limit = int64_t{1} << 24;

// The basis of the reduction, as rows of integers giving each of its axes
// in terms of the input axes. Every step of the reduction is a change of
// basis of determinant +1, applied here to the rows; their product takes
// the input cell to the reduced one.
struct basis_rows {
  std::array<std::array<int64_t, 3>, 3> t = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  bool too_large = false;  // an entry left the exact single-precision range

  void check() {
    for (const auto& r : t)
      for (int64_t x : r)
        if (x > exact_integer_limit || x < -exact_integer_limit) too_large = true;
  }
  // Step 1 (A with B, xi with eta): a' = -b, b' = -a, c' = -c.
  void swap_ab() {
    std::swap(t[0], t[1]);
    negate(0), negate(1), negate(2);
  }
  // Step 2 (B with C, eta with zeta): a' = -a, b' = -c, c' = -b.
  void swap_bc() {
    std::swap(t[1], t[2]);
    negate(0), negate(1), negate(2);
  }
  void negate(int i) {
    for (int64_t& x : t[i]) x = -x;
  }
  // Row i less s times row j (steps 4 to 6: c - s b, c - s a, b - s a).
  // Rows already too large are no longer followed (no overflow).
  void subtract(int i, int j, float s) {
    if (too_large) return;
    const int64_t k = s < 0.0f ? -1 : 1;
    for (int n = 0; n < 3; ++n) t[i][n] -= k * t[j][n];
    check();
  }
  // Step 7: c' = a + b + c.
  void add_ab_to_c() {
    if (too_large) return;
    for (int n = 0; n < 3; ++n) t[2][n] += t[0][n] + t[1][n];
    check();
  }
};

// Step 3 on the basis. Reversing axis n changes the sign of the two values
// that hold it, so with the three reversals of determinant +1 value n
// (xi, eta, zeta) changes its sign exactly when axis n (a, b, c) is
// reversed. Each value is given the sign the step asks for (all positive,
// or all negative), except one whose cosine lies within single-precision
// rounding of zero (its sign says nothing); when the reversals wanted are
// odd in number, the value nearest zero (such a negligible one first) keeps
// its sign instead. An odd number arises only when a value lies within eps
// of zero or is negligible, and the one kept is such a value, so T G T^t
// then differs from the reduced metric in that element alone, by less than
// 2 eps (by rounding only, for a negligible one).
void sign_step(const gruber& g, bool positive, basis_rows& m) {
  const float x[3] = {g.xi, g.eta, g.zeta};
  const float a = std::sqrt(g.A), b = std::sqrt(g.B), c = std::sqrt(g.C);
  const float scale[3] = {b * c, a * c, a * b};
  const float negligible = 4.0f * std::numeric_limits<float>::epsilon();
  bool reverse[3];
  float weight[3];
  int odd = 0;
  for (int n = 0; n < 3; ++n) {
    const bool tiny = std::fabs(x[n]) <= negligible * scale[n];
    reverse[n] = !tiny && (positive ? x[n] < 0.0f : x[n] > 0.0f);
    weight[n] = tiny ? 0.0f : std::fabs(x[n]);
    odd ^= reverse[n] ? 1 : 0;
  }
  if (odd) {
    int keep = 0;
    for (int n = 1; n < 3; ++n)
      if (weight[n] < weight[keep]) keep = n;
    reverse[keep] = !reverse[keep];
  }
  for (int n = 0; n < 3; ++n)
    if (reverse[n]) m.negate(n);
}

// The passes of the reduction, comparisons within eps; false when the pass
// limit is reached first. When m is given, each step is applied to its
// rows too.
bool reduce_passes(gruber& g, float eps, basis_rows* m) {
  float& A = g.A;
  float& B = g.B;
  float& C = g.C;
  float& xi = g.xi;
  float& eta = g.eta;
  float& zeta = g.zeta;
  auto gt = [eps](float x, float y) { return x - eps > y; };
  auto approx = [&gt](float x, float y) { return !gt(x, y) && !gt(y, x); };
  auto sgn = [eps](float x) { return x < -eps ? -1.0f : 1.0f; };
  auto s3 = [eps](float x) { return std::fabs(x) < eps ? 0 : (x < -eps ? -1 : 1); };

  for (int pass = 1; pass <= max_passes; ++pass) {
    // 1
    if (gt(A, B) || (approx(A, B) && gt(std::fabs(xi), std::fabs(eta)))) {
      std::swap(A, B);
      std::swap(xi, eta);
      if (m) m->swap_ab();
    }
    // 2
    if (gt(B, C) || (approx(B, C) && gt(std::fabs(eta), std::fabs(zeta)))) {
      std::swap(B, C);
      std::swap(eta, zeta);
      if (m) m->swap_bc();
      continue;
    }
    // 3
    const bool positive = s3(xi) * s3(eta) * s3(zeta) == 1;
    if (m) sign_step(g, positive, *m);
    if (positive) {
      xi = std::fabs(xi);
      eta = std::fabs(eta);
      zeta = std::fabs(zeta);
    } else {
      xi = -std::fabs(xi);
      eta = -std::fabs(eta);
      zeta = -std::fabs(zeta);
    }
    // 4
    if (gt(std::fabs(xi), B) || (approx(xi, B) && gt(zeta, 2.0f * eta)) ||
        (approx(xi, -B) && zeta < -eps)) {
      const float s = sgn(xi);
      C = B + C - s * xi;
      eta = eta - s * zeta;
      xi = xi - 2.0f * s * B;
      if (m) m->subtract(2, 1, s);
      continue;
    }
    // 5
    if (gt(std::fabs(eta), A) || (approx(eta, A) && gt(zeta, 2.0f * xi)) ||
        (approx(eta, -A) && zeta < -eps)) {
      const float s = sgn(eta);
      C = A + C - s * eta;
      xi = xi - s * zeta;
      eta = eta - 2.0f * s * A;
      if (m) m->subtract(2, 0, s);
      continue;
    }
    // 6
    if (gt(std::fabs(zeta), A) || (approx(zeta, A) && gt(eta, 2.0f * xi)) ||
        (approx(zeta, -A) && eta < -eps)) {
      const float s = sgn(zeta);
      B = A + B - s * zeta;
      xi = xi - s * eta;
      zeta = zeta - 2.0f * s * A;
      if (m) m->subtract(1, 0, s);
      continue;
    }
    // 7
    const float sum = A + B + xi + eta + zeta;
    if (sum < -eps || (std::fabs(sum) < eps && 2.0f * (A + eta) + zeta > eps)) {
      const float c0 = C;
      C = A + B + c0 + xi + eta + zeta;
      const float xi0 = xi;
      xi = 2.0f * B + xi0 + zeta;
      eta = 2.0f * A + eta + zeta;
      if (m) m->add_ab_to_c();
      continue;
    }
    // 8
    return true;
  }
  return false;
}

// The reduction proper. The reduced cell is built into `record` when one is
// given; otherwise, when `params` is given, only its parameters are formed,
// with the one test set_crystal_cell makes on them (the Cartesian frame must
// be invertible) and the error state that test leaves: the same values and
// the same error as the record would give. The transformation needs one of
// the two; it is the product of the reduction's own steps.
// niggli_cell_params without reduced_cell builds no record at all (neither
// of the given cell, see metric_of_cell, nor of the reduced one): bench row
// kvx/niggli_trans (the bench's 50 cells, parameters and transformation)
// 2.0x faster than building both records, medians 11.4 against 23.0 us
// (peer 8.2 us), measured 2026-12-18 with
//   taskset -c 2 scripts/bench.sh --benchmark_filter='niggli_trans$'
//       --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
void reduce(niggli_matrix& n_mat, std::array<float, 5>* normalised_form,
            crystal_cell_record* record, reduced_params_out* params, mat3<float>* trans) {
  init_err_crys();
  float A = n_mat[0][0], B = n_mat[0][1], C = n_mat[0][2];
  float xi = 2.0f * n_mat[1][0], eta = 2.0f * n_mat[1][1], zeta = 2.0f * n_mat[1][2];

  // A metric that is not positive definite has no reduced cell.
  const double d12 = static_cast<double>(A) * B - 0.25 * static_cast<double>(zeta) * zeta;
  const double det = static_cast<double>(A) * B * C +
                     0.25 * static_cast<double>(xi) * eta * zeta -
                     0.25 * (static_cast<double>(A) * xi * xi + static_cast<double>(B) * eta * eta +
                             static_cast<double>(C) * zeta * zeta);
  if (!(A > 0.0f && B > 0.0f && C > 0.0f && d12 > 0.0 && det > 0.0) ||
      !std::isfinite(det)) {
    kvx_base::set_error(err_crys, err_crys_mess,
                        " The Niggli matrix is not positive definite: no reduced cell!");
    return;
  }
  const float eps = 1.0e-4f * std::pow(A * B * C, 1.0f / 6.0f);

  // The basis is followed only when the transformation is handed back.
  const bool want_trans = trans && (record || params);
  basis_rows rows;
  gruber g = {A, B, C, xi, eta, zeta};
  const bool done = reduce_passes(g, eps, want_trans ? &rows : nullptr);
  A = g.A, B = g.B, C = g.C, xi = g.xi, eta = g.eta, zeta = g.zeta;

  n_mat[0] = {A, B, C};
  n_mat[1] = {xi / 2.0f, eta / 2.0f, zeta / 2.0f};
  if (!done) {
    kvx_base::set_error(err_crys, err_crys_mess,
                        " The limit of iterations in Niggli_Cell_NiggliMat has been reached!");
    return;
  }
  if (want_trans && rows.too_large) {
    kvx_base::set_error(err_crys, err_crys_mess,
                        " The transformation to the Niggli cell has entries beyond single precision!");
    return;
  }

  if (normalised_form) *normalised_form = {A / C, B / C, xi / C, eta / C, zeta / C};
  if (!record && !params) return;
  const vec3<float> cel = {std::sqrt(A), std::sqrt(B), std::sqrt(C)};
  vec3<float> ang = {acosd(xi / (2.0f * cel[1] * cel[2])), acosd(eta / (2.0f * cel[0] * cel[2])),
                     acosd(zeta / (2.0f * cel[0] * cel[1]))};
  if (record) {
    set_crystal_cell(cel, ang, *record);
    ang = record->ang;
  } else {
    // As set_crystal_cell: the error state cleared, the angles below 1e-5
    // read as 90, and the frame of the default kind tested.
    init_err_crys();
    for (float& a : ang)
      if (a < 1.0e-5f) a = 90.0f;
    if (!frame_invertible(cel, frame_trig_of(ang)))
      kvx_base::set_error(err_crys, err_crys_mess, " Bad cell parameters ");
  }
  if (params) *params = {cel, ang};
  if (!want_trans || err_crys) return;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) (*trans)[i][j] = static_cast<float>(rows.t[i][j]);
}

}  // namespace

void niggli_cell_nigglimat(niggli_matrix& n_mat, std::array<float, 5>* normalised_form,
                           crystal_cell_record* reduced_cell, mat3<float>* trans) {
  reduce(n_mat, normalised_form, reduced_cell, nullptr, trans);
}

void niggli_cell_abc(std::array<float, 6>& params, std::array<float, 5>* normalised_form,
                     crystal_cell_record* reduced_cell, mat3<float>* trans) {
  init_err_crys();
  const float a = params[0], b = params[1], c = params[2];
  niggli_matrix n = {{{a * a, b * b, c * c},
                      {b * c * cosd(params[3]), c * a * cosd(params[4]), a * b * cosd(params[5])}}};
  crystal_cell_record work;
  reduce(n, normalised_form, &work, nullptr, trans);
  if (err_crys) return;
  if (reduced_cell) *reduced_cell = work;
  // The parameters come from the reduced matrix.
  vec3<float> len{}, ang{};
  reduced_params(n, len, ang);
  params = {len[0], len[1], len[2], ang[0], ang[1], ang[2]};
}

void niggli_cell_params(float& a, float& b, float& c, float& alpha, float& beta, float& gamma,
                        std::array<float, 5>* normalised_form, crystal_cell_record* reduced_cell,
                        mat3<float>* trans) {
  init_err_crys();
  if (gamma + 1.0f > alpha + beta || beta + 1.0f > alpha + gamma || alpha + 1.0f > beta + gamma) {
    kvx_base::set_error(err_crys, err_crys_mess, " The provided angles cannot set a unit cell!");
    return;
  }
  mat3<float> gd{};
  if (!metric_of_cell({a, b, c}, {alpha, beta, gamma}, gd)) {
    kvx_base::set_error(err_crys, err_crys_mess, " Bad cell parameters ");
    return;
  }
  niggli_matrix n = matrix_of_metric(gd);
  if (reduced_cell) {
    crystal_cell_record work;
    reduce(n, normalised_form, &work, nullptr, trans);
    if (err_crys) return;
    *reduced_cell = work;
  } else {
    // Only the parameters of the reduced cell are wanted: no record.
    reduced_params_out out;
    reduce(n, normalised_form, nullptr, &out, trans);
    if (err_crys) return;
    a = out.cell[0];
    b = out.cell[1];
    c = out.cell[2];
    alpha = out.ang[0];
    beta = out.ang[1];
    gamma = out.ang[2];
  }
}

void niggli_cell_type(crystal_cell_record& cell, std::array<float, 5>* normalised_form,
                      crystal_cell_record* reduced_cell, mat3<float>* trans) {
  init_err_crys();
  crystal_cell_record work = cell;
  niggli_matrix n = matrix_of_metric(work.GD);
  reduce(n, normalised_form, &work, nullptr, trans);
  if (err_crys) return;
  if (reduced_cell)
    *reduced_cell = work;
  else
    cell = work;
}

void niggli_cell_vect(const vec3<float>& vec_a, const vec3<float>& vec_b,
                      const vec3<float>& vec_c, std::array<float, 5>* normalised_form,
                      crystal_cell_record* reduced_cell, mat3<float>* trans) {
  init_err_crys();
  if (std::fabs(det_v_r(vec_a, vec_b, vec_c)) < 1.0e-4f) {
    kvx_base::set_error(err_crys, err_crys_mess,
                        " The three input vectors are nor linearly independent!");
    return;
  }
  niggli_matrix n = {{{dot(vec_a, vec_a), dot(vec_b, vec_b), dot(vec_c, vec_c)},
                      {dot(vec_b, vec_c), dot(vec_c, vec_a), dot(vec_a, vec_b)}}};
  crystal_cell_record work;
  reduce(n, normalised_form, &work, nullptr, trans);
  if (err_crys) return;
  if (reduced_cell) *reduced_cell = work;
}

}  // namespace kvx_crystal_metrics
