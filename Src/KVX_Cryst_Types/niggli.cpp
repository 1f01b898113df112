// Niggli reduction (Krivy-Gruber) of a lattice given as its Niggli matrix,
// as cell parameters, as a cell record or as three lattice vectors.
#include <cmath>

#include "KVX_Base/texts.h"
#include "KVX_Cryst_Types.h"
#include "KVX_Cryst_Types/internal.h"

namespace kvx_crystal_metrics {

using namespace detail;

namespace {

constexpr int max_passes = 100;

// Lengths and angles of the cell of a Niggli matrix (row 2 as b.c, a.c, a.b).
void params_of(const niggli_matrix& n, vec3<float>& len, vec3<float>& ang) {
  len = {std::sqrt(n[0][0]), std::sqrt(n[0][1]), std::sqrt(n[0][2])};
  ang = {acosd(n[1][0] / (len[1] * len[2])), acosd(n[1][1] / (len[2] * len[0])),
         acosd(n[1][2] / (len[0] * len[1]))};
}

niggli_matrix matrix_of_metric(const mat3<float>& gd) {
  return {{{gd[0][0], gd[1][1], gd[2][2]}, {gd[1][2], gd[0][2], gd[0][1]}}};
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

// Lengths and angles of the cell of the six numbers.
void params_of(const gruber& g, vec3<float>& len, vec3<float>& ang) {
  len = {std::sqrt(g.A), std::sqrt(g.B), std::sqrt(g.C)};
  ang = {acosd(g.xi / (2.0f * len[1] * len[2])), acosd(g.eta / (2.0f * len[0] * len[2])),
         acosd(g.zeta / (2.0f * len[0] * len[1]))};
}

// The reduction of a Niggli matrix in place, with the optional outputs; the
// transformation needs the reduced cell.
void reduce(niggli_matrix& n_mat, std::array<float, 5>* normalised_form,
            crystal_cell_record* reduced_cell, mat3<float>* trans) {
  init_err_crys();
  gruber g = {n_mat[0][0], n_mat[0][1], n_mat[0][2],
              2.0f * n_mat[1][0], 2.0f * n_mat[1][1], 2.0f * n_mat[1][2]};

  // A metric that is not positive definite has no reduced cell.
  const double d12 = static_cast<double>(g.A) * g.B - 0.25 * static_cast<double>(g.zeta) * g.zeta;
  const double det = static_cast<double>(g.A) * g.B * g.C +
                     0.25 * static_cast<double>(g.xi) * g.eta * g.zeta -
                     0.25 * (static_cast<double>(g.A) * g.xi * g.xi +
                             static_cast<double>(g.B) * g.eta * g.eta +
                             static_cast<double>(g.C) * g.zeta * g.zeta);
  if (!(g.A > 0.0f && g.B > 0.0f && g.C > 0.0f && d12 > 0.0 && det > 0.0) || !std::isfinite(det)) {
    kvx_base::set_error(err_crys, err_crys_mess,
                        " The Niggli matrix is not positive definite: no reduced cell!");
    return;
  }
  const float eps = 1.0e-4f * std::pow(g.A * g.B * g.C, 1.0f / 6.0f);

  // The cell as given, for the transformation (its metric stays zero when
  // its parameters give no cell).
  crystal_cell_record given;
  if (trans) {
    vec3<float> len{}, ang{};
    params_of(g, len, ang);
    set_crystal_cell(len, ang, given);
  }

  const bool done = reduce_passes(g, eps);
  n_mat[0] = {g.A, g.B, g.C};
  n_mat[1] = {g.xi / 2.0f, g.eta / 2.0f, g.zeta / 2.0f};
  if (!done) {
    kvx_base::set_error(err_crys, err_crys_mess,
                        " The limit of iterations in Niggli_Cell_NiggliMat has been reached!");
    return;
  }

  if (normalised_form) *normalised_form = {g.A / g.C, g.B / g.C, g.xi / g.C, g.eta / g.C, g.zeta / g.C};
  if (!reduced_cell) return;
  vec3<float> len{}, ang{};
  params_of(g, len, ang);
  set_crystal_cell(len, ang, *reduced_cell);
  if (!trans || err_crys) return;
  mat3<float> trm{};
  if (search_transformation(given.GD, reduced_cell->cell, reduced_cell->ang, 0.3f, trm))
    *trans = trm;
  else
    *trans = identity;
}

}  // namespace

void niggli_cell_nigglimat(niggli_matrix& n_mat, std::array<float, 5>* normalised_form,
                           crystal_cell_record* reduced_cell, mat3<float>* trans) {
  reduce(n_mat, normalised_form, reduced_cell, trans);
}

void niggli_cell_abc(std::array<float, 6>& params, std::array<float, 5>* normalised_form,
                     crystal_cell_record* reduced_cell, mat3<float>* trans) {
  init_err_crys();
  const float a = params[0], b = params[1], c = params[2];
  niggli_matrix n = {{{a * a, b * b, c * c},
                      {b * c * cosd(params[3]), c * a * cosd(params[4]), a * b * cosd(params[5])}}};
  crystal_cell_record work;
  reduce(n, normalised_form, &work, trans);
  if (err_crys) return;
  if (reduced_cell) *reduced_cell = work;
  vec3<float> len{}, ang{};
  params_of(n, len, ang);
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
  crystal_cell_record work;
  set_crystal_cell({a, b, c}, {alpha, beta, gamma}, work);
  if (err_crys) return;
  niggli_matrix n = matrix_of_metric(work.GD);
  reduce(n, normalised_form, &work, trans);
  if (err_crys) return;
  if (reduced_cell) {
    *reduced_cell = work;
    return;
  }
  a = work.cell[0];
  b = work.cell[1];
  c = work.cell[2];
  alpha = work.ang[0];
  beta = work.ang[1];
  gamma = work.ang[2];
}

void niggli_cell_type(crystal_cell_record& cell, std::array<float, 5>* normalised_form,
                      crystal_cell_record* reduced_cell, mat3<float>* trans) {
  init_err_crys();
  crystal_cell_record work = cell;
  niggli_matrix n = matrix_of_metric(work.GD);
  reduce(n, normalised_form, &work, trans);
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
  reduce(n, normalised_form, &work, trans);
  if (err_crys) return;
  if (reduced_cell) *reduced_cell = work;
}

}  // namespace kvx_crystal_metrics
