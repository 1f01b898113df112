// The pressed page button names the page shown: after a failed Open the
// editor shows page 102, and "Crystal Data" is the button pressed.
#include <gtest/gtest.h>

#include <string>

#include "Vendrag_Init.h"
#include "Vendrag_Par.h"
#include "Vendrag_Proc.h"
#include "cdr_test_util.h"
#include "editor_window.h"
#include "editor/rc/Vendrag_Rc.h"
#include "editor/rc/crystal_data_ids.h"
#include "editor/rc/known_information_ids.h"
#include "editor/rc/main_dialog_ids.h"
#include "editor/rc/menu_ids.h"
#include "kit/Kit.h"
#include "kit/core/Model.h"
#include "kit/headless/Headless.h"

namespace {

namespace vp = vendrag_parameters;
namespace vproc = vendrag_procedures;
namespace main_dialog = vendrag_ids::main_dialog;

class PageButtons : public cdr_test::editor_window {
 protected:
  // The page in front of the tab field and the position of the pressed
  // page button (1 "Crystal Data" ... 5 "Known Information").
  static std::pair<int, int> page_and_button() {
    const kit::core::field* tab = kit::core::the_model().find_field(main_dialog::dialog, main_dialog::pages);
    kit::WDialogSelect(main_dialog::dialog);
    int position = 0;
    kit::WDialogGetRadioButton(main_dialog::crystal_data_button, position);
    return {tab ? tab->page : 0, position};
  }
};

TEST_F(PageButtons, AfterAFailedOpenThePressedButtonIsThePageShown) {
  open("good",
       "Test structure\nCELL\n    5.4300    7.2100    9.8800     90.00    103.50     90.00\n"
       "LATTICE\n-1\nSYMMETRY\nX,Y,Z\n-X,Y+1/2,-Z+1/2\nCONTENT\n  6     16\n&CONTROL\n");
  ASSERT_TRUE(messages.empty());
  vproc::show_enabled_options();
  vproc::show_cdr_information();
  // The user shows "Known Information".
  ASSERT_TRUE(kit::core::user_click(main_dialog::dialog, main_dialog::known_information_button));
  vp::mensaje = kit::message_record{main_dialog::dialog, main_dialog::known_information_button, main_dialog::known_information_button};
  vproc::evento_fieldchanged();
  ASSERT_EQ(page_and_button(), std::make_pair(vendrag_ids::known_information::dialog, 5));
  // Open a file that is refused.
  cdr_test::write_text(folder + "bad.cdr", "t\nLATTICE\n1 2\n");
  backend.answer_select(true, folder + "bad.cdr");
  vp::mensaje = kit::message_record{0, vendrag_ids::menu::open, 0};
  vproc::evento_menu();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(page_and_button(), std::make_pair(vendrag_ids::crystal_data::dialog, 1));
}

}  // namespace
