// A number typed outside its field's range is saved as the field shows it:
// at the nearest bound, whether the user left the field or saved at once.
#include <gtest/gtest.h>

#include <string>

#include "Vendrag_Init.h"
#include "Vendrag_Par.h"
#include "Vendrag_Proc.h"
#include "cdr_test_util.h"
#include "editor_window.h"
#include "editor/rc/Vendrag_Rc.h"
#include "kit/Kit.h"
#include "kit/core/Model.h"
#include "kit/headless/Headless.h"

namespace {

namespace vp = vendrag_parameters;
namespace vi = vendrag_initialize;
namespace vproc = vendrag_procedures;

const std::string structure =
    "Test structure\nCELL\n    5.4300    7.2100    9.8800     90.00    103.50     90.00\n"
    "LATTICE\n-1\nSYMMETRY\nX,Y,Z\n-X,Y+1/2,-Z+1/2\nCONTENT\n  6     16\n  1     20\n"
    "&CONTROL ELIM=1.20, NSET=30/\n";

class FieldRanges : public cdr_test::editor_window {
 protected:
  static void show_page(int page) {
    kit::WDialogSelect(108);
    kit::WDialogSetTab(1045, page);
  }
  static std::string shown(int dialog, int field) {
    const kit::core::field* f = kit::core::the_model().find_field(dialog, field);
    return f ? f->text : "(no field)";
  }
};

TEST_F(FieldRanges, ValuesOutsideTheRangeAreSavedAtTheNearestBound) {
  open("r", structure);
  ASSERT_TRUE(messages.empty());
  vproc::show_enabled_options();
  vproc::show_cdr_information();
  // NSET (0 to 500) typed and left: the field shows the bound at once.
  show_page(109);
  ASSERT_TRUE(kit::core::user_type(109, 1063, "600"));
  ASSERT_TRUE(kit::core::user_leave(109, 1063, 1061));
  EXPECT_EQ(shown(109, 1063), "500");
  // RVMIN (0 to 99.99, one decimal shown) typed, then saved without leaving
  // the field: the read-back settles it to the largest value the field
  // can show within the range.
  show_page(105);
  ASSERT_TRUE(kit::core::user_type(105, 1068, "150"));
  vproc::save_cdr_information();
  ASSERT_EQ(vp::exit_code, 0) << (messages.empty() ? "" : messages[0]);
  EXPECT_EQ(shown(105, 1068), "99.9");
  vi::write_cdrfile(folder + "r2");
  ASSERT_EQ(vp::exit_code, 0);
  vi::default_vendra_parameters();
  vp::filenam = "r2";
  vi::read_cdrfile();
  ASSERT_EQ(vp::exit_code, 0);
  EXPECT_EQ(vp::nset, 500);
  EXPECT_FLOAT_EQ(vp::rvmin, 99.9f);
}

// NSET admits no negative count: the minus is kept out as it is typed, and
// the count goes on as the file gave it; zero, its lower bound, is saved.
TEST_F(FieldRanges, ANegativeCountCannotBeTypedAndTheLowerBoundIsSaved) {
  open("r", structure);
  vproc::show_enabled_options();
  vproc::show_cdr_information();
  show_page(109);
  EXPECT_FALSE(kit::core::user_type(109, 1063, "-7"));
  EXPECT_EQ(shown(109, 1063), "30");
  ASSERT_TRUE(kit::core::user_type(109, 1063, "0"));
  ASSERT_TRUE(kit::core::user_enter(109, 1063));
  EXPECT_EQ(shown(109, 1063), "0");
  vproc::save_cdr_information();
  ASSERT_EQ(vp::exit_code, 0);
  EXPECT_EQ(vp::nset, 0);
}

}  // namespace
