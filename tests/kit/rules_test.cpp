// The kit's rules: what the program's calls do to the model, and which
// messages user actions send.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>
#include <vector>

#include "fixture.h"

namespace {

using namespace kit;
using msg = std::tuple<int, int, int, int>;  // kind, win, value1, value2

// ---- user actions and the messages they send ----

struct action_case {
  const char* name;
  std::function<void()> setup;   // programmatic calls before the action
  std::function<bool()> action;  // a user action
  // True does not promise a message: clicking a radio button that is already set is accepted and
  // sends nothing.
  bool acted;                    // false: ignored, nothing changes
  // Compared whole and in order, so an extra, missing or swapped message fails the case.
  std::vector<msg> sent;
};

// Joins the fixture with one row of the table below, so a row runs as a test of its own with its
// own SetUp and cannot lean on the row before it.
class UserActions : public KitFixture, public ::testing::WithParamInterface<action_case> {};

TEST_P(UserActions, SendTheirMessages) {
  const action_case& c = GetParam();
  // Field changes, kind 10, are off until enabled; without this line the rows that expect them
  // would get an empty list.
  WMessageEnable(10, 1);
  if (c.setup) c.setup();
  // Checked before the action, so that what is compared afterwards can come from the user action
  // alone.
  EXPECT_TRUE(take_messages().empty()) << "programmatic calls send nothing";
  EXPECT_EQ(c.action(), c.acted);
  EXPECT_EQ(take_messages(), c.sent);
}

// Brings a page to the front of the tab in dialog 108. User actions on a page that is not in front
// are ignored, so rows for pages other than 102, which is in front at the start, need this first.
// It leaves 108 selected, so a setup that then makes program calls on the page must select the
// page itself.
void show_page(int page) {
  WDialogSelect(108);
  WDialogSetTab(1045, page);
}

// In a message of kind 10 the last two values tell the cases apart. Equal values are a change in
// place, as 1054 and 1054 for a click; different ones are a focus move from the first field to the
// second, as 1002 and 1008, with 0 when the focus goes to no field of that dialog. The order of
// messages matters where typed text is left: the change comes first, then the move.
const action_case action_cases[] = {
    {"CheckBoxClick", [] { show_page(103); }, [] { return core::user_click(103, 1054); }, true,
     {{10, 103, 1054, 1054}}},
    {"RadioClick", [] { show_page(103); }, [] { return core::user_click(103, 1076); }, true,
     {{10, 103, 1076, 1076}}},
    {"RadioAlreadySetSendsNothing", [] { show_page(103); },
     [] { return core::user_click(103, 1075); }, true, {}},
    {"PageButtonIsARadioButton", nullptr, [] { return core::user_click(108, 1049); }, true,
     {{10, 108, 1049, 1049}}},
    {"OptionChosen", [] { show_page(103); }, [] { return core::user_option(103, 1014, 2); }, true,
     {{10, 103, 1014, 1014}}},
    {"OptionOutsideTheList", [] { show_page(103); },
     [] { return core::user_option(103, 1014, 4); }, false, {}},
    {"EnterInAText", nullptr, [] { return core::user_enter(102, 1044); }, true,
     {{10, 102, 1044, 1044}}},
    {"EnterInTheOperatorsAddsALine",
     [] {
       // Field 1079 starts disabled and would ignore the user. Once it is enabled, Return adds a
       // line to it and does not confirm the value, so no change is sent.
       WDialogSelect(102);
       WDialogFieldState(1079, 1);
     },
     [] { return core::user_enter(102, 1079); }, true, {}},
    {"FocusMove", nullptr, [] { return core::user_leave(102, 1002, 1008); }, true,
     {{10, 102, 1002, 1008}}},
    {"FocusToNoField", nullptr, [] { return core::user_leave(102, 1002, 0); }, true,
     {{10, 102, 1002, 0}}},
    {"FocusToAnotherDialogIsNoField", nullptr, [] { return core::user_leave(102, 1002, 1051); },
     true, {{10, 102, 1002, 0}}},
    {"FocusBounceSendsNothing", nullptr, [] { return core::user_leave(102, 1002, 1002); }, true,
     {}},
    // A field the user typed into and left: its value is taken as Return
    // takes it, a change in place before the focus move.
    {"TypedTextLeftIsAChangeInPlace", nullptr,
     [] { return core::user_type(102, 1044, "Quartz") && core::user_leave(102, 1044, 1002); }, true,
     {{10, 102, 1044, 1044}, {10, 102, 1044, 1002}}},
    {"TypedCountLeftForTheGrid", [] { show_page(104); },
     [] { return core::user_type(104, 1015, "12") && core::user_leave(104, 1015, 1030); }, true,
     {{10, 104, 1015, 1015}, {10, 104, 1015, 1030}}},
    {"TypedRealLeftToNoField", [] { show_page(105); },
     [] { return core::user_type(105, 1022, "1.5") && core::user_leave(105, 1022, 0); }, true,
     {{10, 105, 1022, 1022}, {10, 105, 1022, 0}}},
    {"TypedOperatorsLeft",
     [] {
       // Enabled for the same reason as above. Leaving the field is what reports its change, since
       // Return in it does not.
       WDialogSelect(102);
       WDialogFieldState(1079, 1);
     },
     [] { return core::user_type(102, 1079, "x,y,z") && core::user_leave(102, 1079, 0); }, true,
     {{10, 102, 1079, 1079}, {10, 102, 1079, 0}}},
    {"TypedAndConfirmedThenLeftIsOnlyAFocusMove", nullptr,
     [] {
       // Return has already taken "Quartz" and sent the change, so the leave finds nothing new and
       // adds just the move; a second 1044, 1044 in the list would mean the text was reported
       // twice.
       return core::user_type(102, 1044, "Quartz") && core::user_enter(102, 1044) &&
              core::user_leave(102, 1044, 1002);
     },
     true, {{10, 102, 1044, 1044}, {10, 102, 1044, 1002}}},
    {"TypedTheSameTextIsNoChange", nullptr,
     [] { return core::user_type(102, 1044, "") && core::user_leave(102, 1044, 1002); }, true,
     {{10, 102, 1044, 1002}}},
    {"TypedThenFocusBounceSendsNothing", nullptr,
     [] { return core::user_type(102, 1044, "Quartz") && core::user_leave(102, 1044, 1044); }, true,
     {}},
    {"TypedThenPutByTheProgramIsNoChange", nullptr,
     [] {
       // The put must come after the typing. It replaces what the user typed and settles the
       // field, so the leave has no typed change to report and sends the focus move alone.
       core::user_type(102, 1044, "Quartz");
       WDialogSelect(102);
       WDialogPutString(1044, "Sand");
       return core::user_leave(102, 1044, 1002);
     },
     true, {{10, 102, 1044, 1002}}},
    {"SpinStep", [] { show_page(109); }, [] { return core::user_spin(109, 1063, true); }, true,
     {{10, 109, 1063, 1063}}},
    {"SpinAtTheEndOfTheRange",
     [] {
       // The range of 1058 is 1 to 10, so the step up from 10 has nowhere to go: the action is
       // accepted, the value stays and no change is sent.
       show_page(103);
       WDialogSelect(103);
       WDialogPutInteger(1058, 10);
     },
     [] { return core::user_spin(103, 1058, true); }, true, {}},
    {"DisabledFieldIgnored", nullptr, [] { return core::user_click(102, 1083); }, false, {}},
    {"HiddenFieldIgnored",
     [] {
       // State 3 hides the field. Page 102 is in front and 1044 is enabled at the start, so the
       // state is the one cause of the refusal.
       WDialogSelect(102);
       WDialogFieldState(1044, 3);
     },
     [] { return core::user_type(102, 1044, "x"); }, false, {}},
    {"PageNotInFrontIgnored", nullptr, [] { return core::user_click(103, 1076); }, false, {}},
    {"MenuItem", nullptr, [] { return core::user_menu(40006); }, true, {{2, 0, 40006, 0}}},
    {"RunIsACommand", nullptr, [] { return core::user_menu(40002); }, true, {{2, 0, 40002, 0}}},
    {"PopupSendsNothing", nullptr, [] { return core::user_menu(40001); }, false, {}},
    {"ToolButton", nullptr, [] { return core::user_tool(40012); }, true, {{2, 0, 40012, 0}}},
    {"GreyedMenuItemIgnored", [] { WMenuSetState(40008, 1, 0); },
     [] { return core::user_menu(40008); }, false, {}},
    {"ToolButtonFollowsTheMenu", [] { WMenuSetState(40008, 1, 0); },
     [] { return core::user_tool(40008); }, false, {}},
    {"ToolButtonEnabledAgain",
     [] {
       // The pair greys the menu item and enables it again. No call touches the tool bar, which
       // shows that its button takes its state from the menu item of the same id.
       WMenuSetState(40008, 1, 0);
       WMenuSetState(40008, 1, 1);
     },
     [] { return core::user_tool(40008); }, true, {{2, 0, 40008, 0}}},
    {"NotOnTheToolBar", nullptr, [] { return core::user_tool(40009); }, false, {}},
    {"PushButton", nullptr, [] { return core::user_push(108, 1052); }, true,
     {{3, 108, 1052, 0}}},
    {"DisabledPushButtonIgnored",
     [] {
       // Button 1051 takes a push until this call; state 0 turns it off, and the push is then
       // ignored and sends no message of kind 3.
       WDialogSelect(108);
       WDialogFieldState(1051, 0);
     },
     [] { return core::user_push(108, 1051); }, false, {}},
    {"CloseMainWindow", nullptr, [] { return core::user_close(0); }, true, {{9, 0, 0, 0}}},
    {"CloseUnknownChild", nullptr, [] { return core::user_close(5); }, false, {}},
    {"Expose", nullptr, [] { core::user_expose(); return true; }, true, {{7, 0, 0, 0}}},
    {"GridCellTyped",
     [] {
       show_page(104);
     },
     [] { return core::user_cell(104, 1030, 2, "6 0.1 0.2 0.3 1.0"); }, true, {}},
    {"ReadOnlyCellIgnored",
     [] {
       // The same cell, column 1 of row 2, takes text in the row above. State 2 is the one
       // difference and makes it read-only. Dialog 104 has to be selected because show_page left
       // 108 selected.
       show_page(104);
       WDialogSelect(104);
       WGridStateCell(1030, 1, 2, 2);
     },
     [] { return core::user_cell(104, 1030, 2, "x"); }, false, {}},
};

// The name of a row becomes part of the test's name, so it must be unique in the table and made of
// letters and digits, without blanks or hyphens.
INSTANTIATE_TEST_SUITE_P(Kit, UserActions, ::testing::ValuesIn(action_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Enabling governs the messages and not the model. The final list holds just the second click, so
// a change made while messages were off is not kept back and sent later.
TEST_F(KitFixture, FieldChangesAreOffUntilEnabled) {
  EXPECT_TRUE(core::user_click(108, 1047));
  EXPECT_TRUE(take_messages().empty());
  EXPECT_EQ(field(108, 1047).checked, 1) << "the click still changes the model";
  WMessageEnable(10, 1);
  EXPECT_TRUE(core::user_click(108, 1048));
  EXPECT_EQ(take_messages(), (std::vector<msg>{{10, 108, 1048, 1048}}));
}

TEST_F(KitFixture, ProgrammaticCallsSendNothing) {
  // Enabled first on purpose: with field changes off, an empty list at the end would prove nothing
  // about the calls between.
  WMessageEnable(10, 1);
  WDialogSelect(102);
  WDialogPutString(1044, "Title");
  WDialogPutRadioButton(1081);
  WDialogPutOption(1004, 3);
  WDialogPutCheckBox(1083, 1);
  WDialogFieldState(1006, 0);
  WDialogClearField(1079);
  WDialogSelect(108);
  WDialogSetTab(1045, 104);
  // The user's click on a page button of this group sends a message; the same change made by the
  // program does not.
  WDialogPutRadioButton(1050);
  WDialogSelect(104);
  WGridRows(1030, 12);
  WGridPutCellString(1030, 1, 1, "x");
  WMenuSetState(40007, 1, 0);
  WindowOutStatusBar(1, "x");
  EXPECT_TRUE(take_messages().empty());
}

// ---- what the program's calls do ----

TEST_F(KitFixture, RadioPositionThroughAnyMember) {
  // Button 1075 is set at the start, so putting 1076 has to clear it. Reading through 1075 still
  // gives 2, because the answer is the place of the set button in its group and not the state of
  // the button asked.
  WDialogSelect(103);
  WDialogPutRadioButton(1076);
  int pos = 0;
  WDialogGetRadioButton(1075, pos);
  EXPECT_EQ(pos, 2);
  WDialogGetRadioButton(1076, pos);
  EXPECT_EQ(pos, 2);
  EXPECT_EQ(field(103, 1075).checked, 0);
  WDialogSelect(108);
  WDialogPutRadioButton(1049);
  WDialogGetRadioButton(1046, pos);
  // 1049 is the fourth of 1046 to 1050.
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(field(108, 1046).checked, 0);
}

// States 0 and 3, disabled and hidden, stop the user but not the program: a value put in either
// state is stored and can be read back.
TEST_F(KitFixture, DisabledAndHiddenFieldsKeepTheirValues) {
  WDialogSelect(102);
  WDialogFieldState(1044, 0);
  WDialogPutString(1044, "disabled");
  std::string s;
  WDialogGetString(1044, s);
  EXPECT_EQ(s, "disabled");
  WDialogFieldState(1044, 3);
  WDialogPutString(1044, "hidden");
  // Enabled again before the read, so this also shows that a change of state keeps the value put
  // while the field was hidden.
  WDialogFieldState(1044, 1);
  WDialogGetString(1044, s);
  EXPECT_EQ(s, "hidden");
  EXPECT_EQ(field(102, 1044).state, 1);
}

TEST_F(KitFixture, TextsKeepTheirLength) {
  WDialogSelect(102);
  // The field holds 80 characters; of the 90 put, the last ten are dropped.
  WDialogPutString(1044, std::string(90, 'a'));
  std::string s;
  WDialogGetString(1044, s);
  EXPECT_EQ(s, std::string(80, 'a'));
}

TEST_F(KitFixture, IntegersKeepTheirRange) {
  WDialogSelect(109);
  WDialogPutInteger(1063, 1000);
  EXPECT_EQ(field(109, 1063).text, "500") << "a value put is shown at the nearest bound";
  int v = 0;
  WDialogGetInteger(1063, v);
  EXPECT_EQ(v, 500);
  // The arrows are a user action and need page 109 in front, unlike the put and the read above,
  // which work on a page behind.
  show_page(109);
  EXPECT_TRUE(core::user_spin(109, 1063, true));
  EXPECT_EQ(field(109, 1063).text, "500") << "the arrows keep the range";
}

// One value put into a real field and the text the field then shows.
struct real_case {
  int dialog, field;
  float value;
  // Empty means the field's own format, or four decimals where it has none.
  const char* format;
  const char* shown;
};

TEST_F(KitFixture, RealsShowTheirFormat) {
  // The rows go from plain rounding to the special cases. With four decimals 123456 would take
  // eleven characters; shown with one decimal it takes eight. The upper bound of 1068 is 99.99,
  // which would round to 100.0 with one decimal and so leave the range; the field therefore shows
  // 99.9 for 150.
  const real_case cases[] = {
      {109, 1059, 1.352f, "", "1.352"},      // (f8.3)
      {109, 1061, 3.14159f, "", "3.14"},     // (f8.2)
      {109, 1087, 0.5f, "", "0.50"},         // (F8.2)
      {109, 1064, 0.5f, "", "0.5000"},       // no format: 4 decimals
      {103, 1082, -2.25f, "", "-2.2500"},    // no format
      {103, 1074, 123456.0f, "", "123456.0"},  // wider than 8: never asterisks
      {105, 1068, 150.0f, "", "99.9"},       // outside 0-99.99: the bound it can show
      {105, 1022, 1.25f, "(f8.3)", "1.250"},  // the caller's format wins
  };
  for (const real_case& c : cases) {
    SCOPED_TRACE(c.shown);
    WDialogSelect(c.dialog);
    WDialogPutReal(c.field, c.value, c.format);
    EXPECT_EQ(field(c.dialog, c.field).text, c.shown);
  }
}

TEST_F(KitFixture, RealsAreReadFromTheirText) {
  show_page(105);
  WDialogSelect(105);
  float v = 0;
  WDialogPutReal(1022, 1.2345f);
  WDialogGetReal(1022, v);
  // The text is the value: 1.2345 is shown with two decimals as 1.23, and the digits beyond are
  // gone when it is read.
  EXPECT_FLOAT_EQ(v, 1.23f) << "the value shown is the value read";
  // Blanks around the number and an exponent are accepted while typing and when reading; 1.5E1 is
  // 15.
  EXPECT_TRUE(core::user_type(105, 1022, " 1.5E1 "));
  WDialogGetReal(1022, v);
  EXPECT_FLOAT_EQ(v, 15.0f);
  // Typing accepts this, since its characters can all stand in a real number; that it is no number
  // comes out when it is read.
  EXPECT_TRUE(core::user_type(105, 1022, "1.5.1"));
  WDialogGetReal(1022, v);
  EXPECT_FLOAT_EQ(v, 15.0f) << "an unparseable text gives the last valid value";
  // The failed read also rewrites the field, with the last valid value in the field's own two
  // decimals and not as the 1.5E1 that was typed.
  EXPECT_EQ(field(105, 1022).text, "15.00");
  int n = 0;
  // A lone minus may be typed because 1066 has no range and so admits negatives, but it is no
  // number yet.
  EXPECT_TRUE(core::user_type(105, 1066, "-"));  // the start of a negative number
  WDialogGetInteger(1066, n);
  EXPECT_EQ(n, 10) << "the resource's value is the last valid one";
}

TEST_F(KitFixture, OperatorLinesRoundTrip) {
  WDialogSelect(102);
  // Lines end with a carriage return and a line feed, the last one too, and come back byte for
  // byte.
  const std::string ops = "X,Y,Z\r\n-X,Y+1/2,-Z+1/2\r\n";
  WDialogPutString(1079, ops);
  std::string s;
  WDialogGetString(1079, s);
  EXPECT_EQ(s, ops);
  WDialogFieldState(1079, 1);
  EXPECT_TRUE(core::user_type(102, 1079, "X,Y,Z"));
  // Return supplies the line end the user did not type: "X,Y,Z" becomes "X,Y,Z" with both
  // characters after it.
  EXPECT_TRUE(core::user_enter(102, 1079));
  WDialogGetString(1079, s);
  EXPECT_EQ(s, "X,Y,Z\r\n");
}

TEST_F(KitFixture, OptionsOutsideTheListChangeNothing) {
  WDialogSelect(102);
  WDialogPutOption(1004, 7);
  WDialogPutOption(1004, 8);
  // This call tells ignoring from clamping. Clamping would bring 8 down to 7 and look the same,
  // but would turn 0 into another option than 7.
  WDialogPutOption(1004, 0);
  int n = 0;
  WDialogGetMenu(1004, n);
  EXPECT_EQ(n, 7);
}

TEST_F(KitFixture, GridIsAStoreOfAHundredRows) {
  WDialogSelect(104);
  // A reference into the model, so the checks further down see what the later calls change.
  const core::field& g = field(104, 1030);
  EXPECT_EQ(g.rows, 10);
  // Labels are indexed from 0 while rows count from 1, and the labels stop at the row count of 10.
  EXPECT_EQ(g.labels[0], "1");
  EXPECT_EQ(g.labels[9], "10");
  EXPECT_EQ(g.labels[10], "");
  WGridRows(1030, 12);
  WGridPutCellString(1030, 1, 12, "row twelve");
  // Lowering the count puts row 12 out of reach without erasing it; raising it again brings the
  // text back.
  WGridRows(1030, 5);
  // Starts as "x", so the empty result shows that the call cleared the string and did not merely
  // leave it alone.
  std::string s = "x";
  WGridGetCellString(1030, 1, 12, s);
  EXPECT_EQ(s, "") << "beyond the row count";
  WGridRows(1030, 12);
  WGridGetCellString(1030, 1, 12, s);
  EXPECT_EQ(s, "row twelve") << "rows taken away keep their text";
  // The store has a fixed size: a count of 250 is cut to 100, and a cell text of 130 characters to
  // 120.
  WGridRows(1030, 250);
  EXPECT_EQ(g.rows, 100);
  WGridPutCellString(1030, 1, 1, std::string(130, 'c'));
  WGridGetCellString(1030, 1, 1, s);
  EXPECT_EQ(s.size(), 120u);
  WGridStateCell(1030, 1, 3, 2);
  // Row 3 of the first column is at index 2, as the states are counted from 0.
  EXPECT_EQ(g.cell_states[2], 2);
}

TEST_F(KitFixture, TabIsAPlainStack) {
  EXPECT_EQ(field(108, 1045).page, 102);
  WDialogSelect(108);
  WDialogSetTab(1045, 105);
  EXPECT_EQ(field(108, 1045).page, 105);
  // Dialog 107 exists but is no page of this tab, so the request is ignored and 105 stays in
  // front; the tab is not left empty or set to its first page.
  WDialogSetTab(1045, 107);  // not a page of the tab
  EXPECT_EQ(field(108, 1045).page, 105);
}

TEST_F(KitFixture, StatusBarParts) {
  // The first list gives the widths of the parts and the second their styles, matched by place.
  // The -1 is kept in the model as it is.
  WindowStatusBarParts(6, {630, 5000, 360, 2000, 400, -1}, {0, 1, 0, 1, 0, 1});
  WindowOutStatusBar(2, "/data/");
  // There are six parts, so a text for part 7 goes nowhere; the history below must hold just the
  // text for part 2. Parts count from 1 in the calls and from 0 in the model, so part 2 is st[1].
  WindowOutStatusBar(7, "nowhere");
  const auto& st = core::the_model().status;
  ASSERT_EQ(st.size(), 6u);
  EXPECT_EQ(st[1].text, "/data/");
  EXPECT_EQ(st[5].width, -1);
  EXPECT_EQ(st[3].style, 1);
  ASSERT_EQ(backend.status_history.size(), 1u);
  EXPECT_EQ(backend.status_history[0].part, 2);
}

// ---- boxes, selector and modal dialog ----

TEST_F(KitFixture, OkBoxAnswersItselfYesNoTakesItsAnswer) {
  // This box needs no prepared answer. WInfoDialog(4) then tells how it ended: 1 for OK or Yes, 2
  // for No.
  WMessageBox(0, 4, 1, "Done", "Information Message");
  EXPECT_EQ(WInfoDialog(4), 1);
  // The answer is prepared before the call because the box is answered inside it.
  backend.answer_box(false);
  WMessageBox(3, 2, 1, "Sure?", "");
  EXPECT_EQ(WInfoDialog(4), 2);
  backend.answer_box(true);
  WMessageBox(3, 1, 1, "Stop?", "");
  EXPECT_EQ(WInfoDialog(4), 1);
  // The two answers are used up, and a question without one throws instead of waiting, so an
  // unexpected box makes a test fail and not hang.
  EXPECT_THROW(WMessageBox(3, 2, 1, "Unexpected", ""), headless::run_error);
}

TEST_F(KitFixture, ModalDialogNeedsItsAnswer) {
  WDialogLoad(107);
  WDialogPutString(1162, "Vendrag Program (version 1.00)");
  // Prepared first, since the modal show returns once the dialog has been answered and closed. The
  // one answer serves one show, so the second show below throws.
  backend.answer_dialog_ok();
  WDialogShow(-1, -1, 0, 1);
  EXPECT_EQ(WInfoDialog(4), 1);
  EXPECT_FALSE(core::the_model().dialogs.at(107).shown);
  EXPECT_THROW(WDialogShow(-1, -1, 0, 1), headless::run_error);
}

// Gives the selector tests a real folder of their own, with sub/old.cdr as the existing file, and
// makes it the current folder. The file calls depend on the current folder and change it, so
// TearDown has to restore it.
class Selector : public KitFixture {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    char buf[4096];
    // Taken before the chdir below; TearDown returns to it.
    start = getcwd(buf, sizeof buf);
    // The process id in the name keeps test processes that run side by side out of each other's
    // folder.
    dir = std::filesystem::temp_directory_path() / ("kit_select_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "sub");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    std::ofstream(dir / "sub" / "old.cdr") << "x\n";
  }
  void TearDown() override {
    // Leaves the folder before it is removed, as a test may have ended in it or in sub.
    EXPECT_EQ(chdir(start.c_str()), 0);
    std::filesystem::remove_all(dir);
    KitFixture::TearDown();
  }
  std::string start;
  std::filesystem::path dir;
};

// A title and its pattern, each closed by a bar. The pattern's extension, .cdr, is the one a save
// adds to a name that lacks it.
const char* const cdr_filter = "Vendra Input File (*.cdr)|*.cdr|";

TEST_F(Selector, SaveTypeAppendsTheExtension) {
  // A name that already has some other extension still gets the one of the filter, so this becomes
  // my.data.cdr, while x.cdr below stays as it is.
  backend.answer_select(true, "my.data");
  std::string path;
  // Among these tests 11 is the save type and 10 the open type; both contain 8, with which the
  // current folder moves to that of the chosen file.
  WSelectFile(cdr_filter, 11, path, "Select Vendra Files");
  EXPECT_EQ(WInfoDialog(4), 1);
  EXPECT_EQ(path, (dir / "my.data.cdr").string());
  backend.answer_select(true, "sub/x.cdr");
  WSelectFile(cdr_filter, 11, path, "Select Vendra Files");
  EXPECT_EQ(path, (dir / "sub" / "x.cdr").string());
  char buf[4096];
  EXPECT_EQ(std::string(getcwd(buf, sizeof buf)), (dir / "sub").string()) << "flag 8";
}

TEST_F(Selector, SaveTypeAsksAboutTheFinalName) {
  // Answers are taken in order: sub/old is chosen, replacing is declined, the selector asks again,
  // and the same name is then confirmed. The question concerns sub/old.cdr, because the extension
  // is added before the check for an existing file; without that order old.cdr would be replaced
  // unasked.
  backend.answer_select(true, "sub/old");
  backend.answer_box(false);
  backend.answer_select(true, "sub/old");
  backend.answer_box(true);
  std::string path;
  WSelectFile(cdr_filter, 11, path, "Select Vendra Files");
  EXPECT_EQ(path, (dir / "sub" / "old.cdr").string());
  ASSERT_EQ(backend.boxes.size(), 2u);
  EXPECT_NE(backend.boxes[0].message.find((dir / "sub" / "old.cdr").string()), std::string::npos);
  EXPECT_EQ(backend.boxes[0].buttons, 3);
}

TEST_F(Selector, OpenTypeRefusesAMissingFile) {
  // The first answer is refused and recorded with its full path, then the selector asks again and
  // takes the second. No message box is needed for this.
  backend.answer_select(true, "sub/missing.cdr");
  backend.answer_select(true, "sub/old.cdr");
  std::string path;
  WSelectFile(cdr_filter, 10, path, "Select Vendra Files");
  EXPECT_EQ(path, (dir / "sub" / "old.cdr").string());
  ASSERT_EQ(backend.refused.size(), 1u);
  EXPECT_EQ(backend.refused[0], (dir / "sub" / "missing.cdr").string());
}

TEST_F(Selector, CancelLeavesThePathAndTheFolder) {
  backend.answer_select(false);
  // A value other than empty, to show that cancelling leaves the caller's path untouched; the
  // outcome is told by WInfoDialog(4), not by the path.
  std::string path = "proposed";
  WSelectFile(cdr_filter, 10, path, "Select Vendra Files");
  EXPECT_EQ(WInfoDialog(4), 2);
  EXPECT_EQ(path, "proposed");
  EXPECT_THROW(WSelectFile(cdr_filter, 10, path, "Select Vendra Files"), headless::run_error);
}

// A selection is completed against the folder the selector shows when the
// user accepts, not the folder current when it appeared.
struct selection_case {
  const char* folder;
  const char* selection;
  const char* path;  // "" names no file: the selector asks again
};

// The function works on the texts: the folders in the table are never created. A relative
// selection is joined and its steps resolved, so "../top.cdr" in /w/sub gives /w/top.cdr, while an
// absolute one keeps its steps as typed. A selection that ends in a separator or a step names a
// folder and gives an empty result.
TEST(SelectionPath, CompletesAgainstTheFolderShown) {
  const selection_case cases[] = {
      {"/w/sub", "hexa.cdr", "/w/sub/hexa.cdr"},            // relative
      {"/w/sub/", "hexa.cdr", "/w/sub/hexa.cdr"},           // folder with its separator
      {"/w/sub", "deeper/x.cdr", "/w/sub/deeper/x.cdr"},
      {"/w/sub", "  hexa.cdr  ", "/w/sub/hexa.cdr"},        // blanks are no part of a name
      {"/w/sub", "../top.cdr", "/w/top.cdr"},               // a step up, within the folder
      {"/w/sub", "./hexa.cdr", "/w/sub/hexa.cdr"},
      {"/", "../top.cdr", "/top.cdr"},                      // no step above the root
      {"/", "top.cdr", "/top.cdr"},
      {"/w/sub", "/elsewhere/a.cdr", "/elsewhere/a.cdr"},   // absolute: as typed
      {"/w/sub", "/elsewhere/../a.cdr", "/elsewhere/../a.cdr"},
      {"/w/sub", "..", ""},                                 // folders name no file
      {"/w/sub", ".", ""},
      {"/w/sub", "deeper/", ""},
      {"/w/sub", "deeper/..", ""},
      {"/w/sub", "/elsewhere/", ""},
      {"/w/sub", "", ""},                                   // empty
      {"/w/sub", "   ", ""},
      {"", "hexa.cdr", ""},                                 // no folder to take it in
  };
  for (const selection_case& c : cases)
    EXPECT_EQ(selection_path(c.folder, c.selection), c.path)
        << "folder \"" << c.folder << "\", selection \"" << c.selection << "\"";
}

TEST_F(Selector, TakesTheSelectionInTheFolderTheUserMovedTo) {
  // Open: the user moves into sub and picks old.cdr there.
  backend.answer_select(true, "old.cdr", (dir / "sub").string());
  std::string path;
  WSelectFile(cdr_filter, 10, path, "Select Vendra Files");
  EXPECT_EQ(WInfoDialog(4), 1);
  EXPECT_EQ(path, (dir / "sub" / "old.cdr").string());
  ASSERT_EQ(backend.selectors.size(), 1u);
  // The selector opened in dir and was accepted in sub. Completing "old.cdr" against the first
  // would name a file that does not exist.
  EXPECT_EQ(backend.selectors[0].folder, dir.string()) << "shown first: the current folder";
  char buf[4096];
  EXPECT_EQ(std::string(getcwd(buf, sizeof buf)), (dir / "sub").string()) << "flag 8";
}

TEST_F(Selector, SaveTypeWritesIntoTheFolderTheUserMovedTo) {
  backend.answer_select(true, "saved_here", (dir / "sub").string());
  std::string path;
  WSelectFile(cdr_filter, 11, path, "Select Vendra Files");
  EXPECT_EQ(path, (dir / "sub" / "saved_here.cdr").string());
  char buf[4096];
  EXPECT_EQ(std::string(getcwd(buf, sizeof buf)), (dir / "sub").string()) << "flag 8";
}

TEST_F(Selector, AsksAgainInTheFolderLastShown) {
  // A missing file in sub, then a folder for a selection: each time the
  // selector comes back in sub, where the user was.
  backend.answer_select(true, "missing.cdr", (dir / "sub").string());
  // Taken in sub, ".." is dir, which the second refusal names. Refusing it does not move the
  // selector up: the third time it still shows sub, so the bare "old.cdr" is found there. An
  // answer without a folder leaves the selector where it is.
  backend.answer_select(true, "..");
  backend.answer_select(true, "old.cdr");
  std::string path;
  WSelectFile(cdr_filter, 10, path, "Select Vendra Files");
  EXPECT_EQ(path, (dir / "sub" / "old.cdr").string());
  ASSERT_EQ(backend.refused.size(), 2u);
  EXPECT_EQ(backend.refused[0], (dir / "sub" / "missing.cdr").string());
  EXPECT_EQ(backend.refused_messages[1], dir.string() + " is a folder, not a file: name a file in it, or enter "
                                         "it with a double-click in Directories.");
  ASSERT_EQ(backend.selectors.size(), 3u);
  EXPECT_EQ(backend.selectors[1].folder, (dir / "sub").string());
  EXPECT_EQ(backend.selectors[2].folder, (dir / "sub").string());
}

TEST_F(Selector, SaveTypeAsksBeforeReplacingInTheFolderShown) {
  // The name is completed twice before the question is put: with the folder shown, then with the
  // extension. There is no old.cdr in dir, so a check against the current folder would ask
  // nothing.
  backend.answer_select(true, "old", (dir / "sub").string());
  backend.answer_box(true);
  std::string path;
  WSelectFile(cdr_filter, 11, path, "Select Vendra Files");
  EXPECT_EQ(path, (dir / "sub" / "old.cdr").string());
  ASSERT_EQ(backend.boxes.size(), 1u);
  EXPECT_NE(backend.boxes[0].message.find((dir / "sub" / "old.cdr").string()), std::string::npos);
}

// Every selection asked for again is refused with its cause: no name, a
// folder (however it is named), a missing file, a folder that is missing or
// takes no new file (with the system's reason).
TEST_F(Selector, SaysWhyItAsksAgain) {
  const std::string sub = (dir / "sub").string();
  std::filesystem::create_directories(dir / "locked");
  std::filesystem::permissions(dir / "locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // The mode does not hold root back, so the refusal for the locked folder cannot be produced
  // there; that case is added below just when the folder really takes no new file.
  const bool root = ::access((dir / "locked").c_str(), W_OK) == 0;  // root writes anywhere
  const std::string folder_said = " is a folder, not a file: name a file in it, or enter it with a double-click in "
                                  "Directories.";
  struct refusal_case {
    int flags;
    const char* selection;
    std::string message;
  };
  // The order of the checks shows in the save cases. "sub" is refused as a folder and not turned
  // into sub.cdr, and for "nowhere/deeper/x" the message names the whole missing folder, not its
  // first missing part. For "sub/old.cdr/x" the folder part exists but is a file, which has its
  // own message.
  std::vector<refusal_case> cases = {
      {10, "   ", "No file is named: type a name in Selection, or pick a file in Files."},
      {11, "", "No file is named: type a name in Selection, or pick a file in Files."},
      {10, "sub", sub + folder_said},
      {10, "sub/", sub + folder_said},
      {11, "sub", sub + folder_said},
      {11, "..", dir.parent_path().string() + folder_said},
      {10, "sub/missing.cdr", "The file " + sub + "/missing.cdr does not exist."},
      {11, "nowhere/x", "The folder " + (dir / "nowhere").string() + " does not exist."},
      {11, "nowhere/deeper/x", "The folder " + (dir / "nowhere" / "deeper").string() + " does not exist."},
      {11, "sub/old.cdr/x", (dir / "sub" / "old.cdr").string() + " is not a folder."},
  };
  // The folder named once, the file by its own name.
  if (!root)
    cases.push_back({11, "locked/x", "The file x.cdr cannot be written in the folder " + (dir / "locked").string() +
                                         ": Permission denied"});
  for (const refusal_case& c : cases) {
    // Emptied for the case at hand, as the check below expects exactly one message.
    backend.refused_messages.clear();
    backend.answer_select(true, c.selection);
    // A refusal makes the selector ask again, so a cancel must stand ready or the call would
    // throw; it is also why the result is 2.
    backend.answer_select(false);
    std::string path;
    WSelectFile(cdr_filter, c.flags, path, "Select Vendra Files");
    EXPECT_EQ(WInfoDialog(4), 2);
    ASSERT_EQ(backend.refused_messages.size(), 1u) << c.selection;
    EXPECT_EQ(backend.refused_messages[0], c.message) << c.selection;
  }
  std::filesystem::permissions(dir / "locked", std::filesystem::perms::owner_all);
}

// After a refusal, or a No to replacing a file, the selector shows again
// with Selection as the user left it, not with the name first proposed.
TEST_F(Selector, ShowsAgainWithWhatTheUserTyped) {
  struct keep_case {
    // Chooses between the open type, 10, and the save type, 11, since a missing file is refused
    // for the one and a missing folder for the other.
    int flags;
    const char* typed;
    bool replace_asked;
  };
  const keep_case cases[] = {
      {10, "sub/missing.cdr", false},  // a missing file
      {10, "  sub ", false},           // a folder, blanks and all
      {11, "nowhere/x", false},        // a missing folder
      {11, "", false},                 // no name
      {11, "sub/old", true},           // a file not to be replaced
  };
  for (const keep_case& c : cases) {
    backend.selectors.clear();
    backend.answer_select(true, c.typed);
    // Prepared just for the case that asks about replacing; in the others the answer would stay
    // unused and could serve a later box.
    if (c.replace_asked) backend.answer_box(false);
    backend.answer_select(false);
    std::string path = "proposed.cdr";
    WSelectFile(cdr_filter, c.flags, path, "Select Vendra Files");
    ASSERT_EQ(backend.selectors.size(), 2u) << c.typed;
    EXPECT_EQ(backend.selectors[0].proposed, "proposed.cdr") << c.typed;
    // The text comes back as typed, neither trimmed nor completed: "  sub " keeps its blanks and
    // "sub/old" gains no extension. An empty Selection stays empty and does not fall back to the
    // proposed name.
    EXPECT_EQ(backend.selectors[1].proposed, c.typed) << c.typed;
    // The caller's path is untouched by the refused attempts, since the selector was cancelled in
    // the end.
    EXPECT_EQ(path, "proposed.cdr") << c.typed;
  }
}

TEST_F(KitFixture, WhileAModalPartIsOpenOnlyItTakesActions) {
  WMessageEnable(10, 1);
  WDialogLoad(107);
  core::model& m = core::the_model();
  // The open dialog is set up by hand, because WDialogShow returns with the dialog already closed
  // and leaves no moment to act in. Both values are put back at the end of the test.
  m.dialogs.at(107).shown = true;
  m.modal_depth = 1;
  // These actions are accepted when no modal part is open, as the table of user actions shows for
  // the menu item and the push button; the depth alone blocks them.
  EXPECT_FALSE(core::user_menu(40006));
  EXPECT_FALSE(core::user_tool(40006));
  EXPECT_FALSE(core::user_push(108, 1052));
  EXPECT_FALSE(core::user_click(108, 1047));
  EXPECT_FALSE(core::user_close(0));
  EXPECT_TRUE(core::user_push(107, 1));
  EXPECT_EQ(m.modal_button, 1) << "OK closes the dialog";
  // A push button normally sends kind 3. In the modal dialog it is recorded in modal_button
  // instead, so the program finds no message of it.
  EXPECT_TRUE(take_messages().empty());
  m.modal_depth = 0;
  m.dialogs.at(107).shown = false;
}

// ---- child windows and the system ----

TEST_F(KitFixture, ListingIsSavedToExactlyTheViewedPath) {
  const std::string path =
      std::filesystem::temp_directory_path() / ("kit_listing_" + std::to_string(getpid()) + ".lpt");
  std::ofstream(path) << "line 1\nline 2\n";
  // A mode set by hand, with no rights for others, so that a save which made the file anew with
  // default rights would show in the check below.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_read);
  int h = 0;
  WindowOpenChild(h, 39, -1, -1, -1, -1, "Vendra Editor");
  // The call names no window: the text goes into the child opened just before, as the next line
  // confirms through h.
  WEditFile(path, 0, 4);
  EXPECT_EQ(core::the_model().children.at(h).text, "line 1\nline 2\n");
  // Changes the text of the child; the file is written by the save on the next line, and to the
  // path it was read from.
  EXPECT_TRUE(core::user_edit_child(h, "edited\n"));
  EXPECT_TRUE(core::child_save(h));
  std::ifstream in(path);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all, "edited\n");
  // The mask leaves the nine read, write and execute bits, so other mode bits play no part in the
  // comparison.
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read)
      << "the file keeps its mode";
  int info = 0;
  WindowOpenChild(info, 0, -1, -1, -1, 512, "Info Window");
  WEditFile("", 8388644, 4);
  // The listing above was opened with 0 and took typing; with this other value the child refuses
  // it.
  EXPECT_FALSE(core::user_edit_child(info, "x")) << "view only";
  std::filesystem::remove(path);
}

TEST_F(KitFixture, ChildWindowsAndTheirText) {
  int h = 0;
  WindowOpenChild(h, 39, -1, -1, -1, -1, "Vendra Editor");
  EXPECT_GT(h, 0);
  WEditFile("", 0, 4);
  WEditPutTextPart("ab\r\n", 1);
  // Positions count from 1, so one past the length appends: "ab" with its line end is 4
  // characters, the second part goes in at 5, and the length becomes 8.
  WEditPutTextPart("cd\r\n", WInfoEditor(h, 2) + 1);
  EXPECT_EQ(WInfoEditor(h, 2), 8);
  EXPECT_TRUE(core::the_model().children.at(h).editable());
  int h2 = 0;
  WindowOpenChild(h2, 0, -1, -1, -1, 512, "Info Window");
  // A later window gets a higher handle while the first is open, so the two cannot be confused.
  EXPECT_GT(h2, h);
  // Closing by handle works on a child that is not the newest, and takes it out of the model
  // altogether.
  WindowCloseChild(h);
  EXPECT_EQ(core::the_model().children.count(h), 0u);
}

TEST_F(KitFixture, SystemQueries) {
  EXPECT_NE(WInfoSystem(1), 6);
  EXPECT_EQ(WInfoSystem(6), 47);
  EXPECT_EQ(WInfoScreen(2), 1024);
  const char* argv[] = {"prog", "a.cdr", "b"};
  set_command_line(3, argv);
  // The program's own name is not counted, so three entries make two arguments, and number 1 is
  // "a.cdr".
  EXPECT_EQ(WInfoSystem(2), 2);
  std::string a;
  IOsArgument(1, a);
  EXPECT_EQ(a, "a.cdr");
  // Past the last argument the string is emptied; it still held "a.cdr" from the call before.
  IOsArgument(3, a);
  EXPECT_EQ(a, "");
  std::string v = "x";
  IOsVariable("KIT_TEST_SURELY_UNSET_VARIABLE", v);
  EXPECT_EQ(v, "");
  std::string d;
  // Taken as year, month, day and written day first, with two digits for day and month.
  WDateToString(2024, 3, 5, d);
  EXPECT_EQ(d, "05/03/2024");
  char buf[4096];
  std::string here = getcwd(buf, sizeof buf);
  // The current folder belongs to the whole process, so it is kept in here and restored below for
  // the tests that follow.
  ASSERT_EQ(chdir("/"), 0);
  IOsDirName(d);
  EXPECT_EQ(d, "/");
  ASSERT_EQ(chdir(here.c_str()), 0);
  core::set_error(13);
  EXPECT_EQ(InfoError(1), 13);
  // Reading the code clears it, so a caller that needs it twice must keep it.
  EXPECT_EQ(InfoError(1), 0) << "the code is cleared";
}

TEST_F(KitFixture, DirMakeGivesMode0700) {
  const std::string d = std::filesystem::temp_directory_path() / ("kit_mkdir_" + std::to_string(getpid()));
  IOsDirMake(d);
  EXPECT_TRUE(IOsDirExists(d));
  const auto perms = std::filesystem::status(d).permissions();
  // Compared for equality over the nine rights bits: the owner has all three, and group and others
  // have none.
  EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_all);
  std::filesystem::remove(d);
}

}  // namespace
