// Lists of centring vectors: their completion and naming
// (get_centring_vectors), and their classification against the conventional
// centrings (get_lattice_type, max_conv_lattice_type).
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <unordered_set>

#include "KVX_Sym_Table.h"
#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry {

using namespace detail;
namespace tab = kvx_symmetry_tables;

namespace {

f3 col(const Mat<float>& m, int c) { return {m(0, c - 1), m(1, c - 1), m(2, c - 1)}; }
void put(Mat<float>& m, int c, const f3& v) {
  for (int i = 0; i < 3; ++i) m(i, c - 1) = v[static_cast<size_t>(i)];
}
// Centring vectors are translations of the lattice, not images of a point:
// they are exact fractions (1/2, 1/3, 2/3) or fractions typed to four
// decimals, so a summed difference below 0.0006 tells them apart from the
// nearest other fraction (1/24 away), tighter than the site test's 0.001.
float dist(const f3& u, const f3& w) {
  return std::fabs(u[0] - w[0]) + std::fabs(u[1] - w[1]) + std::fabs(u[2] - w[2]);
}
bool same(const f3& u, const f3& w) { return dist(u, w) < 0.0006f; }
// Equal up to a whole-cell vector: the centring vectors u and w describe the
// same lattice translation.
bool same_mod1(const f3& u, const f3& w) {
  float s = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const float d = u[static_cast<size_t>(i)] - w[static_cast<size_t>(i)];
    s += std::fabs(d - std::nearbyint(d));
  }
  return s < 0.0006f;
}
bool null(const f3& u) { return std::fabs(u[0]) + std::fabs(u[1]) + std::fabs(u[2]) < 0.0006f; }

// The multiplier bound of v: its largest nint(1 / |x|). A vector whose
// components all lie beyond two cells ((0, 41/4, 0)) would get 0 and never
// take part in a combination, leaving the list unclosed; it takes part at
// least as itself.
int bound(const f3& v) {
  int n = 0;
  for (float x : v) {
    int c = 0;
    if (std::fabs(x) > 0.0006f) c = kvx_base::nint(1.0 / std::fabs(static_cast<double>(x)));
    if (c > n) n = c;
  }
  return n == 0 && !null(v) ? 1 : n;
}

// v is one of the centring vectors of a conventional letter.
bool vector_of_letter(const f3& v, char letter) {
  for (const vec3<int32_t>& t : conventional_centring_of(letter)->listed())
    if (same(v, fractions_of(t))) return true;
  return false;
}

// The conventional letter of v on the grid (nearest steps, halves away from
// zero, unreduced): 'A', 'B', 'C', 'I', 'R', or blank.
char grid_letter(const f3& v) {
  return conventional_letter_of({grid_steps(v[0]), grid_steps(v[1]), grid_steps(v[2])});
}

// Which conventional letters a list of vectors holds.
struct letter_flags {
  bool a = false, b = false, c = false, i = false, r = false;
  void set(char l) {
    a = a || l == 'A', b = b || l == 'B', c = c || l == 'C', i = i || l == 'I', r = r || l == 'R';
  }
};

std::string letter_from_flags(bool a, bool b, bool c, bool i, bool r) {
  if ((a && b) || (b && c) || (a && c)) return "F";
  if (r) return "R";
  if (i) return "I";
  if (c) return "C";
  if (b) return "B";
  if (a) return "A";
  return "P";
}

// The vector a p + b q reduced into the cell; a component within 0.0006
// below 1 is a whole cell and counts as 0, so that a sum such as 1/3 + 2/3,
// 0.99999994 in single precision, gives the point 0 of its component and
// the vector stays in the list (dropped, it would leave the list unclosed).
f3 combination(int a, const f3& p, int b, const f3& q) {
  f3 w;
  for (int k = 0; k < 3; ++k) {
    w[k] = frac1(static_cast<float>(a) * p[k] + static_cast<float>(b) * q[k]);
    if (w[k] > 0.9994f) w[k] = 0.0f;
  }
  return w;
}

// Null vectors and repeats removed, in place; the new count.
int cleaned(int count, Mat<float>& vectors) {
  std::vector<f3> work;
  for (int k = 1; k <= count; ++k) work.push_back(col(vectors, k));
  for (size_t i = 0; i + 1 < work.size(); ++i) {
    if (null(work[i])) continue;
    for (size_t j = i + 1; j < work.size(); ++j)
      if (same_mod1(work[j], work[i])) work[j] = f3{};
  }
  int n = 0;
  for (const f3& v : work)
    if (!null(v) && !same_mod1(v, f3{})) put(vectors, ++n, v);
  return n;
}

// The closure's decisions taken on a grid of points of the cell, exactly.
//
// The list is completed by combinations a p + b q of its vectors, each kept
// unless it is null or equal (within 0.0006, modulo whole cells) to one
// already held: a test against every vector held, for each of the
// (N(p)+1)(N(q)+1) combinations of every pair, and a last pass that finds
// nothing new. When the vectors lie on the points j/D of the cell edges (D
// at most max_grid: twelfths, halves, thirds, 162nds ...), each decision is
// the decision on their grid points. Let every vector held lie within a sum
// of distances m of its point (component by component, modulo 1) and a
// combination within c of its own, c + m <= near(D) = min(5.5e-4,
// 1/D - 6.5e-4): on one point the two are equal (their distance is at most
// c + m < 0.0006), on different points unequal (a component differs by at
// least 1/D - c - m > 0.0006), and the combination is null exactly when its
// point is 0 (a component near 1 is then above 0.9994, none near another
// point is). So a set of points answers, each combination being checked to
// lie near its point (the first that does not hands every later decision
// back to the comparisons). And once the list holds every point of the
// group its given vectors generate, no combination can add one: the closure
// stops there, when no combination to come can stray from its point (by
// a dp + b dq plus the rounding of single precision, dp the distance of p
// from its point). The vectors kept and their order are those of the
// comparisons. A vector such as (1/162, 1/2, 0) thus costs a few thousand
// combinations instead of comparisons of each new vector with all 161 kept
// (0.3 s).
class centring_grid {
 public:
  static constexpr int max_grid = 1000;

  // The grid of the smallest D on which every vector of the list lies
  // (within 1e-5, modulo 1), and the group its points generate when that
  // holds at most `limit` points; off when there is none.
  void start(const Mat<float>& vectors, int count, int limit);
  // Whether w lies near a point of the grid (its key then in `key`); the
  // grid is off from the first vector that does not.
  bool point_of(const f3& w, uint32_t& key);
  bool is_origin(uint32_t key) const { return key == 0; }
  bool holds(uint32_t key) const { return held_.count(key) > 0; }
  // A vector taken into the list, with its multiplier bound.
  void add(uint32_t key, const f3& v, int n);
  // Whether the list (count vectors) is the whole group and no combination
  // to come can stray from its point.
  bool complete(int count) const;

 private:
  int d_ = 0;
  std::unordered_set<uint32_t> held_;
  size_t group_size_ = 0;  // 0: more points than the limit
  double near_ = 0.0;      // near(D)
  double worst_ = 0.0;     // m: the largest distance of a vector held from its point
  double spread_ = 0.0;    // the largest N(v) times the distance of v from its point
  double reach_ = 0.0;     // the largest N(v) times the largest |component| of v

  // Distance of x from the grid (modulo 1) and its point in 0..D-1.
  double off_grid(double x, int d, int32_t& j) const;
  // Distance of v from its point, the sum over its components.
  double distance(const f3& v, int32_t (&j)[3]) const;
  uint32_t key_of(const int32_t (&j)[3]) const;
  void take(const f3& v, int n);
  void generate(const std::vector<uint32_t>& given, int limit);
};

double centring_grid::off_grid(double x, int d, int32_t& j) const {
  const double u = x * d, r = std::nearbyint(u);
  j = 0;
  if (!std::isfinite(u)) return HUGE_VAL;
  j = static_cast<int32_t>(std::fmod(r, d));
  if (j < 0) j += d;
  return std::fabs(u - r) / d;
}

uint32_t centring_grid::key_of(const int32_t (&j)[3]) const {
  return (static_cast<uint32_t>(j[0]) * static_cast<uint32_t>(d_) + static_cast<uint32_t>(j[1])) *
             static_cast<uint32_t>(d_) +
         static_cast<uint32_t>(j[2]);
}

void centring_grid::start(const Mat<float>& vectors, int count, int limit) {
  d_ = 0;
  for (int d = 1; d <= max_grid && d_ == 0; ++d) {
    bool fits = true;
    for (int k = 1; k <= count && fits; ++k)
      for (int i = 0; i < 3 && fits; ++i) {
        int32_t j = 0;
        fits = off_grid(vectors(i, k - 1), d, j) <= 1.0e-5;
      }
    if (fits) d_ = d;
  }
  if (d_ == 0 || count == 0) return;
  near_ = std::min(5.5e-4, 1.0 / d_ - 6.5e-4);
  std::vector<uint32_t> given;
  for (int k = 1; k <= count; ++k) {
    const f3 v = col(vectors, k);
    uint32_t key = 0;
    point_of(v, key);
    held_.insert(key);
    given.push_back(key);
    take(v, bound(v));
  }
  generate(given, limit);
}

double centring_grid::distance(const f3& v, int32_t (&j)[3]) const {
  return off_grid(v[0], d_, j[0]) + off_grid(v[1], d_, j[1]) + off_grid(v[2], d_, j[2]);
}

bool centring_grid::point_of(const f3& w, uint32_t& key) {
  if (d_ == 0) return false;
  int32_t j[3];
  if (!(distance(w, j) <= near_ - worst_)) {
    d_ = 0;
    return false;
  }
  key = key_of(j);
  return true;
}

void centring_grid::add(uint32_t key, const f3& v, int n) {
  held_.insert(key);
  take(v, n);
}

void centring_grid::take(const f3& v, int n) {
  int32_t j[3];
  const double dist = distance(v, j);
  worst_ = std::max(worst_, dist);
  spread_ = std::max(spread_, n * dist);
  for (float x : v) reach_ = std::max(reach_, n * std::fabs(static_cast<double>(x)));
}

// The points a p + b q of the given points, grown by adding the given ones
// until nothing is new; stopped beyond `limit` points.
void centring_grid::generate(const std::vector<uint32_t>& given, int limit) {
  const uint32_t d = static_cast<uint32_t>(d_);
  auto sum = [d](uint32_t x, uint32_t y) {
    const uint32_t a = (x / (d * d) + y / (d * d)) % d, b = (x / d % d + y / d % d) % d, c = (x % d + y % d) % d;
    return (a * d + b) * d + c;
  };
  std::unordered_set<uint32_t> group = {0};
  std::vector<uint32_t> queue = {0};
  for (size_t k = 0; k < queue.size(); ++k)
    for (uint32_t g : given) {
      const uint32_t y = sum(queue[k], g);
      if (!group.insert(y).second) continue;
      if (static_cast<int>(group.size()) > limit) return;
      queue.push_back(y);
    }
  group_size_ = group.size();
}

bool centring_grid::complete(int count) const {
  if (d_ == 0 || group_size_ != static_cast<size_t>(count) + 1) return false;
  // A combination's distance from its point: a dp + b dq, and in each
  // component at most half a unit in the last place of each of a p, b q,
  // their sum and the sum plus 10 (the reduction into the cell).
  const double rounding = 3.0 * 0.5 * FLT_EPSILON * (6.0 * reach_ + 10.0);
  return 2.0 * spread_ + rounding <= near_ - worst_;
}

// Closure under integer combinations of pairs, the list growing in place;
// false when it would outgrow cap vectors. A pair tried once gives only
// vectors already held when it comes round again (the set only grows), so
// each pass starts vector i where its last one ended.
bool completed(int& count, Mat<float>& vectors, int cap, centring_grid& grid) {
  std::vector<int> tried(static_cast<size_t>(std::max(count, cap)) + 2, 0);
  bool grew = count > 0 && !grid.complete(count);
  while (grew) {
    grew = false;
    const int l0 = count;
    for (int i = 1; i <= l0; ++i) {
      int& last = tried[static_cast<size_t>(i)];
      for (int j = std::max(i, last + 1); j <= count; last = j, ++j) {
        const f3 p = col(vectors, i), q = col(vectors, j);
        const int np = bound(p), nq = bound(q);
        for (int a = 0; a <= np; ++a) {
          for (int b = 0; b <= nq; ++b) {
            const f3 w = combination(a, p, b, q);
            uint32_t key = 0;
            const bool on_grid = grid.point_of(w, key);
            if (on_grid ? grid.is_origin(key) : null(w)) continue;
            bool present = on_grid && grid.holds(key);
            for (int m = 1; m <= count && !present && !on_grid; ++m) present = same_mod1(w, col(vectors, m));
            if (present) continue;
            if (count >= cap) return false;
            put(vectors, ++count, w);
            if (on_grid) grid.add(key, w, bound(w));
            if (grid.complete(count)) return true;
            grew = true;
          }
        }
      }
    }
  }
  return true;
}

}  // namespace

void get_centring_vectors(int32_t& count, Mat<float>& vectors, std::string& letter) {
  letter = "P";
  if (count <= 0 || vectors.rows() < 3) {
    count = 0;
    return;
  }
  const int cap = std::min(vectors.cols(), max_centring);
  if (count > vectors.cols()) count = vectors.cols();
  count = cleaned(count, vectors);
  centring_grid grid;
  grid.start(vectors, count, cap + 1);
  if (!completed(count, vectors, cap, grid)) {
    set_err(too_many_centring_message());
    letter = "Z";
    return;
  }
  // Naming.
  if (count == 0) {
    letter = "P";
  } else if (count == 1) {
    const f3 v = col(vectors, 1);
    if (vector_of_letter(v, 'I')) letter = "I";
    else if (vector_of_letter(v, 'A')) letter = "A";
    else if (vector_of_letter(v, 'B')) letter = "B";
    else if (vector_of_letter(v, 'C')) letter = "C";
    else letter = "Z";
  } else if (count == 2) {
    letter = (vector_of_letter(col(vectors, 1), 'R') && vector_of_letter(col(vectors, 2), 'R'))
                 ? "R" : "Z";
  } else if (count == 3) {
    bool all = true;
    for (int k = 1; k <= 3; ++k) all = all && vector_of_letter(col(vectors, k), 'F');
    letter = all ? "F" : "Z";
  } else {
    letter = "Z";
  }
}

void get_lattice_type(int32_t count, const Mat<float>& vectors, std::string& letter) {
  if (count <= 0) {
    letter = "P";
    return;
  }
  if (count >= 4) {
    letter = "Z";
    return;
  }
  if (vectors.rows() < 3) {
    letter = "P";
    return;
  }
  letter_flags f;
  for (int k = 1; k <= count && k <= vectors.cols(); ++k) {
    const char l = grid_letter(col(vectors, k));
    if (l == ' ') {
      letter = "Z";
      return;
    }
    f.set(l);
  }
  letter = letter_from_flags(f.a, f.b, f.c, f.i, f.r);
}

void max_conv_lattice_type(int32_t count, const Mat<float>& vectors, std::string& letter) {
  letter = "P";
  if (count <= 0 || vectors.rows() < 3) return;
  letter_flags f;
  for (int k = 1; k <= count && k <= vectors.cols(); ++k) f.set(grid_letter(col(vectors, k)));
  letter = letter_from_flags(f.a, f.b, f.c, f.i, f.r);
}

}  // namespace kvx_crystallographic_symmetry
