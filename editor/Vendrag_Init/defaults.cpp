// The three default parameter sets of the document.
#include "Vendrag_Init.h"

#include "Vendrag_Init/keywords.h"
#include "Vendrag_Par.h"

namespace vendrag_initialize {

namespace vp = vendrag_parameters;
using detail::keywords;
using detail::set_default;
using detail::value_kind;

void default_vendra_parameters() {
  vp::title.clear();
  vp::lsymm.clear();
  vp::cell.fill(0.0f);
  vp::nlat = 1;
  vp::spgname.clear();
  vp::spgr.hm_symbol.clear();
  vp::spgr.num_ops = 0;
  vp::n_type = 0;
  for (vp::content_entry_record& row : vp::content) row = vp::content_entry_record{};
  // The known information belongs to the document too: a new or reopened
  // document does not inherit the atoms and phases of the previous one.
  vp::ncell = 0;
  vp::n_model = 0;
  vp::model.fill(vp::model_atom_record{});
  vp::n_mask = 0;
  vp::mask.fill(vp::mask_reflection_record{});
  vp::sk = 1.0f;
  for (const detail::control_keyword& k : keywords) {
    if (k.kind == value_kind::integer) {
      *k.ivalue = static_cast<int32_t>(k.general);
      *k.itwin = static_cast<int32_t>(k.general);
    } else {
      *k.rvalue = static_cast<float>(k.general);
      *k.rtwin = static_cast<float>(k.general);
    }
  }
}

void default_vendrapow_param() {
  set_default("ELIM", 1.15);
  set_default("ERATIO", 1.05);
  set_default("NITER", 1);
  set_default("EXFAC", 1.0);
  set_default("NSET", 50);
}

void default_vendrasc_param() {
  set_default("ELIM", 1.35);
  set_default("ERATIO", -1.0);
  set_default("NITER", 10);
  set_default("EXFAC", 1.0);
  set_default("NSET", 25);
}

}  // namespace vendrag_initialize
