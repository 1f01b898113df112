// Changes between the tabulated conventional settings, and the one-line
// description of a change of basis and origin.
#include <string>

#include "KVX_Base/texts.h"
#include "KVX_Sym_Table.h"
#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry {

using namespace detail;
namespace tab = kvx_symmetry_tables;

namespace {

// The operator (r, t) in the Seitz form, its translation on the grid (each
// component on its nearest step, reduced into the cell).
seitz augmented(const mat3<int32_t>& r, const vec3<float>& t) { return {r, cell_steps(t)}; }

// The comparison is exact, so the code must already be two upper-case characters;
// setting_change_conv folds and cuts its arguments before asking.
bool known_code(const std::string& c) {
  return c == "IT" || c == "ML" || c == "KO" || c == "BC" || c == "ZA";
}

// Whatever is not ML, KO or BC gets the ZA column, so the caller must have passed known_code and
// must not ask for IT, which has no column here.
std::string table_text(const tab::system_equiv_row& row, const std::string& code) {
  if (code == "ML") return row.ml_transform;
  if (code == "KO") return row.ko_transform;
  if (code == "BC") return row.bc_transform;
  return row.za_transform;
}

}  // namespace

// Writes the new axes as sums of the old ones by printing the matrix as an x,y,z operator and
// renaming the letters. The length info has on entry sets the length of the result, so the caller
// sizes it first, as similar_transf_sg does with 80 blanks.
void get_setting_info(const mat3<float>& mat, const vec3<float>& orig, std::string& info,
                      std::optional<std::string_view> matkind) {
  const bool it = matkind && matkind->size() >= 2 &&
                  (matkind->substr(0, 2) == "it" || matkind->substr(0, 2) == "IT");
  // Each row of s holds one new axis, since the text is printed row by row: the columns of mat
  // with "it"/"IT", its rows otherwise.
  mat3<float> s{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      s[static_cast<size_t>(i)][static_cast<size_t>(j)] =
          it ? mat[static_cast<size_t>(j)][static_cast<size_t>(i)] : mat[static_cast<size_t>(i)][static_cast<size_t>(j)];
  std::string d;
  get_symsymbr(s, {0.0f, 0.0f, 0.0f}, d);
  d = kvx_base::trimmed(d);
  // The first comma takes the b' label and the last one the c' label: "x-y,y,z" becomes "a'=x-y,
  // b'=y, c'=z", and the renaming below gives "a'=a-b, b'=b, c'=c".
  size_t i = d.find(',');
  if (i != std::string::npos) d = "a'=" + d.substr(0, i + 1) + " b'=" + d.substr(i + 1);
  i = d.rfind(',');
  if (i != std::string::npos) d = d.substr(0, i + 1) + " c'=" + d.substr(i + 1);
  for (char& c : d) {
    if (c == 'x') c = 'a';
    else if (c == 'y') c = 'b';
    else if (c == 'z') c = 'c';
  }
  std::string tro = kvx_base::fit(frac_trans_2dig(orig), 22);
  d = kvx_base::trimmed(d) + "  -> Origin: " + kvx_base::trimmed(tro);
  info = kvx_base::fit(d, static_cast<int>(info.size()));
}

// Failures are reported through the error pair. The operators are rewritten only after every table
// matrix needed has been read and inverted, so a failure leaves them as they were. Equal codes
// change nothing in spg but setting_type.
void setting_change_conv(std::string_view code_now, std::string_view code_wanted,
                         spacegroup_record& spg, std::string& table_text_out,
                         std::string& second_text) {
  // invert below judges success by err_symm, so the flag has to start clear.
  init_err_symm();
  tab::set_system_equiv();
  const std::string car1 = kvx_base::upper(kvx_base::fit(code_now, 2));
  const std::string car2 = kvx_base::upper(kvx_base::fit(code_wanted, 2));
  table_text_out.clear();
  second_text.clear();
  if (kvx_base::trim_len(car1) == 0 || kvx_base::trim_len(car2) == 0) {
    set_err(" Blank Option");
    return;
  }
  for (const std::string& c : {car1, car2})
    if (!known_code(c)) {
      set_err(" Unknown setting code: " + kvx_base::trimmed(c));
      return;
    }
  if (spg.number < 1 || spg.number > 230 ||
      static_cast<int>(tab::system_equiv.size()) < spg.number) {
    set_err(" Space Group Not Defined...");
    return;
  }
  spg.setting_type = cut("Changed from " + car1 + " to " + car2, 90);
  if (car1 == car2) return;

  const tab::system_equiv_row& row = tab::system_equiv[static_cast<size_t>(spg.number - 1)];
  const mat3<int32_t> e = identity3();
  mat3<int32_t> r = e, r_inv = e, rt = e, rt_inv = e;
  vec3<float> t{}, t_inv{}, tt{}, tt_inv{};
  // Reads a table column; false (error set) when its matrix is singular or
  // changes the cell volume.
  auto read = [&](const std::string& code, mat3<int32_t>& rot, vec3<float>& tr) {
    const std::string text = kvx_base::trimmed(table_text(row, code));
    // Each read overwrites this, so a change between two non-IT settings leaves the text of the
    // wanted one.
    table_text_out = cut(text, 35);
    read_xsym(text, 1, rot, &tr);
    const int32_t d = det(rot);
    if (d == 1 || d == -1) return true;
    if (d == 0) {
      set_err("Inversion Matrix Failed");
    } else {
      set_err(" Setting change " + code + " of group " + std::to_string(spg.number) +
              " changes the cell volume: " + text);
    }
    return false;
  };
  auto invert = [](const mat3<int32_t>& rot, const vec3<float>& tr, mat3<int32_t>& ri,
                   vec3<float>& ti) {
    inverse_symm(rot, tr, ri, ti);
    return !err_symm;
  };
  // Table columns are taken as the step from IT to their setting. (r, t) leads from the current
  // setting to IT and (rt, tt) from IT to the wanted one; with IT at either end one step is enough
  // and the other stays the identity.
  if (car1 == "IT") {
    if (!read(car2, r, t) || !invert(r, t, r_inv, t_inv)) return;
  } else if (car2 == "IT") {
    if (!read(car1, r_inv, t_inv) || !invert(r_inv, t_inv, r, t)) return;
  } else {
    if (!read(car1, r_inv, t_inv) || !invert(r_inv, t_inv, r, t)) return;
    if (!read(car2, rt, tt) || !invert(rt, tt, rt_inv, tt_inv)) return;
  }
  get_symsymbi(rt_inv, t_inv, second_text);
  second_text = cut(second_text, 35);

  // Each operator W becomes S W S^-1, S the change to the wanted setting.
  const seitz s = seitz_mul(augmented(rt, tt), augmented(r, t));
  // The inverse of a product takes the inverses in reverse order.
  const seitz si = seitz_mul(augmented(r_inv, t_inv), augmented(rt_inv, tt_inv));
  const int n = std::min<int>(spg.multip, static_cast<int>(spg.symop.size()));
  for (int k = 0; k < n; ++k) {
    symop_record& op = spg.symop[static_cast<size_t>(k)];
    // With S a pure shift of (1/4, 0, 0), an inversion at the origin gets the translation 1/4 +
    // 1/4 = 1/2 along a.
    const seitz w = seitz_mul(seitz_mul(s, augmented(op.rot, op.tr)), si);
    op.rot = w.r;
    op.tr = fractions_of(w.t);
  }
  if (static_cast<int>(spg.symop_symb.size()) < n) spg.symop_symb.resize(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    std::string text;
    get_symsymbi(spg.symop[static_cast<size_t>(k)].rot, spg.symop[static_cast<size_t>(k)].tr, text);
    spg.symop_symb[static_cast<size_t>(k)] = cut(text, 50);
  }
}

}  // namespace kvx_crystallographic_symmetry
