// All pages at once: filling after a file was read, reading back on save.
#include "Vendrag_Proc.h"
#include "Vendrag_Proc/internal.h"
#include "kit/Kit.h"

namespace vendrag_procedures {

using namespace detail;

void show_cdr_information() {
  // Page 103 before 109: the S-FFT page asks which data page 103 shows.
  write_dialog_crystaldata();
  write_dialog_intensitydata();
  write_dialog_sfft();
  write_dialog_fourierrecycling();
  write_dialog_knowninformation();
  kit::WDialogSelect(dlg_main);
  kit::WDialogPutRadioButton(1046);
  kit::WDialogSetTab(1045, dlg_crystal);
}

void save_cdr_information() {
  read_dialog_crystaldata();
  read_dialog_intensitydata();
  read_dialog_sfft();
  read_dialog_fourierrecycling();
  read_dialog_knowninformation();
  kit::WDialogSelect(dlg_main);
}

}  // namespace vendrag_procedures
