// The dialog pages: filling from the document, reading back, and the field
// rules, on the headless kit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KVX_IO_MessWin.h"
#include "KVX_Symmetry.h"
#include "Vendrag_Init.h"
#include "Vendrag_Par.h"
#include "Vendrag_Proc.h"
#include "editor/rc/Vendrag_Rc.h"
#include "editor/rc/crystal_data_ids.h"
#include "editor/rc/fourier_ids.h"
#include "editor/rc/intensity_data_ids.h"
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
namespace crystal_data = vendrag_ids::crystal_data;
namespace fourier = vendrag_ids::fourier;
namespace intensity_data = vendrag_ids::intensity_data;
namespace known_information = vendrag_ids::known_information;
namespace menu = vendrag_ids::menu;
namespace main_dialog = vendrag_ids::main_dialog;
namespace sfft = vendrag_ids::sfft;
namespace vpr = vendrag_procedures;
namespace sym = kvx_crystallographic_symmetry;

// Runs the page procedures against an in-memory model of the dialogs. A test sets the document's
// parameters, calls a write_dialog or show procedure and looks at the fields, or changes the
// fields and calls a read_dialog procedure or lets a rule run. Message boxes are collected in
// boxes instead of being shown, so a refusal is tested by its text.
class Pages : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::core::reset();
    kit::install(backend, vendrag_resource());
    kit::WInitialise("");
    kit::WindowOpen(35, 10, 125, -1, -1, ids::main_menu, {ids::tool_bar, 0, 0, 0},
                    main_dialog::dialog, "Vendra Graphical Editor");
    kit::WMenu(ids::main_menu);
    kit::WMessageEnable(10, 1);
    // The document's parameters are namespace variables, not members of the fixture, so what one
    // test leaves in them would reach the next. They go back to the defaults before each test.
    vendrag_initialize::default_vendra_parameters();
    vp::exit_code = 0;
    // Of what a box is given, just the message text is kept. The lambda holds this, so TearDown
    // has to put the previous function back before the fixture is destroyed.
    previous_ = kvx_io_messages::set_box_function(
        [this](int, int, int, const std::string& m, const std::string&) { boxes.push_back(m); });
  }
  void TearDown() override {
    kvx_io_messages::set_box_function(previous_);
    kit::uninstall();
  }

  // Hands every queued field-changed message to the rules.
  void deliver() {
    // The user_ calls leave their messages in the queue, and no rule runs until this loop does.
    // Each message is copied and popped before its rule is called, so one that the rule queues
    // itself is handled in the same loop. Messages of other kinds are dropped.
    auto& q = kit::core::the_model().queue;
    while (!q.empty()) {
      auto [kind, m] = q.front();
      q.pop_front();
      if (kind != kit::msg_field_changed) continue;
      vp::mensaje = m;
      vpr::evento_fieldchanged();
    }
  }
  // The tab belongs to the main dialog, so that dialog is selected first, and it stays selected
  // afterwards. A page is named by the id of its own dialog.
  void show_page(int page) {
    kit::WDialogSelect(main_dialog::dialog);
    kit::WDialogSetTab(main_dialog::pages, page);
  }
  // Returns the model's own field, so a reference kept by a test shows later changes too. An
  // unknown id is recorded as a failure and gives a blank field, so that the test runs on instead
  // of following a null pointer.
  const kit::core::field& f(int dialog, int id) {
    const kit::core::field* p = kit::core::the_model().find_field(dialog, id);
    EXPECT_NE(p, nullptr) << dialog << ":" << id;
    static kit::core::field none;
    return p ? *p : none;
  }
  // Reads through the kit's own calls and leaves the given dialog selected; kit calls that follow
  // without a select of their own act on that dialog.
  std::string text(int dialog, int id) {
    kit::WDialogSelect(dialog);
    std::string s;
    kit::WDialogGetString(id, s);
    return s;
  }
  // Sets the text directly, not as a user's typing. The tests that use it let a read_dialog or
  // save procedure pick the text up, with no deliver() in between.
  void put(int dialog, int id, const std::string& s) {
    kit::WDialogSelect(dialog);
    kit::WDialogPutString(id, s);
  }
  // Sets the operators but not vp::spgname, which a test gives separately where the shown symbol
  // matters. A failed ASSERT here leaves this helper only; the calling test goes on.
  void group(const char* symbol) {
    sym::set_spacegroup(symbol, vp::spgr);
    ASSERT_FALSE(sym::err_symm) << symbol;
  }

  kit::headless::backend backend;
  // Texts in the order they were raised. Tests that check several cases clear it between them, so
  // that size() counts the boxes of one case.
  std::vector<std::string> boxes;
  kvx_io_messages::box_function previous_;
};

TEST_F(Pages, CrystalDataFill) {
  vp::title = "quartz";
  vp::cell = {4.913f, 4.913f, 5.405f, 90.0f, 90.0f, 120.0f};
  group("P 1 21/c 1");
  vp::spgname = "P 1 21/C 1";
  vp::n_type = 2;
  // Symbols are padded to two characters. The shown text drops the padding and puts a blank before
  // each entry, so "C " with 12 and "O " with 12345 give " C12 O12345".
  vp::content[0] = {"C ", 6, 12};
  vp::content[1] = {"O ", 8, 12345};
  vpr::write_dialog_crystaldata();
  EXPECT_EQ(text(crystal_data::dialog, crystal_data::title), "quartz");
  // 3F15.4, 3X, 3F10.3
  EXPECT_EQ(text(crystal_data::dialog, crystal_data::cell),
            "         4.9130         4.9130         5.4050       90.000    90.000   120.000");
  EXPECT_EQ(text(crystal_data::dialog, crystal_data::space_group), "P 1 21/C 1");
  // Every digit of a count.
  EXPECT_EQ(text(crystal_data::dialog, crystal_data::content), " C12 O12345");
  EXPECT_EQ(f(crystal_data::dialog, crystal_data::lattice).option, 1);
  // The group is chosen by its symbol, so the lattice is shown but cannot be edited. Choosing the
  // group by operators turns this state to 1, as the Rules test checks.
  EXPECT_EQ(f(crystal_data::dialog, crystal_data::lattice).state, 0);
  EXPECT_EQ(f(crystal_data::dialog, crystal_data::centrosymmetric).checked, 1);
  EXPECT_EQ(f(crystal_data::dialog, crystal_data::by_space_group).checked, 1);
  // The group has four operators, but two are listed: the centre is at the origin, so the checked
  // centrosymmetric box stands for the other two.
  EXPECT_EQ(vp::lsymm, "X,Y,Z\r\n-X,Y+1/2,-Z+1/2\r\n");
  // A new document shows no cell.
  vp::cell = {};
  vpr::write_dialog_crystaldata();
  EXPECT_EQ(text(crystal_data::dialog, crystal_data::cell), "");
}

TEST_F(Pages, CrystalDataReadBack) {
  // An empty message marks a text that must be accepted; otherwise it is the exact text of the one
  // box expected.
  struct Case {
    std::string cell, content, message;
  };
  // The cell needs exactly six numbers: a trailing word such as "deg" is passed over, while five
  // or seven numbers are refused. The contents need known symbols, each with a count; an empty
  // text is refused, and so is a list of eight elements.
  const std::vector<Case> cases = {
      {"10 11 12 90 95.5 90 deg", "C12 O4", ""},
      {"10 11 12 90 95.5", "C12 O4", "Wrong number of Cell parameters"},
      {"10 11 12 90 95.5 90 1", "C12 O4", "Wrong number of Cell parameters"},
      {"10 11 12 90 90 90", "C", "Problems reading the Contents"},
      {"10 11 12 90 90 90", "", "Problems reading the Contents"},
      {"10 11 12 90 90 90", "Xx3", "Problems reading the Contents"},
      {"10 11 12 90 90 90", "C1 H1 N1 O1 S1 P1 K1 F1", "Problems reading the Contents"},
  };
  for (const Case& c : cases) {
    // A refused case leaves a box and exit_code 1 behind, so both are cleared for each case. The
    // page is then filled again from the document before the case's own texts are put in.
    boxes.clear();
    vp::exit_code = 0;
    group("P 1");
    vp::spgname = "P 1";
    vpr::write_dialog_crystaldata();
    put(crystal_data::dialog, crystal_data::cell, c.cell);
    put(crystal_data::dialog, crystal_data::content, c.content);
    vpr::read_dialog_crystaldata();
    if (c.message.empty()) {
      EXPECT_TRUE(boxes.empty()) << c.cell;
      // 95.5 has an exact binary value, so the number read from the text can be compared without a
      // tolerance.
      EXPECT_EQ(vp::cell[4], 95.5f);
      ASSERT_EQ(vp::n_type, 2);
      EXPECT_EQ(vp::content[0].atomic_number, 6);
      EXPECT_EQ(vp::content[0].count, 12);
      EXPECT_EQ(vp::content[1].atomic_number, 8);
      EXPECT_EQ(vp::nlat, 1);
    } else {
      ASSERT_EQ(boxes.size(), 1u) << c.cell << " / " << c.content;
      EXPECT_EQ(boxes[0], c.message);
      EXPECT_EQ(vp::exit_code, 1);
    }
  }
  // Cl4: symbol "Cl", count after the two letters; the row symbol stays.
  vp::content[0].symbol = "C ";
  // The symbol has to be matched with both its letters: taking "C" alone would give carbon, 6, and
  // leave "l4" as the count, where 17 and 4 are expected.
  put(crystal_data::dialog, crystal_data::cell, "10 10 10 90 90 90");
  put(crystal_data::dialog, crystal_data::content, "Cl4");
  boxes.clear();
  vpr::read_dialog_crystaldata();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(vp::content[0].atomic_number, 17);
  EXPECT_EQ(vp::content[0].count, 4);
  // After a read-back the atomic number tells which element a row holds, not the symbol: here the
  // row has 17 beside "C ".
  EXPECT_EQ(vp::content[0].symbol, "C ");
}

TEST_F(Pages, SpaceGroupKeptUnlessItsSymbolChanges) {
  // Centre off the origin: the whole centric set is shown and kept, nlat
  // stays positive, and the group survives the read-back unchanged.
  group("P n n n:1");
  ASSERT_EQ(vp::spgr.centred, 0);
  vp::spgname = "P N N N:1";
  // A copy by value, taken before the page is filled, so that the read-back can be compared with
  // the group as it was.
  const sym::spacegroup_record before = vp::spgr;
  vpr::write_dialog_crystaldata();
  EXPECT_EQ(f(crystal_data::dialog, crystal_data::centrosymmetric).checked, 0);
  size_t lines = 0;
  // Counts the line ends: find stores each match in p, the step of 2 passes the "\r\n" just found,
  // and npos ends the loop. Each operator ends with one pair, so eight matches mean eight
  // operators.
  for (size_t p = 0; (p = vp::lsymm.find("\r\n", p)) != std::string::npos; p += 2) ++lines;
  EXPECT_EQ(lines, 8u);
  put(crystal_data::dialog, crystal_data::cell, "10 10 10 90 90 90");
  put(crystal_data::dialog, crystal_data::content, "C1");
  vpr::read_dialog_crystaldata();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(vp::nlat, 1);
  // With the group given by its symbol, the read-back empties the operator text. It is filled from
  // the page when the user gives the operators, as UserDefinedOperators checks.
  EXPECT_EQ(vp::lsymm, "");
  ASSERT_EQ(vp::spgr.multip, before.multip);
  // Compares the operators position by position, so their order has to survive as well. The ASSERT
  // on multip above keeps the loop from comparing lists of different lengths.
  for (int k = 0; k < before.multip; ++k) EXPECT_EQ(vp::spgr.symop_symb[k], before.symop_symb[k]);

  // A changed symbol builds the new group; a centre at the origin negates.
  put(crystal_data::dialog, crystal_data::space_group, "P -1");
  vpr::read_dialog_crystaldata();
  EXPECT_EQ(vp::spgr.multip, 2);
  // The size of nlat is the lattice and its sign the centre: 1 is the primitive lattice, and the
  // minus says that the centre at the origin supplies the second operator.
  EXPECT_EQ(vp::nlat, -1);
  EXPECT_EQ(vp::spgname, "P -1");

  // A symbol typed without blanks builds its group, as typed with them.
  boxes.clear();
  put(crystal_data::dialog, crystal_data::space_group, "P21/c");
  vpr::read_dialog_crystaldata();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(vp::spgr.number, 14);
  EXPECT_EQ(vp::spgr.multip, 4);
  EXPECT_EQ(vp::nlat, -1);
  EXPECT_EQ(vp::spgname, "P21/c");
  // Goes back to a group of two operators. The loop below checks for that 2 after each refused
  // symbol to see that the group was kept.
  put(crystal_data::dialog, crystal_data::space_group, "P -1");
  vpr::read_dialog_crystaldata();

  // A refused symbol keeps the group and shows a message, never an empty box.
  for (const char* bad : {"Q 99 z", "R -3 c:Q", "P21/q", "P 99/q"}) {
    boxes.clear();
    put(crystal_data::dialog, crystal_data::space_group, bad);
    vpr::read_dialog_crystaldata();
    ASSERT_EQ(boxes.size(), 1u) << bad;
    EXPECT_FALSE(boxes[0].empty());
    // A text of blanks would pass the empty() check above, yet the user would still see a box with
    // nothing in it.
    EXPECT_NE(boxes[0].find_first_not_of(' '), std::string::npos);
    EXPECT_EQ(vp::spgr.multip, 2);
  }
}

TEST_F(Pages, UserDefinedOperators) {
  group("P 1");
  vpr::write_dialog_crystaldata();
  // The put calls below act on the selected dialog and do not go through a click and deliver(), so
  // no rule prepares the fields. The read-back has to take the group from the operators because of
  // the radio button alone.
  kit::WDialogSelect(crystal_data::dialog);
  kit::WDialogPutRadioButton(crystal_data::by_operators);
  kit::WDialogPutOption(crystal_data::lattice, 6);
  kit::WDialogPutCheckBox(crystal_data::centrosymmetric, 1);
  kit::WDialogPutString(crystal_data::symmetry, "x,y,z\r\n-x,y,-z\r\n");
  put(crystal_data::dialog, crystal_data::cell, "10 10 10 90 90 90");
  put(crystal_data::dialog, crystal_data::content, "C1");
  vpr::read_dialog_crystaldata();
  // Lattice option 6 with the centre checked gives -6. The operators stay as they were typed, in
  // lower case, unlike the upper-case text that a space group symbol fills in.
  EXPECT_EQ(vp::nlat, -6);
  EXPECT_EQ(vp::lsymm, "x,y,z\r\n-x,y,-z\r\n");
}

TEST_F(Pages, PowderFieldsFollowTheDataKind) {
  vp::ipow = 1;
  vp::ipicup = 7;
  vp::irodm = 1;
  vp::rocutl = 0.25f;
  vpr::write_dialog_intensitydata();
  vpr::write_dialog_sfft();
  EXPECT_EQ(f(sfft::dialog, sfft::ipicup).state, 1);
  EXPECT_EQ(f(sfft::dialog, sfft::ipicup).int_value, 7);
  EXPECT_EQ(f(sfft::dialog, sfft::rocutl).state, 1);
  vp::ipow = 0;
  vpr::write_dialog_intensitydata();
  vpr::write_dialog_sfft();
  for (int id : {sfft::ipicup_label, sfft::ipicup_unit, sfft::ipicup, sfft::rocutl_label,
                 sfft::rocuth_label, sfft::irodm, sfft::rocutl, sfft::rocuth})
    EXPECT_EQ(f(sfft::dialog, id).state, 3) << id;
  // The field was filled while ipicup was 7, so 99 can remain only if the read-back leaves the
  // parameter alone while ipow is 0.
  vp::ipicup = 99;
  vpr::read_dialog_sfft();
  EXPECT_EQ(vp::ipicup, 99);  // kept for single-crystal data
}

TEST_F(Pages, LastPeakShownOrSuggested) {
  // With ilast at 0 the page suggests a last peak, ncell times exfac rounded to a whole number: 11
  // * 1.25 = 13.75 gives 14. A document that has its own ilast, such as 30, shows that instead.
  vp::ncell = 11;
  vp::exfac = 1.25f;
  vp::ilast = 0;
  vpr::write_dialog_fourierrecycling();
  EXPECT_EQ(f(fourier::dialog, fourier::ilast).int_value, 14);  // 13.75
  vp::ilast = 30;
  vpr::write_dialog_fourierrecycling();
  EXPECT_EQ(f(fourier::dialog, fourier::ilast).int_value, 30);
  // Typing 1.5 into EXFAC and leaving it: 16.5 rounds away from zero.
  show_page(fourier::dialog);
  // The rule runs once the field is left and the message delivered. It replaces the 30 shown by 11
  // * 1.5 = 16.5, rounded to 17; rounding halves to the even number would give 16.
  kit::core::user_type(fourier::dialog, fourier::exfac, "1.5");
  kit::core::user_leave(fourier::dialog, fourier::exfac, fourier::peq);
  deliver();
  EXPECT_EQ(f(fourier::dialog, fourier::ilast).int_value, 17);
}

TEST_F(Pages, Rules) {
  vpr::show_cdr_information();
  namespace cd = crystal_data;
  namespace id = intensity_data;
  namespace fr = fourier;
  struct Step {
    int dialog, field;
    std::vector<std::pair<int, int>> states;  // (field, state) after
  };
  // The steps run in order on one model, and a click on a check box toggles it, so each step
  // depends on those before it. The click on iang checks "Distances" as well; the click on idist
  // then clears both, which is why ifirst and ilast go from 1 back to 0.
  const std::vector<Step> steps = {
      {cd::dialog, cd::by_operators,
       {{cd::space_group, 0}, {cd::lattice, 1}, {cd::symmetry, 1}, {cd::centrosymmetric, 1}}},
      {cd::dialog, cd::by_space_group,
       {{cd::space_group, 1}, {cd::lattice, 0}, {cd::symmetry, 0}, {cd::centrosymmetric, 0}}},
      {id::dialog, id::ibo, {{id::nshell, 0}, {id::bo, 1}}},  // the default ibo is 1: cleared
      {id::dialog, id::ibo, {{id::nshell, 1}, {id::bo, 0}}},
      {fr::dialog, fr::iang, {{fr::ifirst, 1}, {fr::ilast, 1}}},
      {fr::dialog, fr::idist, {{fr::ifirst, 0}, {fr::ilast, 0}}},
      {fr::dialog, fr::iconn, {{fr::sepmin, 1}, {fr::sepmax, 1}}},
  };
  for (const Step& s : steps) {
    show_page(s.dialog);
    ASSERT_TRUE(kit::core::user_click(s.dialog, s.field)) << s.field;
    deliver();
    // Here id is the field number of the pair and hides the namespace alias id declared at the top
    // of this test.
    for (auto [id, state] : s.states) EXPECT_EQ(f(s.dialog, id).state, state) << s.field << " -> " << id;
    // A rule may select a page to set its fields, but it has to leave the main dialog selected
    // when it ends.
    EXPECT_EQ(kit::core::the_model().current_dialog, main_dialog::dialog);
  }
  // "Angles" checks "Distances"; clearing "Distances" clears "Angles".
  EXPECT_EQ(f(fourier::dialog, fourier::iang).checked, 0);
  show_page(fourier::dialog);
  kit::core::user_click(fourier::dialog, fourier::iang);
  deliver();
  EXPECT_EQ(f(fourier::dialog, fourier::idist).checked, 1);
  // A focus move fires nothing.
  kit::core::user_leave(fourier::dialog, fourier::idist, fourier::iang);
  kit::core::user_leave(fourier::dialog, fourier::iang, fourier::iconn);
  deliver();
  EXPECT_EQ(f(fourier::dialog, fourier::idist).checked, 1);
  // Page buttons: each shows its page.
  const std::vector<std::pair<int, int>> buttons = {
      {main_dialog::sfft_button, sfft::dialog},
      {main_dialog::known_information_button, known_information::dialog},
      {main_dialog::intensity_data_button, intensity_data::dialog}};
  // The Fourier page is in front when the loop starts, and no two neighbouring entries name the
  // same page, so each click has to change the page to pass.
  for (auto [button, page] : buttons) {
    kit::core::user_click(main_dialog::dialog, button);
    deliver();
    EXPECT_EQ(f(main_dialog::dialog, main_dialog::pages).page, page) << button;
  }
}

TEST_F(Pages, PowderSwitchLoadsItsSet) {
  vpr::show_cdr_information();
  show_page(intensity_data::dialog);
  kit::core::user_click(intensity_data::dialog, intensity_data::powder);
  deliver();
  // The powder set: nset 50, niter 1, shown at once.
  EXPECT_EQ(vp::nset, 50);
  EXPECT_EQ(vp::niter, 1);
  // The switch changes the parameters and also refills pages that are not in front: the intensity
  // page is the one shown while these two fields are checked.
  EXPECT_EQ(f(sfft::dialog, sfft::nset).int_value, 50);
  EXPECT_EQ(f(fourier::dialog, fourier::niter).int_value, 1);
  EXPECT_EQ(f(sfft::dialog, sfft::ipicup).state, 1);
  kit::core::user_click(intensity_data::dialog, intensity_data::single_crystal);
  deliver();
  EXPECT_EQ(f(sfft::dialog, sfft::ipicup).state, 3);
}

TEST_F(Pages, KnownAtomsInTheGrid) {
  vp::karle = 1;
  vp::n_model = 3;
  vp::model[0] = {6, 0.1f, 0.2f, 0.3f, 0.5f};
  vp::model[1] = {8, 0.25f, 0.5f, 0.75f, 1.0f};
  vp::model[2] = {26, 0.0f, 0.0f, 0.0f, 1.0f};
  vpr::write_dialog_knowninformation();
  // A reference into the model, so the checks below read the grid as the fill left it, without
  // selecting the dialog.
  const kit::core::field& g = f(known_information::dialog, known_information::grid);
  EXPECT_EQ(f(known_information::dialog, known_information::karle).checked, 1);
  EXPECT_EQ(f(known_information::dialog, known_information::atoms).checked, 1);
  // Each title of the heading ends where the values under it end in the
  // rows (9X, I4, 11X, 4F15.4: columns 13, 39, 54, 69, 84); "N", before the
  // tab, stands over the row numbers.
  const std::string& heading = f(known_information::dialog, known_information::heading).text;
  ASSERT_EQ(heading.substr(0, 2), "N\t");
  const std::pair<std::string, size_t> titles[] = {
      {"Atom Type", 13}, {"x/a", 39}, {"y/b", 54}, {"z/c", 69}, {"Mult", 84}};
  // Subtracting 2 leaves out "N" and the tab. "Atom Type" is found at 6, and 6 - 2 + 9 = 13, its
  // end column. A missing title fails too: npos wraps round to 6 here, not 13.
  for (const auto& [title, end] : titles) EXPECT_EQ(heading.find(title) - 2 + title.size(), end) << title;
  EXPECT_EQ(heading.size(), 2u + 84u);
  // The grid shows at least ten rows. Those past the count of three have no label and cell state
  // 2.
  EXPECT_EQ(g.rows, 10);
  EXPECT_EQ(g.labels[0], "  1");
  EXPECT_EQ(g.labels[3], "");
  EXPECT_EQ(g.cell_states[3], 2);
  // 9X, I4, 11X, 4F15.4
  EXPECT_EQ(g.cells[0],
            "            6                    0.1000         0.2000         0.3000         0.5000");
  EXPECT_EQ(g.cells[0].size(), 84u);
  EXPECT_EQ(f(known_information::dialog, known_information::dsmsk_label).state, 3);
  // Edit row 2 and read back; the multiplicity 0.5 of row 1 survives.
  kit::WDialogSelect(known_information::dialog);
  // Column and row count from 1, so row 2 is model[1]. The numbers need only blanks between them,
  // not the columns in which the page writes them.
  kit::WGridPutCellString(known_information::grid, 1, 2, "7 0.5 0.5 0.5 2");
  vpr::read_dialog_knowninformation();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(vp::model[0].multiplicity, 0.5f);
  EXPECT_EQ(vp::model[1].atomic_number, 7);
  EXPECT_EQ(vp::model[1].multiplicity, 2.0f);
  // A row of four numbers, or a count above 100, is refused.
  kit::WGridPutCellString(known_information::grid, 1, 3, "26 0 0 0");
  vpr::read_dialog_knowninformation();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0],
            "Problems reading information of MODEL: row 3 of Known Information (\"26 0 0 0\") does not hold "
            "the five numbers Atom Type, x/a, y/b, z/c, Mult.");
  // Row 3 is still wrong, yet the new message names no row and is the only one added: a count
  // above 100 is refused before the rows are reported on.
  kit::WDialogPutInteger(known_information::count, 101);
  vpr::read_dialog_knowninformation();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1], "Problems reading information of MODEL");
}

TEST_F(Pages, KnownInformationFlagWithoutBlock) {
  vp::karle = 1;
  vpr::write_dialog_knowninformation();
  EXPECT_EQ(f(known_information::dialog, known_information::karle).checked, 1);
  EXPECT_EQ(f(known_information::dialog, known_information::atoms).checked, 1);
  EXPECT_EQ(f(known_information::dialog, known_information::count).int_value, 0);
  EXPECT_EQ(f(known_information::dialog, known_information::grid).rows, 10);
  EXPECT_EQ(f(known_information::dialog, known_information::grid).state, 0);
  // The parameter is cleared while the box on the page stays checked, so the 1 found after the
  // read-back can only have come from the page.
  vp::karle = 0;
  vpr::read_dialog_knowninformation();
  EXPECT_EQ(vp::karle, 1);  // survives a read-back
  vp::karle = 0;
  vpr::write_dialog_knowninformation();
  EXPECT_EQ(f(known_information::dialog, known_information::karle).checked, 0);
  EXPECT_EQ(f(known_information::dialog, known_information::atoms).state, 0);
}

TEST_F(Pages, SwitchingBetweenAtomsAndPhasesKeepsBothBlocks) {
  vp::karle = 1;
  vp::n_model = 2;
  vp::model[0] = {6, 0.1f, 0.2f, 0.3f, 1.0f};
  vp::model[1] = {8, 0.4f, 0.5f, 0.6f, 1.0f};
  vp::n_mask = 1;
  vp::mask[0] = {1, 2, 3, 45.5f, 90.0f};
  vpr::show_cdr_information();
  show_page(known_information::dialog);
  // The rule has to take the atoms from the grid before it fills the same grid with the phases;
  // otherwise the switch back below could not show two atoms.
  kit::core::user_click(known_information::dialog, known_information::phases);
  deliver();
  EXPECT_EQ(f(known_information::dialog, known_information::count).int_value, 1);
  EXPECT_EQ(f(known_information::dialog, known_information::count_label).text, "Number of Phases:");
  // 3I5, 3X, F15.3, 3X, F8.2
  EXPECT_EQ(f(known_information::dialog, known_information::grid).cells[0],
            "    1    2    3            45.500      90.00");
  // The second atom stood in this row. With a single phase the row has to be emptied, or the
  // atom's numbers would be left among the phases.
  EXPECT_EQ(f(known_information::dialog, known_information::grid).cells[1], "");
  // The titles end where the h, k, l, F and phase columns end (5, 10, 15,
  // 33, 44); "N" stands before the tab, over the row numbers.
  const std::string& heading = f(known_information::dialog, known_information::heading).text;
  ASSERT_EQ(heading.substr(0, 2), "N\t");
  const std::pair<std::string, size_t> titles[] = {{"H", 5}, {"K", 10}, {"L", 15}, {"F", 33}, {"Phase", 44}};
  // The search starts at 2, behind "N" and the tab. "H" is found at 6, and 6 - 2 + 1 = 5, the end
  // of the first I5 column.
  for (const auto& [title, end] : titles) EXPECT_EQ(heading.find(title, 2) - 2 + title.size(), end) << title;
  EXPECT_EQ(f(known_information::dialog, known_information::dsmsk).state, 1);
  kit::core::user_click(known_information::dialog, known_information::atoms);
  deliver();
  EXPECT_EQ(f(known_information::dialog, known_information::count).int_value, 2);
  EXPECT_EQ(vp::n_mask, 1);
  EXPECT_EQ(vp::mask[0].phase, 90.0f);
  EXPECT_EQ(vp::n_model, 2);
  // A bad row stops the switch: message, the button back, the grid kept.
  kit::core::user_cell(known_information::dialog, known_information::grid, 2, "8 0.4 0.5");
  kit::core::user_click(known_information::dialog, known_information::phases);
  deliver();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0],
            "Problems reading information of MODEL: row 2 of Known Information (\"8 0.4 0.5\") does not hold "
            "the five numbers Atom Type, x/a, y/b, z/c, Mult.");
  EXPECT_EQ(f(known_information::dialog, known_information::atoms).checked, 1);
  EXPECT_EQ(f(known_information::dialog, known_information::grid).cells[1], "8 0.4 0.5");
  // A refused switch is over once its message is shown and leaves no error behind, unlike a
  // refused save, which ends with exit_code 1.
  EXPECT_EQ(vp::exit_code, 0);
}

TEST_F(Pages, RowCountRule) {
  vp::karle = 1;
  vpr::show_cdr_information();
  show_page(known_information::dialog);
  // Typing alone does not change the grid; Enter settles the count and deliver() runs the rule. A
  // count of 3 keeps the ten rows, labels the first three and gives the fourth cell state 2.
  kit::core::user_type(known_information::dialog, known_information::count, "3");
  kit::core::user_enter(known_information::dialog, known_information::count);
  deliver();
  EXPECT_EQ(f(known_information::dialog, known_information::grid).rows, 10);
  EXPECT_EQ(f(known_information::dialog, known_information::grid).state, 1);
  EXPECT_EQ(f(known_information::dialog, known_information::grid).labels[2], "  3");
  EXPECT_EQ(f(known_information::dialog, known_information::grid).cell_states[3], 2);
  kit::core::user_type(known_information::dialog, known_information::count, "150");
  kit::core::user_enter(known_information::dialog, known_information::count);
  deliver();
  // A typed 150 is held to 100 rows, the most the grid takes. Labels are three characters wide, so
  // the last one, "100", fills its width where "  3" is padded.
  EXPECT_EQ(f(known_information::dialog, known_information::grid).rows, 100);
  EXPECT_EQ(f(known_information::dialog, known_information::grid).labels[99], "100");
  kit::core::user_type(known_information::dialog, known_information::count, "0");
  kit::core::user_enter(known_information::dialog, known_information::count);
  deliver();
  // With no rows to edit the grid goes to state 0 and the first label is blanked, while the second
  // row keeps its label.
  EXPECT_EQ(f(known_information::dialog, known_information::grid).state, 0);
  EXPECT_EQ(f(known_information::dialog, known_information::grid).labels[0], "");
  EXPECT_EQ(f(known_information::dialog, known_information::grid).labels[1], "  2");
}

TEST_F(Pages, FileDependentControls) {
  const int file_items[] = {menu::close, menu::save, menu::save_as, menu::print, menu::run};
  vpr::show_disabled_options();
  auto& m = kit::core::the_model();
  for (int item : file_items) EXPECT_EQ(m.menu_enabled[item], 0) << item;
  for (int id : {main_dialog::crystal_data_button, main_dialog::intensity_data_button,
                 main_dialog::sfft_button, main_dialog::fourier_button,
                 main_dialog::known_information_button, main_dialog::save})
    EXPECT_EQ(f(main_dialog::dialog, id).state, 0) << id;
  for (int id :
       {crystal_data::title, crystal_data::cell, crystal_data::space_group, crystal_data::content})
    EXPECT_EQ(f(crystal_data::dialog, id).state, 0) << id;
  // Leaving the editor has to stay possible when no document is open, so this button is not among
  // those switched off.
  EXPECT_EQ(f(main_dialog::dialog, main_dialog::exit).state, 1);
  EXPECT_EQ(f(main_dialog::dialog, main_dialog::pages).page, crystal_data::dialog);
  EXPECT_EQ(m.current_dialog, main_dialog::dialog);
  EXPECT_FALSE(kit::core::user_tool(menu::save));  // a greyed tool-bar Save does nothing
  vpr::show_enabled_options();
  for (int item : file_items) EXPECT_EQ(m.menu_enabled[item], 1) << item;
  for (int id :
       {crystal_data::title, crystal_data::cell, crystal_data::space_group, crystal_data::content})
    EXPECT_EQ(f(crystal_data::dialog, id).state, 1) << id;
}

TEST_F(Pages, SaveReadsEveryPageAndShowsEachFailure) {
  group("P 1");
  vp::spgname = "P 1";
  vpr::show_cdr_information();
  put(crystal_data::dialog, crystal_data::cell, "1 2 3 4 5");
  // This text is wrong too, since it has no count, but the page stops at its first failure: the
  // cell message is the only one that comes from this page.
  put(crystal_data::dialog, crystal_data::content, "C");
  vp::karle = 1;
  kit::WDialogSelect(known_information::dialog);
  kit::WDialogPutCheckBox(known_information::karle, 1);
  kit::WDialogPutInteger(known_information::count, 1);
  kit::WGridPutCellString(known_information::grid, 1, 1, "6 0 0");
  // A failure on the crystal data page does not end the save: the known information page is still
  // read, so the user sees both messages, in page order, after one attempt.
  vpr::save_cdr_information();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "Wrong number of Cell parameters");
  EXPECT_EQ(boxes[1],
            "Problems reading information of MODEL: row 1 of Known Information (\"6 0 0\") does not hold "
            "the five numbers Atom Type, x/a, y/b, z/c, Mult.");
  EXPECT_EQ(vp::exit_code, 1);
  // The main dialog has to be selected again after a failed save as well, not just after one that
  // succeeds.
  EXPECT_EQ(kit::core::the_model().current_dialog, main_dialog::dialog);
}

}  // namespace
