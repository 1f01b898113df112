// All pages at once: filling after a file was read, reading back on save.
#include "Vendrag_Proc.h"
#include "Vendrag_Proc/internal.h"
#include "editor/rc/crystal_data_ids.h"
#include "editor/rc/main_dialog_ids.h"
#include "kit/Kit.h"

namespace vendrag_procedures {

using namespace detail;
namespace crystal_data = vendrag_ids::crystal_data;
namespace main_dialog = vendrag_ids::main_dialog;

void show_cdr_information() {
  // Page 103 before 109: the S-FFT page asks which data page 103 shows.
  write_dialog_crystaldata();
  write_dialog_intensitydata();
  write_dialog_sfft();
  write_dialog_fourierrecycling();
  write_dialog_knowninformation();
  kit::WDialogSelect(main_dialog::dialog);
  kit::WDialogPutRadioButton(main_dialog::crystal_data_button);
  kit::WDialogSetTab(main_dialog::pages, crystal_data::dialog);
}

void save_cdr_information() {
  read_dialog_crystaldata();
  read_dialog_intensitydata();
  read_dialog_sfft();
  read_dialog_fourierrecycling();
  read_dialog_knowninformation();
  kit::WDialogSelect(main_dialog::dialog);
}

}  // namespace vendrag_procedures
