// Integer and real fields: what can be typed into them, and their ranges
// (a number outside is set to the nearest bound the field can show, when
// the field is left or confirmed and when it is read back).
#include <string>
#include <vector>

#include "fixture.h"

namespace {

using namespace kit;

void show_page(int page) {
  WDialogSelect(108);
  WDialogSetTab(1045, page);
}

struct typing_case {
  int dialog, field;
  const char* text;  // the field's whole text after a keystroke
  bool taken;
  const char* kept;  // the text the field then holds, when taken
};

// 109:1063 is 0 to 500, 105:1066 has no range, 109:1061 and 103:1082 are
// real fields.
TEST_F(KitFixture, NumberFieldsRefuseWhatCannotBePartOfTheirNumber) {
  const typing_case cases[] = {
      {109, 1063, "abc", false, ""},  {109, 1063, "12x", false, ""},   {109, 1063, "1.5", false, ""},
      {103, 1058, "3e1", false, ""},  {109, 1063, "499", true, "499"}, {109, 1063, "", true, ""},
      // A blank is no part of an integer, wherever it stands.
      {109, 1063, "4 5", false, ""},  {109, 1063, " 7", false, ""},   {109, 1063, "7 ", false, ""},
      // A sign: only a minus, only in front, only where negatives are in range.
      {109, 1063, "5-", false, ""},   {109, 1063, "-12", false, ""},  {109, 1063, "+7", false, ""},
      {105, 1066, "-12", true, "-12"}, {105, 1066, "-", true, "-"},   {105, 1066, "5-", false, ""},
      {105, 1066, "1-2", false, ""},  {105, 1066, "--1", false, ""},  {105, 1066, "+7", false, ""},
      // Real fields: the comma is the decimal point.
      {109, 1061, "2,5", true, "2.5"}, {103, 1082, ",75", true, ".75"}, {109, 1061, "-1,5E-1", true, "-1.5E-1"},
      {109, 1061, "1.5E-1", true, "1.5E-1"}, {109, 1061, "-.5", true, "-.5"}, {109, 1061, "x", false, ""},
      {102, 1044, "abc 12x", true, "abc 12x"},  // a text field takes any text
  };
  for (const typing_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " \"" + c.text + "\"");
    show_page(c.dialog);
    const std::string before = field(c.dialog, c.field).text;
    EXPECT_EQ(core::user_type(c.dialog, c.field, c.text), c.taken);
    EXPECT_EQ(field(c.dialog, c.field).text, c.taken ? std::string(c.kept) : before);
  }
}

TEST_F(KitFixture, ACommaTypedIntoARealFieldIsReadAsTheDecimalPoint) {
  show_page(109);
  ASSERT_TRUE(core::user_type(109, 1061, "2,5"));
  ASSERT_TRUE(core::user_leave(109, 1061, 0));
  WDialogSelect(109);
  float v = 0;
  WDialogGetReal(1061, v);
  EXPECT_FLOAT_EQ(v, 2.5f);
}

// The shorter texts a window shows of a real field too narrow for its
// value: the value rounded to fewer decimals.
TEST(RealFieldText, FewerDecimalsRoundTheValue) {
  struct fewer_case {
    const char* text;
    int decimals;
    const char* shorter;
  };
  const fewer_case cases[] = {
      {"1234567.0000", 1, "1234567.0"}, {"1234567.0000", 0, "1234567"}, {"0.1260", 2, "0.13"},
      {"-2.7600", 1, "-2.8"},           {"9.96", 1, "10.0"},            {"0.0000", 1, "0.0"},
      {"12.5", 3, "12.5"},              {"12", 0, "12"},                {"1.5E-1", 0, "1.5E-1"},
      {"1 2.5", 0, "1 2.5"},
  };
  for (const fewer_case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " to " + std::to_string(c.decimals));
    EXPECT_EQ(core::fewer_decimals(c.text, c.decimals), c.shorter);
  }
}

// How the user finishes with a field.
enum class finish { leave, enter, read_back };

struct range_case {
  int dialog, field;
  const char* typed;
  finish how;
  const char* shown;
  double value;  // as WDialogGetReal reads it
};

TEST_F(KitFixture, NumbersOutsideTheRangeTakeTheNearestBound) {
  const range_case cases[] = {
      {109, 1063, "600", finish::leave, "500", 500},       // 0 to 500
      {109, 1063, "0", finish::enter, "0", 0},
      {109, 1063, "499", finish::read_back, "499", 499},  // inside: as typed
      {103, 1058, "0", finish::read_back, "1", 1},        // 1 to 10
      {103, 1058, "11", finish::leave, "10", 10},
      {105, 1068, "150", finish::read_back, "99.9", 99.9},  // 0 to 99.99, shown (f8.1)
      {105, 1068, "-2.5", finish::leave, "0.0", 0},
      {105, 1068, "99.95", finish::read_back, "99.95", 99.95},  // inside: as typed
      {105, 1036, "2147483647", finish::enter, "2147483647", 2147483647.0},  // 0 to max
      {105, 1066, "-5", finish::leave, "-5", -5},  // no range
  };
  for (const range_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " " + c.typed);
    show_page(c.dialog);
    ASSERT_TRUE(core::user_type(c.dialog, c.field, c.typed));
    if (c.how == finish::leave) {
      EXPECT_TRUE(core::user_leave(c.dialog, c.field, 0));
    } else if (c.how == finish::enter) {
      EXPECT_TRUE(core::user_enter(c.dialog, c.field));
    }
    WDialogSelect(c.dialog);
    float v = 0;
    WDialogGetReal(c.field, v);
    EXPECT_EQ(field(c.dialog, c.field).text, c.shown);
    EXPECT_FLOAT_EQ(v, static_cast<float>(c.value));
  }
}

TEST_F(KitFixture, ValuesPutOutsideTheRangeAreShownAtTheBound) {
  WDialogSelect(109);
  WDialogPutInteger(1063, -1);
  EXPECT_EQ(field(109, 1063).text, "0");
  WDialogSelect(105);
  WDialogPutReal(1068, 150.0f);
  EXPECT_EQ(field(105, 1068).text, "99.9");
  WDialogPutReal(1068, 42.0f);
  EXPECT_EQ(field(105, 1068).text, "42.0");
  WDialogPutInteger(1038, 2000000000);
  EXPECT_EQ(field(105, 1038).text, "2000000000") << "max is the largest integer";
}

// A value the user typed that the field refuses or sets to a bound is said:
// one notice (with its beep) naming the field's range or the form it
// takes; a value taken as typed says nothing. 1063 is 0 to 500, 1061 a real (f8.2) showing 0.00, 1068 0 to 99.99 shown with
// one decimal, 1058 1 to 10, 1066 without a range showing 10.
TEST_F(KitFixture, AValueChangedOrRefusedIsSaid) {
  struct said_case {
    int dialog, field;
    const char* typed;
    finish how;
    const char* notice;  // "" for none
  };
  const said_case cases[] = {
      {109, 1063, "600", finish::leave, "600 is out of range (0 to 500): set to 500"},
      {109, 1061, "1.2.3", finish::leave, "\"1.2.3\" is not a number: set back to 0.00"},
      {105, 1068, "150", finish::enter, "150 is out of range (0.0 to 99.9): set to 99.9"},
      {103, 1058, "0", finish::read_back, "0 is out of range (1 to 10): set to 1"},
      // The last value taken (500, from the first case) comes back.
      {109, 1063, "", finish::leave, "\"\" is not a whole number (0 to 500): set back to 500"},
      {105, 1066, "-", finish::enter, "\"-\" is not a whole number: set back to 10"},
      {105, 1036, "2147483647", finish::leave, ""},  // 0 or more: inside
      {109, 1063, "499", finish::leave, ""},
      {105, 1068, "99.95", finish::leave, ""},  // inside, though shown with more decimals
  };
  for (const said_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " \"" + c.typed + "\"");
    backend.notices.clear();
    show_page(c.dialog);
    ASSERT_TRUE(core::user_type(c.dialog, c.field, c.typed));
    if (c.how == finish::leave) {
      ASSERT_TRUE(core::user_leave(c.dialog, c.field, 0));
    } else if (c.how == finish::enter) {
      ASSERT_TRUE(core::user_enter(c.dialog, c.field));
    } else {
      WDialogSelect(c.dialog);
      int v = 0;
      WDialogGetInteger(c.field, v);
    }
    const std::vector<std::string> want =
        *c.notice ? std::vector<std::string>{c.notice} : std::vector<std::string>{};
    EXPECT_EQ(backend.notices, want);
    EXPECT_EQ(core::the_model().notice, c.notice);
    // Said once: reading the field again says nothing more.
    WDialogSelect(c.dialog);
    float v = 0;
    WDialogGetReal(c.field, v);
    EXPECT_EQ(backend.notices.size(), want.size());
    core::clear_notice();
  }
}

// What the program puts or reads is never said; a notice stands while the
// user types and goes at the user's next action.
TEST_F(KitFixture, ANoticeStandsUntilTheNextAction) {
  show_page(109);
  WDialogSelect(109);
  WDialogPutInteger(1063, 600);
  WDialogPutString(1061, "1.2.3");
  int n = 0;
  WDialogGetInteger(1063, n);
  EXPECT_EQ(n, 500);
  EXPECT_TRUE(backend.notices.empty()) << backend.notices.front();
  ASSERT_TRUE(core::user_type(109, 1063, "600"));
  ASSERT_TRUE(core::user_leave(109, 1063, 1061));
  EXPECT_EQ(core::the_model().notice, "600 is out of range (0 to 500): set to 500");
  ASSERT_TRUE(core::user_type(109, 1061, "0.5"));
  EXPECT_EQ(core::the_model().notice, "") << "typing into another field is the next action";
  ASSERT_TRUE(core::user_leave(109, 1061, 1064));
  EXPECT_EQ(core::the_model().notice, "");
  ASSERT_TRUE(core::user_type(109, 1063, "700"));
  ASSERT_TRUE(core::user_enter(109, 1063));
  ASSERT_TRUE(core::user_click(108, 1047));
  EXPECT_EQ(core::the_model().notice, "");
  EXPECT_EQ(backend.notices.size(), 2u);
}

// A click on a button after typing is one gesture: the field is left and
// the button acts. What the leave says stands through the button's action;
// the next gesture takes it down.
TEST_F(KitFixture, ANoticeStandsThroughTheGestureThatMadeIt) {
  show_page(109);
  ASSERT_TRUE(core::user_type(109, 1063, "600"));
  {
    const core::gesture click;
    ASSERT_TRUE(core::user_leave(109, 1063, 0));
    ASSERT_TRUE(core::user_click(108, 1049));
  }
  EXPECT_EQ(core::the_model().notice, "600 is out of range (0 to 500): set to 500");
  {
    const core::gesture click;
    EXPECT_EQ(core::the_model().notice, "");
    ASSERT_TRUE(core::user_click(108, 1048));
  }
  EXPECT_EQ(backend.notices.size(), 1u);
}

// The field left by a click on a control, as one action: what the leave
// says stands through the control's own action, whichever control it is,
// and goes with the next action, whichever that is.
TEST_F(KitFixture, ANoticeMadeByAClickStandsUntilTheNextAction) {
  const char* said = "600 is out of range (0 to 500): set to 500";
  struct step {
    const char* name;
    bool (*act)();
  };
  const step controls[] = {
      {"page button", [] { return core::user_click(108, 1049); }},
      {"the form's Save", [] { return core::user_push(108, 1051); }},
      {"check box", [] { return core::user_click(109, 1070); }},
      {"menu item", [] { return core::user_menu(40008); }},
      {"tool-bar button", [] { return core::user_tool(40008); }},
  };
  const step next[] = {
      {"typing into another field", [] { return core::user_type(109, 1061, "0.5"); }},
      {"a page button", [] { return core::user_click(108, 1048); }},
      {"a menu item", [] { return core::user_menu(40008); }},
      {"Return in another field", [] { return core::user_enter(109, 1064); }},
  };
  for (const step& c : controls) {
    for (const step& n : next) {
      SCOPED_TRACE(std::string(c.name) + ", then " + n.name);
      show_page(109);
      ASSERT_TRUE(core::user_type(109, 1063, "600"));
      {
        const core::gesture click;
        ASSERT_TRUE(core::user_leave(109, 1063, 0));
        ASSERT_TRUE(c.act());
      }
      EXPECT_EQ(core::the_model().notice, said);
      ASSERT_TRUE(n.act());
      EXPECT_EQ(core::the_model().notice, "");
    }
  }
}

// A back end that sees the presses (a window) reports them; the leave may
// come while the button is held, the control acts at the release: the
// notice stands until the next press, of a button or a key.
class press_reporter : public headless::backend {
 public:
  bool reports_presses() const override { return true; }
};

TEST_F(KitFixture, ANoticeStandsUntilThePressAfterTheClickThatMadeIt) {
  press_reporter window;
  kit::install(window, *kit::installed_resource());
  show_page(109);
  const char* said = "600 is out of range (0 to 500): set to 500";
  core::user_action();  // keys typed
  ASSERT_TRUE(core::user_type(109, 1063, "600"));
  core::user_action();  // the press on the page button
  ASSERT_TRUE(core::user_leave(109, 1063, 0));  // the focus goes, the button held
  EXPECT_EQ(core::the_model().notice, said);
  ASSERT_TRUE(core::user_click(108, 1049));  // the release
  EXPECT_EQ(core::the_model().notice, said) << "the release is part of the click";
  ASSERT_TRUE(core::user_menu(40008));
  EXPECT_EQ(core::the_model().notice, said) << "no press, no new action";
  core::user_action();  // the next press
  EXPECT_EQ(core::the_model().notice, "");
  EXPECT_EQ(window.notices, std::vector<std::string>{said});
  kit::install(backend, *kit::installed_resource());
}

// The back end is told when a read-back changes what a field shows, so
// the window shows the value read.
class field_recorder : public headless::backend {
 public:
  std::vector<std::pair<int, int>> fields;
  void shown(change what, int a, int b) override {
    if (what == change::field) fields.emplace_back(a, b);
    headless::backend::shown(what, a, b);
  }
};

TEST_F(KitFixture, AReadBackThatSetsTheBoundIsShown) {
  field_recorder recorder;
  kit::install(recorder, *kit::installed_resource());
  show_page(109);
  ASSERT_TRUE(core::user_type(109, 1063, "600"));
  recorder.fields.clear();
  WDialogSelect(109);
  int n = 0;
  WDialogGetInteger(1063, n);
  EXPECT_EQ(n, 500);
  EXPECT_EQ(recorder.fields, (std::vector<std::pair<int, int>>{{109, 1063}}));
  recorder.fields.clear();
  WDialogGetInteger(1063, n);
  EXPECT_TRUE(recorder.fields.empty()) << "nothing changed the second time";
  kit::install(backend, *kit::installed_resource());
}

}  // namespace
