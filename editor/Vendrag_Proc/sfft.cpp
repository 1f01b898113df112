// Page 109, S-FFT: the peak-search fields exist for powder data only.
#include <array>

#include "Vendrag_Par.h"
#include "Vendrag_Proc.h"
#include "Vendrag_Proc/internal.h"
#include "editor/rc/sfft_ids.h"
#include "kit/Kit.h"

namespace vendrag_procedures {

namespace vp = vendrag_parameters;
using namespace detail;
namespace sfft = vendrag_ids::sfft;

namespace {

// Labels stand beside their fields here so that both vanish together. The box for density
// modification is in the list as well, not only the limits it governs.
constexpr std::array<int, 8> powder_fields = {sfft::ipicup_label, sfft::ipicup_unit,  sfft::ipicup,
                                              sfft::rocutl_label, sfft::rocuth_label, sfft::irodm,
                                              sfft::rocutl,       sfft::rocuth};

}  // namespace

// Fills the part common to both kinds of data, then the powder part or hides it.
void write_dialog_sfft() {
  // The question concerns the Intensity Data page, so it is settled before this page is selected
  // for the puts below.
  const bool powder = powder_selected();
  kit::WDialogSelect(sfft::dialog);
  kit::WDialogPutInteger(sfft::nset, vp::nset);
  kit::WDialogPutReal(sfft::cctlv, vp::cctlv);
  kit::WDialogPutReal(sfft::binit, vp::binit);
  kit::WDialogPutReal(sfft::elim, vp::elim);
  kit::WDialogPutReal(sfft::dsdm, vp::dsdm);
  kit::WDialogPutReal(sfft::eratio, vp::eratio);
  kit::WDialogPutCheckBox(sfft::negpks, vp::negpks);
  // The threshold counts only with negative peaks on; a nonzero value opens its label and field.
  if (vp::negpks == 0) {
    kit::WDialogFieldState(sfft::rotlv_label, state_off);
    kit::WDialogFieldState(sfft::rotlv, state_off);
  } else {
    kit::WDialogFieldState(sfft::rotlv_label, state_on);
    kit::WDialogFieldState(sfft::rotlv, state_on);
    kit::WDialogPutReal(sfft::rotlv, vp::rotlv);
  }
  if (!powder) {
    for (int f : powder_fields) kit::WDialogFieldState(f, state_hidden);
    return;
  }
  // Opens all the powder fields first; the irodm test then closes the two density limits again if
  // needed. The other order would reopen them.
  for (int f : powder_fields) kit::WDialogFieldState(f, state_on);
  kit::WDialogPutInteger(sfft::ipicup, vp::ipicup);
  if (vp::irodm == 0) {
    kit::WDialogPutCheckBox(sfft::irodm, 0);
    kit::WDialogFieldState(sfft::rocutl, state_off);
    kit::WDialogFieldState(sfft::rocuth, state_off);
  } else if (vp::irodm == 1) {
    kit::WDialogPutCheckBox(sfft::irodm, 1);
    kit::WDialogFieldState(sfft::rocutl, state_on);
    kit::WDialogFieldState(sfft::rocuth, state_on);
    kit::WDialogPutReal(sfft::rocutl, vp::rocutl);
    kit::WDialogPutReal(sfft::rocuth, vp::rocuth);
  }
}

// Reads back what the writer shows. For single-crystal data it stops before the hidden fields, so
// ipicup, irodm, rocutl and rocuth keep their stored values.
void read_dialog_sfft() {
  const bool powder = powder_selected();
  kit::WDialogSelect(sfft::dialog);
  int v = 0;
  kit::WDialogGetInteger(sfft::nset, v);
  vp::nset = v;
  kit::WDialogGetReal(sfft::cctlv, vp::cctlv);
  kit::WDialogGetReal(sfft::binit, vp::binit);
  kit::WDialogGetReal(sfft::elim, vp::elim);
  kit::WDialogGetReal(sfft::dsdm, vp::dsdm);
  kit::WDialogGetReal(sfft::eratio, vp::eratio);
  kit::WDialogGetCheckBox(sfft::negpks, v);
  vp::negpks = v;
  // A closed threshold field is not read, and rotlv stays as it was.
  if (vp::negpks == 1) kit::WDialogGetReal(sfft::rotlv, vp::rotlv);
  if (!powder) return;
  kit::WDialogGetInteger(sfft::ipicup, v);
  vp::ipicup = v;
  kit::WDialogGetCheckBox(sfft::irodm, v);
  vp::irodm = v;
  // Likewise the density limits are taken only while density modification is on.
  if (vp::irodm == 1) {
    kit::WDialogGetReal(sfft::rocutl, vp::rocutl);
    kit::WDialogGetReal(sfft::rocuth, vp::rocuth);
  }
}

}  // namespace vendrag_procedures
