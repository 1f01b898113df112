// A group transformed by a basis matrix and an origin shift and rebuilt
// from the operators that stay integral.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "KVX_Base/texts.h"
#include "KVX_Math_Gen.h"
#include "KVX_Symmetry/setting_work.h"

namespace kvx_crystallographic_symmetry {

using namespace detail;

namespace {

struct window {
  double lo;
  double hi;
  bool passes(const f3& t) const {
    for (float c : t) {
      const double x = static_cast<double>(c);
      if (!(x <= hi && (x <= 0.0 || x >= lo))) return false;
    }
    return true;
  }
};

const double sixth = static_cast<double>(1.0f / 6.0f);
const double five_sixths = static_cast<double>(5.0f / 6.0f);

window source_window(const std::string& system, char letter) {
  if (system == "Triclinic") return {0.0, 1.0};
  if (system == "Monoclinic") return {0.5, 0.5};
  if (system == "Orthorhombic") return letter == 'F' ? window{0.25, 0.75} : window{0.5, 0.5};
  if (system == "Tetragonal" || system == "Cubic") return {0.25, 0.75};
  if (system == "Rhombohedral" || system == "Hexagonal" || system == "Trigonal")
    return {sixth, five_sixths};
  return {0.5, 0.5};
}

window new_window(int code, char letter) {
  switch (code) {
    case 1: return {0.0, 1.0};
    case 2: return {0.5, 0.5};
    case 3: return letter == 'F' ? window{0.25, 0.75} : window{0.5, 0.5};
    case 4: case 7: return {0.25, 0.75};
    case 5: case 6: return {sixth, five_sixths};
    default: return {0.0, 1.0};
  }
}

// The generator texts of a letter's centring: its vectors from the centring
// table, each one that the vectors before it do not already make (F's third
// is the sum of the first two, R's second twice its first).
std::vector<std::string> centring_texts(char letter) {
  std::vector<std::string> texts;
  const conventional_centring* c = conventional_centring_of(letter);
  if (c == nullptr) return texts;
  std::vector<vec3<int32_t>> made = {null_t};  // the lattice points of the vectors kept
  for (const vec3<int32_t>& v : c->listed()) {
    if (std::find(made.begin(), made.end(), v) != made.end()) continue;
    for (size_t k = 0; k < made.size(); ++k) {
      const vec3<int32_t> p = cell_sum(made[k], v);
      if (std::find(made.begin(), made.end(), p) == made.end()) made.push_back(p);
    }
    std::string text;
    get_symsymbi(unit_rotation, fractions_of(v), text);
    texts.push_back(text);
  }
  return texts;
}

// Characters from..to (1-based, inclusive) of s contain one of the letters.
bool has(const std::string& s, int from, int to, std::string_view letters) {
  for (int p = std::max(from, 1); p <= to && p <= static_cast<int>(s.size()); ++p)
    if (letters.find(s[static_cast<size_t>(p - 1)]) != std::string_view::npos) return true;
  return false;
}

// Each component may hold only the axis letters its crystal system allows.
bool letters_fit(const std::string& text, int code) {
  const int i1 = kvx_base::index(text, ",");
  const int i2 = kvx_base::rindex(text, ",");
  if (code >= 1 && code <= 3)
    return !(has(text, 1, i1, "yz") || has(text, i1, i2, "xz") || has(text, i2, 40, "xy"));
  if (code >= 4 && code <= 6) return !(has(text, 1, i2, "z") || has(text, i2, 40, "xy"));
  return true;
}

void build(spacegroup_record& g, const std::vector<std::string>& gen) {
  set_spacegroup("", g, &gen, static_cast<int32_t>(gen.size()), "GEN");
}

// The centring letter of the new cell: the one given, or the one its
// centring vectors make; false when the search for them fails.
bool new_lattice_letter(const f33& sinv, const spacegroup_record& spg, int32_t det,
                        std::optional<std::string_view> newlat, std::string& letter) {
  if (newlat) {
    letter = std::string(1, at(*newlat, 1));
  } else {
    Mat<float> vecs;
    int32_t count = 0;
    if (!centring_search(sinv, spg, det > 1 ? det : 0, vecs, count, letter)) return false;
    if (letter == "Z") {
      if (count == 0)
        letter = "P";
      else
        max_conv_lattice_type(count, vecs, letter);
    }
  }
  return true;
}

// Appends the texts of the operators whose rotation stays an integer
// matrix of small entries in the new setting and whose translation the
// window of the old system and centring lets through.
void append_transformed_generators(const spacegroup_record& spg, const f33& s, const f33& sinv,
                                   const vec3<float>& orig, const window& old_w,
                                   std::vector<std::string>& gen) {
  for (int i = 2; i <= spg.num_ops && i <= static_cast<int>(spg.symop.size()); ++i) {
    const symop_record& op = spg.symop[static_cast<size_t>(i - 1)];
    const f33 rotn = mul33(mul33(sinv, to_real(op.rot)), s);
    i3 irot{};
    bool small = true;
    for (size_t a = 0; a < 3; ++a)
      for (size_t b = 0; b < 3; ++b) {
        bool ok = false;
        irot[a][b] = kvx_base::nint(rotn[a][b], &ok);
        if (!ok || std::abs(irot[a][b]) > 1) small = false;
      }
    if (!small || !kvx_math_general::zbelongm(rotn)) continue;
    const f3 trn = transformed_translation(sinv, op.rot, op.tr, orig);
    if (!old_w.passes(trn)) continue;
    std::string text;
    get_symsymbi(irot, trn, text);
    gen.push_back(text);
  }
}

// Keeps the texts whose translation and axis letters fit the crystal
// system of the surviving rotations; returns the window of that system.
window filter_by_new_system(char lat, std::vector<std::string>& gen) {
  std::vector<mat3<int32_t>> rots;
  for (const std::string& g : gen) {
    i3 r{};
    f3 t{};
    read_xsym(g, 1, r, &t);
    rots.push_back(r);
  }
  int32_t code = 0;
  std::string crys;
  get_crystal_system_r_op(static_cast<int32_t>(rots.size()), rots, code, crys);
  const window new_w = new_window(code, lat);
  std::vector<std::string> kept;
  for (const std::string& g : gen) {
    i3 r{};
    f3 t{};
    read_xsym(g, 1, r, &t);
    if (!new_w.passes(t)) continue;
    if (!letters_fit(g, code)) continue;
    kept.push_back(g);
  }
  gen = kept;
  return new_w;
}

// Builds the group; a pure translation that the new centring does not hold
// means a generator too many: drop the last one and build again.
void build_without_stray_translations(spacegroup_record& spg_new, std::vector<std::string>& gen) {
  build(spg_new, gen);
  while (!err_symm) {
    bool stray = false;
    for (int k = 0; k < spg_new.multip && !stray; ++k) {
      const symop_record& op = spg_new.symop[static_cast<size_t>(k)];
      std::string sym;
      symmetry_symbol_str(op.rot, op.tr, sym);
      sym = left(sym);
      if (!sym.empty() && sym[0] == 't' && !lattice_trans(op.tr, spg_new.lattice_char))
        stray = true;
    }
    if (!stray || gen.empty()) break;
    gen.pop_back();
    build(spg_new, gen);
  }
}

}  // namespace

void similar_transf_sg(const mat3<float>& mat, const vec3<float>& orig,
                       const spacegroup_record& spg, spacegroup_record& spg_new,
                       std::optional<std::string_view> matkind,
                       std::optional<std::string_view> newlat) {
  spg_new = spacegroup_record{};
  err_symm = false;
  std::string setting(80, ' ');
  get_setting_info(mat, orig, setting, matkind);
  const std::string symbsg = packed(spg.hm_symbol);
  const std::string csys = kvx_base::trimmed(spg.crystal_system);
  const f33 s = basis_matrix(mat, matkind);
  const int32_t det = kvx_base::int_trunc(determ_r(mat));
  f33 sinv{};
  if (!invert_r(s, sinv)) {
    set_err("Inversion Matrix Failed on: similar_SG");
    return;
  }

  std::string letter;
  if (!new_lattice_letter(sinv, spg, det, newlat, letter)) return;
  const char lat = letter.empty() ? ' ' : letter[0];

  std::vector<std::string> gen = centring_texts(lat);
  const window old_w = source_window(csys, lat);
  append_transformed_generators(spg, s, sinv, orig, old_w, gen);

  // Crystal system of the surviving rotations, and the filter of the texts.
  const window new_w = filter_by_new_system(lat, gen);

  if (spg.centred != 1 && spg.num_ops + 1 <= static_cast<int>(spg.symop.size())) {
    const symop_record& inv = spg.symop[static_cast<size_t>(spg.num_ops)];
    f3 trn = transformed_translation(sinv, inv.rot, inv.tr, orig);
    if (lattice_trans(trn, letter)) trn = {0.0f, 0.0f, 0.0f};
    if (new_w.passes(trn)) {
      std::string text;
      get_symsymbi(inv.rot, trn, text);
      gen.push_back(text);
    }
  }

  // Rebuild without a generator too many.
  build_without_stray_translations(spg_new, gen);
  if (err_symm) {
    spg_new.setting_type = cut(setting, 90);
    return;
  }
  spg_new.hm_symbol =
      cut("From(" + kvx_base::trimmed(symbsg) + (newlat ? ") Lat:" + std::string(*newlat) : ")"), 20);
  get_hallsymb_from_gener(spg_new);
  spg_new.setting_type = cut(setting, 90);
}

}  // namespace kvx_crystallographic_symmetry
