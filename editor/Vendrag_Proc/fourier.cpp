// Page 105, Fourier Recycling.
#include "Vendrag_Par.h"
#include "Vendrag_Proc.h"
#include "Vendrag_Proc/internal.h"
#include "editor/rc/fourier_ids.h"
#include "kit/Kit.h"

namespace vendrag_procedures {

namespace vp = vendrag_parameters;
using namespace detail;
namespace fourier = vendrag_ids::fourier;

// Puts the stored parameters on the page and sets the states of the fields that depend on a check
// box. The dialog is selected first because the puts go to the selected dialog.
void write_dialog_fourierrecycling() {
  kit::WDialogSelect(fourier::dialog);
  kit::WDialogPutInteger(fourier::niter, vp::niter);
  kit::WDialogPutInteger(fourier::nmap, vp::nmap);
  kit::WDialogPutReal(fourier::dsfou, vp::dsfou);
  kit::WDialogPutReal(fourier::etrunc, vp::etrunc);
  kit::WDialogPutReal(fourier::rvmin, vp::rvmin);
  // A stored value other than 0 or 1 leaves the box as it stands; idist and iang below are guarded
  // the same way.
  if (vp::irvout == 0 || vp::irvout == 1) kit::WDialogPutCheckBox(fourier::irvout, vp::irvout);
  kit::WDialogPutReal(fourier::grid, vp::grid);
  kit::WDialogPutReal(fourier::exfac, vp::exfac);
  kit::WDialogPutReal(fourier::peq, vp::peq);
  if (vp::idist == 0 || vp::idist == 1) kit::WDialogPutCheckBox(fourier::idist, vp::idist);
  if (vp::iang == 0 || vp::iang == 1) kit::WDialogPutCheckBox(fourier::iang, vp::iang);
  // Distances and angles share one peak range: idist 0 with iang 1 still opens both fields, and
  // only 0 with 0 closes them.
  const int peaks = vp::idist == 0 && vp::iang == 0 ? state_off : state_on;
  kit::WDialogFieldState(fourier::ifirst, peaks);
  kit::WDialogFieldState(fourier::ilast, peaks);
  kit::WDialogPutInteger(fourier::ifirst, vp::ifirst);
  // A last peak of the file is shown as it is; without one, the suggestion.
  kit::WDialogPutInteger(fourier::ilast,
                         vp::ilast > 0 ? vp::ilast : last_peak_suggestion(vp::exfac));
  // With 0 the separations are closed but not rewritten; a value besides 0 and 1 touches neither
  // the box nor the two fields.
  if (vp::iconn == 0) {
    kit::WDialogPutCheckBox(fourier::iconn, 0);
    kit::WDialogFieldState(fourier::sepmin, state_off);
    kit::WDialogFieldState(fourier::sepmax, state_off);
  } else if (vp::iconn == 1) {
    kit::WDialogPutCheckBox(fourier::iconn, 1);
    kit::WDialogFieldState(fourier::sepmin, state_on);
    kit::WDialogFieldState(fourier::sepmax, state_on);
    kit::WDialogPutReal(fourier::sepmin, vp::sepmin);
    kit::WDialogPutReal(fourier::sepmax, vp::sepmax);
  }
}

// Copies the page back. Values behind a cleared box are not read, so their parameters keep what
// they held.
void read_dialog_fourierrecycling() {
  kit::WDialogSelect(fourier::dialog);
  int v = 0;
  kit::WDialogGetInteger(fourier::niter, v);
  vp::niter = v;
  kit::WDialogGetInteger(fourier::nmap, v);
  vp::nmap = v;
  kit::WDialogGetReal(fourier::dsfou, vp::dsfou);
  kit::WDialogGetReal(fourier::etrunc, vp::etrunc);
  kit::WDialogGetReal(fourier::rvmin, vp::rvmin);
  kit::WDialogGetCheckBox(fourier::irvout, v);
  vp::irvout = v;
  kit::WDialogGetReal(fourier::grid, vp::grid);
  kit::WDialogGetReal(fourier::exfac, vp::exfac);
  kit::WDialogGetReal(fourier::peq, vp::peq);
  kit::WDialogGetCheckBox(fourier::idist, v);
  vp::idist = v;
  kit::WDialogGetCheckBox(fourier::iang, v);
  vp::iang = v;
  // The last peak on the page may be the suggestion shown for a stored 0. With either box on it
  // becomes the stored ilast; with both off the 0 stays.
  if (vp::idist > 0 || vp::iang > 0) {
    kit::WDialogGetInteger(fourier::ifirst, v);
    vp::ifirst = v;
    kit::WDialogGetInteger(fourier::ilast, v);
    vp::ilast = v;
  }
  kit::WDialogGetCheckBox(fourier::iconn, v);
  vp::iconn = v;
  if (vp::iconn > 0) {
    kit::WDialogGetReal(fourier::sepmin, vp::sepmin);
    kit::WDialogGetReal(fourier::sepmax, vp::sepmax);
  }
}

}  // namespace vendrag_procedures
