// Save As offers the document's own file name in the selector's Selection;
// an unnamed document is offered none.
#include <gtest/gtest.h>

#include <string>

#include "Vendrag_Par.h"
#include "Vendrag_Proc.h"
#include "editor/rc/crystal_data_ids.h"
#include "editor_window.h"

namespace {

namespace vp = vendrag_parameters;
namespace vproc = vendrag_procedures;

class SaveAs : public cdr_test::editor_window {
 protected:
  void menu(int item) {
    vp::mensaje = kit::message_record{0, item, 0};
    vproc::evento_menu();
  }
};

TEST_F(SaveAs, OffersTheFileName) {
  open("quartz", "Quartz\nCELL\n 4.9 4.9 5.4 90 90 120\nLATTICE\n 1\nSYMMETRY\nX,Y,Z\nCONTENT\n 14 3\n&CONTROL\n");
  ASSERT_TRUE(messages.empty()) << messages[0];
  vproc::show_enabled_options();
  vproc::show_cdr_information();
  backend.answer_select(false);
  menu(vendrag_ids::menu::save_as);
  // A new document, filled in so that it can be read back.
  backend.answer_select(false);
  menu(vendrag_ids::menu::new_file);
  namespace crystal_data = vendrag_ids::crystal_data;
  kit::WDialogSelect(crystal_data::dialog);
  kit::WDialogPutString(crystal_data::cell, "10 10 10 90 90 90");
  kit::WDialogPutString(crystal_data::content, "C6");
  kit::WDialogPutString(crystal_data::space_group, "P 1");
  menu(vendrag_ids::menu::save_as);
  ASSERT_EQ(backend.selectors.size(), 2u) << (messages.empty() ? "" : messages[0]);
  EXPECT_EQ(backend.selectors[0].proposed, "quartz.cdr");
  EXPECT_EQ(backend.selectors[1].proposed, "");
  EXPECT_TRUE(messages.empty()) << messages[0];
}

}  // namespace
