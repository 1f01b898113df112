// Niggli reduction (Krivy-Gruber) of a lattice given as its Niggli matrix,
// as cell parameters, as a cell record or as three lattice vectors.
#include <bit>
#include <cmath>
#include <cstdint>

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

// A cell whose Cartesian frame passed the test by which set_crystal_cell
// refuses a cell: its lengths, its angles as the cell record holds them
// (below 1e-5 read as 90), and the trig values formed from these.
struct tested_frame {
  vec3<float> len{};
  vec3<float> ang{};
  cell_trig t{};
};

// The direct metric that set_crystal_cell would store for these parameters,
// without the rest of the record: false (gd untouched) for a cell whose
// Cartesian frame cannot be inverted, which set_crystal_cell refuses. A
// frame that passes is noted in `frame`.
bool metric_of_cell(const vec3<float>& len, const vec3<float>& angl, mat3<float>& gd,
                    tested_frame& frame) {
  vec3<float> ang = angl;
  for (float& a : ang)
    if (a < 1.0e-5f) a = 90.0f;
  const cell_trig t = frame_trig_of(ang);
  if (!frame_invertible(len, t)) return false;
  gd = metrics_from(len, t);
  frame = {len, ang, t};
  return true;
}

// The parameters of the reduced cell as a cell record holds them.
struct reduced_params_out {
  vec3<float> cell{};
  vec3<float> ang{};
};

// A cell whose metric is known: its parameters as given, the metric that
// metric_of_cell gave for them and the frame it tested.
struct known_metric {
  vec3<float> len{};
  vec3<float> ang{};
  mat3<float> gd{};
  tested_frame frame{};
};

bool same_bits(const vec3<float>& u, const vec3<float>& v) {
  for (int i = 0; i < 3; ++i)
    if (std::bit_cast<uint32_t>(u[i]) != std::bit_cast<uint32_t>(v[i])) return false;
  return true;
}

// The six numbers of the reduction: A, B, C and xi = 2D, eta = 2E, zeta = 2F.
struct gruber {
  float A, B, C, xi, eta, zeta;
};

// The passes of the reduction, comparisons within eps; false when the pass
// limit is reached first.
bool reduce_passes(gruber& g, float eps) {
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
    }
    // 2
    if (gt(B, C) || (approx(B, C) && gt(std::fabs(eta), std::fabs(zeta)))) {
      std::swap(B, C);
      std::swap(eta, zeta);
      continue;
    }
    // 3
    if (s3(xi) * s3(eta) * s3(zeta) == 1) {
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
      continue;
    }
    // 5
    if (gt(std::fabs(eta), A) || (approx(eta, A) && gt(zeta, 2.0f * xi)) ||
        (approx(eta, -A) && zeta < -eps)) {
      const float s = sgn(eta);
      C = A + C - s * eta;
      xi = xi - s * zeta;
      eta = eta - 2.0f * s * A;
      continue;
    }
    // 6
    if (gt(std::fabs(zeta), A) || (approx(zeta, A) && gt(eta, 2.0f * xi)) ||
        (approx(zeta, -A) && eta < -eps)) {
      const float s = sgn(zeta);
      B = A + B - s * zeta;
      xi = xi - s * eta;
      zeta = zeta - 2.0f * s * A;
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
// the two. `known` may hold the metric of the cell the matrix came from.
// These devices (no record where none is wanted, the given cell's metric and
// frame reused, the frame tested without inverting it, the reduced cell's
// cosines handed to the search) make a Niggli reduction with its
// transformation (bench row niggli_trans) 1.9x faster than building every
// cell as a record: 22 against 42 us for the bench's 50 cells.
void reduce(niggli_matrix& n_mat, std::array<float, 5>* normalised_form,
            crystal_cell_record* record, reduced_params_out* params, mat3<float>* trans,
            const known_metric* known = nullptr) {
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

  // Metric of the cell as given, through its parameters (zero when they
  // give no cell).
  mat3<float> given_metric{};
  tested_frame given_frame;
  bool given_ok = false;
  if (trans) {
    const vec3<float> l = {std::sqrt(A), std::sqrt(B), std::sqrt(C)};
    const vec3<float> an = {acosd(xi / (2.0f * l[1] * l[2])), acosd(eta / (2.0f * l[0] * l[2])),
                            acosd(zeta / (2.0f * l[0] * l[1]))};
    // Parameters that come back bit for bit as those of a known metric give
    // that metric again (metric_of_cell is a pure function of them, and the
    // inversion's error state it leaves is the one it left then).
    if (known && same_bits(l, known->len) && same_bits(an, known->ang)) {
      given_metric = known->gd;
      given_frame = known->frame;
      given_ok = true;
    } else if (metric_of_cell(l, an, given_metric, given_frame)) {
      given_ok = true;
    } else {
      kvx_base::set_error(err_crys, err_crys_mess, " Bad cell parameters ");
    }
  }

  gruber g = {A, B, C, xi, eta, zeta};
  const bool done = reduce_passes(g, eps);
  A = g.A, B = g.B, C = g.C, xi = g.xi, eta = g.eta, zeta = g.zeta;

  n_mat[0] = {A, B, C};
  n_mat[1] = {xi / 2.0f, eta / 2.0f, zeta / 2.0f};
  if (!done) {
    kvx_base::set_error(err_crys, err_crys_mess,
                        " The limit of iterations in Niggli_Cell_NiggliMat has been reached!");
    return;
  }

  if (normalised_form) *normalised_form = {A / C, B / C, xi / C, eta / C, zeta / C};
  if (!record && !params) return;
  const vec3<float> cel = {std::sqrt(A), std::sqrt(B), std::sqrt(C)};
  vec3<float> ang = {acosd(xi / (2.0f * cel[1] * cel[2])), acosd(eta / (2.0f * cel[0] * cel[2])),
                     acosd(zeta / (2.0f * cel[0] * cel[1]))};
  // The cosines of the reduced angles, when formed here, also serve the
  // search.
  vec3<float> cosines{};
  bool have_cosines = false;
  if (record) {
    set_crystal_cell(cel, ang, *record);
    ang = record->ang;
  } else {
    // As set_crystal_cell: the error state cleared, the angles below 1e-5
    // read as 90, and the frame of the default kind tested. A reduced cell
    // that is bit for bit the given one (a cell reduced already) has passed
    // that test, and the inversion's error state is still the one that
    // passing test left.
    init_err_crys();
    for (float& a : ang)
      if (a < 1.0e-5f) a = 90.0f;
    cell_trig t{};
    if (given_ok && same_bits(cel, given_frame.len) && same_bits(ang, given_frame.ang)) {
      t = given_frame.t;
    } else {
      t = frame_trig_of(ang);
      if (!frame_invertible(cel, t)) kvx_base::set_error(err_crys, err_crys_mess, " Bad cell parameters ");
    }
    cosines = {t.ca, t.cb, t.cg};
    have_cosines = true;
  }
  if (params) *params = {cel, ang};
  if (!trans) return;
  if (err_crys) return;
  mat3<float> trm{};
  if (search_transformation(given_metric, cel, ang, 0.3f, trm, nullptr,
                            have_cosines ? &cosines : nullptr))
    *trans = trm;
  else
    *trans = identity;
  // The search builds trial cells; the reduced cell itself was sound.
  init_err_crys();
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
  // A record is built only for a caller who wants it; the parameters come
  // from the reduced matrix.
  crystal_cell_record work;
  reduced_params_out cell_only;
  reduce(n, normalised_form, reduced_cell ? &work : nullptr, &cell_only, trans);
  if (err_crys) return;
  if (reduced_cell) *reduced_cell = work;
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
  tested_frame frame;
  if (!metric_of_cell({a, b, c}, {alpha, beta, gamma}, gd, frame)) {
    kvx_base::set_error(err_crys, err_crys_mess, " Bad cell parameters ");
    return;
  }
  niggli_matrix n = matrix_of_metric(gd);
  const known_metric given = {{a, b, c}, {alpha, beta, gamma}, gd, frame};
  if (reduced_cell) {
    crystal_cell_record work;
    reduce(n, normalised_form, &work, nullptr, trans, &given);
    if (err_crys) return;
    *reduced_cell = work;
  } else {
    // Only the parameters of the reduced cell are wanted: no record.
    reduced_params_out out;
    reduce(n, normalised_form, nullptr, &out, trans, &given);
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
  reduced_params_out cell_only;
  reduce(n, normalised_form, reduced_cell ? &work : nullptr, &cell_only, trans);
  if (err_crys) return;
  if (reduced_cell) *reduced_cell = work;
}

}  // namespace kvx_crystal_metrics
