// Pieces shared by the pages and the rules.
#include <array>
#include <string>

#include "KVX_Base/format.h"
#include "KVX_Base/numeric.h"
#include "KVX_Base/texts.h"
#include "KVX_IO_MessWin.h"
#include "KVX_String_Util.h"
#include "Vendrag_Par.h"
#include "Vendrag_Proc/internal.h"
#include "editor/rc/intensity_data_ids.h"
#include "editor/rc/known_information_ids.h"
#include "kit/Kit.h"

namespace vendrag_procedures::detail {

namespace vp = vendrag_parameters;
namespace intensity_data = vendrag_ids::intensity_data;
namespace known_information = vendrag_ids::known_information;

// Each title ends where the values of its column end in the rows below
// (the rows' own layouts: 9X, I4, 11X, 4F15.4 and 3I5, 3X, F15.3, 3X, F8.2,
// the titles right-adjusted as A13, A26, 3A15 and 3A5, A18, A11); "N",
// before the tab, stands over the row numbers.
const char* const atom_heading =
    "N\t    Atom Type                       x/a            y/b            z/c           Mult";
const char* const phase_heading = "N\t    H    K    L                 F      Phase";

void fail(std::string_view message) {
  kvx_io_messages::error_message(message);
  vp::exit_code = 1;
}

bool powder_selected() {
  kit::WDialogSelect(intensity_data::dialog);
  int position = 1;
  kit::WDialogGetRadioButton(intensity_data::single_crystal, position);
  return position == 2;
}

int last_peak_suggestion(float factor) {
  const float product = static_cast<float>(vp::ncell) * factor;
  int32_t n = 0;
  return kvx_base::nint_checked(product, n) ? n : 0;
}

std::string model_row_text(int i) {
  const vp::model_atom_record& m = vp::model[static_cast<size_t>(i - 1)];
  kvx_base::rec r;
  r.x(9).i(m.atomic_number, 4).x(11).f(m.x, 15, 4).f(m.y, 15, 4).f(m.z, 15, 4)
      .f(m.multiplicity, 15, 4);
  return kvx_base::trimmed(kvx_base::fit(r.str(), 250));
}

std::string mask_row_text(int i) {
  const vp::mask_reflection_record& m = vp::mask[static_cast<size_t>(i - 1)];
  kvx_base::rec r;
  r.i(m.h, 5).i(m.k, 5).i(m.l, 5).x(3).f(m.amplitude, 15, 3).x(3).f(m.phase, 8, 2);
  return kvx_base::trimmed(kvx_base::fit(r.str(), 250));
}

void grid_rows_for(int n) {
  n = std::min(std::max(n, 0), 100);
  kit::WGridRows(known_information::grid, std::max(n, 10));
  for (int i = 1; i <= n; ++i) {
    kit::WGridLabelRow(known_information::grid, i, kvx_base::fmt_i(i, 3));
    kit::WGridStateCell(known_information::grid, 1, i, kit::cell_enabled);
  }
  for (int i = n + 1; i <= 10; ++i) {
    kit::WGridLabelRow(known_information::grid, i, "");
    kit::WGridStateCell(known_information::grid, 1, i, kit::cell_read_only);
  }
}

bool read_grid_block(bool atoms, int n, bool all_or_nothing) {
  const char* message =
      atoms ? "Problems reading information of MODEL" : "Problems reading information of MASK";
  if (n < 0 || n > (atoms ? vp::max_model : vp::max_mask)) {
    fail(message);
    return false;
  }
  // Rows are read into a copy; the read-back keeps the rows read before a
  // bad one, the switch of blocks keeps nothing of a failed read.
  if (!all_or_nothing) (atoms ? vp::n_model : vp::n_mask) = n;
  auto model = vp::model;
  auto mask = vp::mask;
  for (int i = 1; i <= n; ++i) {
    std::string text;
    kit::WGridGetCellString(known_information::grid, 1, i, text);
    std::array<float, 6> v{};
    std::array<int32_t, 6> iv{};
    int32_t count = 0;
    kvx_string_utilities::getnum(text, v, iv, count);
    if (count != 5) {
      if (!all_or_nothing) {
        vp::model = model;
        vp::mask = mask;
      }
      // The row and what it must hold are named, so the user finds it.
      fail(std::string(message) + ": row " + std::to_string(i) + " of Known Information (\"" +
           kvx_base::trimmed(text) + "\") does not hold the five numbers " +
           (atoms ? "Atom Type, x/a, y/b, z/c, Mult." : "H, K, L, F, Phase."));
      return false;
    }
    if (atoms) {
      model[static_cast<size_t>(i - 1)] = {iv[0], v[1], v[2], v[3], v[4]};
    } else {
      mask[static_cast<size_t>(i - 1)] = {iv[0], iv[1], iv[2], v[3], v[4]};
    }
  }
  if (atoms) {
    vp::n_model = n;
    vp::model = model;
  } else {
    vp::n_mask = n;
    vp::mask = mask;
  }
  return true;
}

int lattice_code(std::string_view letter) {
  if (letter.empty()) return 0;
  static const std::string letters = "PABCFIR";
  const size_t p = letters.find(kvx_base::upper_char(letter[0]));
  return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

}  // namespace vendrag_procedures::detail
