// Open, show, read back and save: the group written is the file's group,
// whatever its origin and whether the tables name it.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "KVX_Symmetry.h"
#include "Vendrag_Proc.h"
#include "cdr_test_util.h"
#include "editor_window.h"
#include "editor/rc/Vendrag_Rc.h"
#include "editor/rc/crystal_data_ids.h"
#include "editor/rc/known_information_ids.h"
#include "editor/rc/main_dialog_ids.h"
#include "editor/rc/menu_ids.h"
#include "editor/rc/sfft_ids.h"
#include "kit/Kit.h"
#include "kit/core/Model.h"
#include "kit/headless/Headless.h"

namespace {

namespace vp = vendrag_parameters;
namespace ids = vendrag_ids;
namespace main_dialog = vendrag_ids::main_dialog;
namespace known_information = vendrag_ids::known_information;
namespace crystal_data = vendrag_ids::crystal_data;
namespace menu = vendrag_ids::menu;
namespace sfft = vendrag_ids::sfft;
namespace vi = vendrag_initialize;
namespace cs = kvx_crystallographic_symmetry;

// An operator as (rotation, translation mod 1 in 24ths).
std::set<std::string> op_set(const cs::spacegroup_record& g) {
  std::set<std::string> s;
  for (int i = 0; i < g.multip; ++i) {
    const cs::symop_record& op = g.symop[static_cast<size_t>(i)];
    std::string k;
    for (const auto& row : op.rot)
      for (int32_t v : row) k += std::to_string(v) + ",";
    for (float t : op.tr) k += std::to_string(((std::lround(t * 24.0f) % 24) + 24) % 24) + ",";
    s.insert(k);
  }
  return s;
}

class OpenAndSave : public cdr_test::editor_window {
 protected:
  // Hands every queued field-changed message to the rules.
  void deliver() {
    auto& q = kit::core::the_model().queue;
    while (!q.empty()) {
      auto [kind, m] = q.front();
      q.pop_front();
      if (kind != kit::msg_field_changed) continue;
      vp::mensaje = m;
      vendrag_procedures::evento_fieldchanged();
    }
  }
  void click(int dialog, int field) {
    ASSERT_TRUE(kit::core::user_click(dialog, field)) << field;
    deliver();
  }
  // The &CONTROL line of a written file.
  std::string control_line(const std::string& name) {
    for (const std::string& l : cdr_test::split_lines(cdr_test::read_text(folder + name + ".cdr")))
      if (l.compare(0, 8, "&CONTROL") == 0) return l;
    return {};
  }
  float shown_real(int dialog, int field) {
    kit::WDialogSelect(dialog);
    float v = 0.0f;
    kit::WDialogGetReal(field, v);
    return v;
  }
};

TEST_F(OpenAndSave, TheGroupSurvivesWhateverItsSetting) {
  struct Case {
    const char* what;
    std::vector<std::string> operators;  // the file's SYMMETRY lines
    int nlat;
  };
  const std::vector<Case> cases = {
      // P n n n, origin at 222 (centre at 1/4,1/4,1/4): the full set.
      {"origin choice 1",
       {"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z", "-x+1/2,-y+1/2,-z+1/2", "x+1/2,y+1/2,-z+1/2",
        "x+1/2,-y+1/2,z+1/2", "-x+1/2,y+1/2,z+1/2"},
       1},
      {"rhombohedral on hexagonal axes", {"x,y,z", "-y,x-y,z", "-x+y,-x,z", "y,x,-z+1/2",
                                          "x-y,-y,-z+1/2", "-x,-x+y,-z+1/2"}, -7},
      {"a group the tables do not hold", {"x,y,z", "-x+1/4,-y,z"}, 1},
  };
  for (const Case& c : cases) {
    std::string text = "Title\nCELL\n  10.0000   10.0000   12.0000    90.00     90.00     90.00\n";
    text += "LATTICE\n" + std::string(c.nlat < 0 ? "-" : " ") + std::to_string(std::abs(c.nlat)) + "\n";
    text += "SYMMETRY\n";
    for (const std::string& op : c.operators) text += op + "\n";
    text += "CONTENT\n  6     12\n&CONTROL\n";
    open("g", text);
    ASSERT_TRUE(messages.empty()) << c.what << ": " << (messages.empty() ? "" : messages[0]);
    const std::set<std::string> file_group = op_set(vp::spgr);
    vendrag_procedures::show_cdr_information();
    vendrag_procedures::save_cdr_information();
    ASSERT_EQ(vp::exit_code, 0) << c.what << ": " << (messages.empty() ? "" : messages[0]);
    vi::write_cdrfile(folder + "h");
    ASSERT_EQ(vp::exit_code, 0) << c.what;
    vi::default_vendra_parameters();
    vp::filenam = "h";
    vi::read_cdrfile();
    ASSERT_EQ(vp::exit_code, 0) << c.what;
    EXPECT_EQ(op_set(vp::spgr), file_group) << c.what;
  }
}

// The lowest d-spacing of the known phases (DSMSK) belongs to the phase
// block: it is shown whenever the page turns to the phases, and what the
// field holds goes back with the phases when the page turns away.
TEST_F(OpenAndSave, TheLowestDSpacingFollowsThePhaseBlock) {
  open("k",
       "Title\nCELL\n  10.0000   10.0000   12.0000    90.00     90.00     90.00\n"
       "LATTICE\n 1\nSYMMETRY\nx,y,z\nCONTENT\n  6     12\n"
       "&CONTROL KARLE=1, DSMSK=0.30/\nMODEL\n1\n  6  0.1000  0.2000  0.3000  1.0000\n");
  ASSERT_TRUE(messages.empty()) << messages[0];
  ASSERT_EQ(vp::n_model, 1);
  vendrag_procedures::show_cdr_information();
  kit::WMessageEnable(kit::msg_field_changed, 1);
  kit::WDialogSelect(main_dialog::dialog);
  kit::WDialogSetTab(main_dialog::pages, known_information::dialog);

  // Atoms to phases: the field shows the file's 0.30, not the resource's 0.25.
  click(known_information::dialog, known_information::phases);
  EXPECT_FLOAT_EQ(shown_real(known_information::dialog, known_information::dsmsk), 0.30f);
  vendrag_procedures::save_cdr_information();
  ASSERT_EQ(vp::exit_code, 0) << (messages.empty() ? "" : messages[0]);
  vi::write_cdrfile(folder + "k2");
  ASSERT_EQ(vp::exit_code, 0);
  EXPECT_EQ(control_line("k2"), "&CONTROL KARLE=1, DSMSK=0.30/");

  // A value typed on the phases survives a turn to the atoms and back, and
  // a save made while the atoms are shown.
  kit::WDialogSelect(known_information::dialog);
  kit::WDialogPutReal(known_information::dsmsk, 0.45f);
  click(known_information::dialog, known_information::atoms);
  vendrag_procedures::save_cdr_information();
  ASSERT_EQ(vp::exit_code, 0);
  vi::write_cdrfile(folder + "k3");
  EXPECT_EQ(control_line("k3"), "&CONTROL KARLE=1, DSMSK=0.45/");
  click(known_information::dialog, known_information::phases);
  EXPECT_FLOAT_EQ(shown_real(known_information::dialog, known_information::dsmsk), 0.45f);
}

// New and Close both leave an unnamed document of the defaults on the
// pages; only New leaves it open for editing.
TEST_F(OpenAndSave, NewAndCloseShowTheDefaults) {
  const std::string file =
      "Test structure\nCELL\n  10.0000   10.0000   12.0000    90.00     90.00     90.00\n"
      "LATTICE\n 1\nSYMMETRY\nx,y,z\nCONTENT\n  6     12\n&CONTROL NSET=30/\n";
  auto& m = kit::core::the_model();
  for (const int item : {menu::new_file, menu::close}) {
    open("p", file);
    ASSERT_TRUE(messages.empty()) << messages[0];
    vendrag_procedures::show_enabled_options();
    vendrag_procedures::show_cdr_information();
    ASSERT_EQ(vp::nset, 30);
    vp::mensaje.value1 = item;
    vendrag_procedures::evento_menu();
    const int editable = item == menu::new_file ? 1 : 0;
    EXPECT_EQ(vp::exit_code, 0) << item;
    EXPECT_EQ(m.current_dialog, main_dialog::dialog) << item;
    EXPECT_EQ(vp::filenam, "") << item;
    EXPECT_EQ(vp::nset, 25) << item;
    kit::WDialogSelect(sfft::dialog);
    int nset = 0;
    kit::WDialogGetInteger(sfft::nset, nset);
    EXPECT_EQ(nset, 25) << item;
    kit::WDialogSelect(crystal_data::dialog);
    std::string title;
    kit::WDialogGetString(crystal_data::title, title);
    EXPECT_EQ(title, "") << item;
    EXPECT_EQ(m.find_field(crystal_data::dialog, crystal_data::title)->state, editable) << item;
    EXPECT_EQ(m.find_field(main_dialog::dialog, main_dialog::save)->state, editable) << item;
    EXPECT_EQ(m.menu_enabled[menu::save], editable) << item;
    EXPECT_EQ(m.find_field(main_dialog::dialog, main_dialog::pages)->page, crystal_data::dialog);
  }
}

}  // namespace
