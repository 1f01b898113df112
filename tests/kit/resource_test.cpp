// The editor's interface resource: counts, order, texts, initial states,
// radio groups and images.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "editor/rc/Vendrag_Rc.h"
#include "fixture.h"

namespace {

using namespace kit;

const resource& rc() { return vendrag_resource(); }

// The count of dialogs together with the lookup of the eight ids makes the list exact: an extra
// dialog fails the first check and a missing one fails in the loop.
TEST(Resource, FieldCountsPerDialog) {
  const std::map<int, size_t> want = {{108, 9}, {102, 18}, {103, 20}, {109, 26},
                                      {105, 30}, {104, 10}, {101, 1},  {107, 9}};
  EXPECT_EQ(rc().dialogs.size(), want.size());
  for (auto [id, n] : want) {
    const dialog_def* d = rc().dialog(id);
    // Stops the test here, since a null dialog would be dereferenced on the next line.
    ASSERT_NE(d, nullptr) << id;
    EXPECT_EQ(d->fields.size(), n) << id;
    std::set<int> ids;
    // The set is made anew for the dialog at hand, so an id must be unique within its dialog;
    // insert gives false for a repeat.
    for (const field_def& f : d->fields) EXPECT_TRUE(ids.insert(f.id).second) << id << ":" << f.id;
  }
}

TEST(Resource, DialogSizesKindsAndTitles) {
  // These five are the pages of the tab in dialog 108, so they share one size, and it is smaller
  // than the 532 by 304 of the dialog that holds them.
  for (int id : {102, 103, 109, 105, 104}) {
    const dialog_def* d = rc().dialog(id);
    EXPECT_EQ(d->width, 412);
    EXPECT_EQ(d->height, 292);
    EXPECT_EQ(d->kind, dialog_kind::child_page);
  }
  EXPECT_EQ(rc().dialog(108)->width, 532);
  EXPECT_EQ(rc().dialog(108)->height, 304);
  EXPECT_EQ(rc().dialog(101)->width, 1000);
  EXPECT_EQ(rc().dialog(107)->kind, dialog_kind::modal_popup);
  EXPECT_EQ(rc().dialog(107)->title, "About...");
}

TEST(Resource, MenuHasFourTopLevelEntries) {
  const menu_def* m = rc().menu(30001);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->entries.size(), 17u);
  std::vector<std::pair<int, menu_entry_kind>> top;
  // The entries are one flat list of 17. Keeping popups and commands leaves the four top-level
  // ones; the other 13 are skipped here.
  for (const menu_entry& e : m->entries)
    if (e.kind == menu_entry_kind::popup || e.kind == menu_entry_kind::command)
      top.emplace_back(e.id, e.kind);
  const std::vector<std::pair<int, menu_entry_kind>> want = {{40001, menu_entry_kind::popup},
                                                             {40002, menu_entry_kind::command},
                                                             {40003, menu_entry_kind::command},
                                                             {40004, menu_entry_kind::popup}};
  EXPECT_EQ(top, want);
  // Indexes count from 0, so this is the seventh entry; adding or moving an entry before it shifts
  // both of these checks.
  EXPECT_EQ(m->entries[6].text, "Save As...");
  EXPECT_EQ(m->entries[4].kind, menu_entry_kind::separator);
}

TEST(Resource, ToolBarOrderAndTips) {
  const toolbar_def* t = rc().toolbar(30101);
  ASSERT_NE(t, nullptr);
  // A 0 is a gap between buttons. The twelve slots hold four gaps and eight ids, which matches the
  // eight strings below: one tip for a button and none left over.
  const std::vector<int> slots = {40005, 40006, 40007, 40008, 0, 40010,
                                  0,     40003, 0,     40002, 0, 40012};
  EXPECT_EQ(t->slots, slots);
  EXPECT_EQ(rc().strings.size(), 8u);
  for (int id : slots) {
    if (id) {
      EXPECT_NE(rc().string(id), nullptr) << id;
    }
  }
  EXPECT_EQ(*rc().string(40003), "View Output File");
}

TEST(Resource, TextsAsTheyStand) {
  // A field that is not found gives "?", which matches no expected text, so the comparison fails
  // and shows it. The dialog itself must exist, as its pointer is used unchecked.
  auto text = [](int d, int f) {
    for (const field_def& x : rc().dialog(d)->fields)
      if (x.id == f) return x.text;
    return std::string("?");
  };
  auto format = [](int d, int f) {
    for (const field_def& x : rc().dialog(d)->fields)
      if (x.id == f) return x.format;
    return std::string("?");
  };
  // The spelling here and the two blanks in the next text belong to what is expected; tidying the
  // literals breaks the match.
  EXPECT_EQ(text(102, 1026), "Symmtery information from:");
  EXPECT_EQ(text(109, 1001), "Refine phases of  reflections with E > Elim:");
  // The known-atom heading with its titles over the rows' columns: "N"
  // over the row numbers, then the titles ending at columns 13, 39, 54, 69
  // and 84 of the rows' text.
  EXPECT_EQ(text(104, 1057).size(), 86u);
  EXPECT_EQ(text(104, 1057).substr(0, 15), "N\t    Atom Type");
  EXPECT_EQ(text(101, 1031).size(), 66u);
  // The letter case of a format is kept too: this field has a capital F, the next one a small f.
  EXPECT_EQ(format(109, 1087), "(F8.2)");
  EXPECT_EQ(format(109, 1061), "(f8.2)");
  EXPECT_EQ(format(109, 1064), "");
  EXPECT_EQ(text(109, 1059), "1.350");
  EXPECT_EQ(text(109, 1064), "0.0000");
}

TEST(Resource, RangesLengthsAndTab) {
  for (const field_def& f : rc().dialog(109)->fields) {
    if (f.id == 1063) {
      EXPECT_EQ(f.range_min, 0);
      EXPECT_EQ(f.range_max, 500);
    }
    if (f.id == 1084) {
      EXPECT_EQ(f.range_max, 2147483647.0);
    }
  }
  // The tab is reached by its place, the sixth field of dialog 108, so reordering the fields moves
  // it; the kind check stops the test before its pages are read.
  const field_def& tab = rc().dialog(108)->fields[5];
  ASSERT_EQ(tab.kind, field_kind::tab);
  EXPECT_EQ(tab.x, 109);
  EXPECT_EQ(tab.y, -16);
  ASSERT_EQ(tab.pages.size(), 5u);
  const int order[] = {102, 109, 103, 105, 104};
  const char* caps[] = {"CD", "DM", "ID", "FR", "RP"};
  // Order and captions are tied: page 109 stands second under "DM", though its number is not the
  // second smallest.
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(tab.pages[i].dialog, order[i]);
    EXPECT_EQ(tab.pages[i].caption, caps[i]);
  }
  EXPECT_EQ(rc().dialog(101)->fields[0].length, 120);
}

// Every field starts enabled except 1004, 1079 and 1083; the buttons and
// check boxes set at first are 1080, 1075, 1054, 1055, 1086, 1032, 1046.
TEST_F(KitFixture, InitialStates) {
  const std::set<std::pair<int, int>> disabled = {{102, 1004}, {102, 1079}, {102, 1083}};
  const std::set<std::pair<int, int>> set = {{102, 1080}, {103, 1075}, {103, 1054}, {103, 1055},
                                             {109, 1086}, {104, 1032}, {108, 1046}};
  // This walks the live model and not the resource, so it also checks that the initial states were
  // carried over.
  for (const auto& [id, d] : core::the_model().dialogs) {
    for (const core::field& f : d.fields) {
      SCOPED_TRACE(std::to_string(id) + ":" + std::to_string(f.id));
      EXPECT_EQ(f.state, disabled.count({id, f.id}) ? 0 : 1);
      // Fields that are no buttons must be unchecked as well.
      EXPECT_EQ(f.checked, set.count({id, f.id}) ? 1 : 0);
    }
  }
}

TEST_F(KitFixture, RadioGroups) {
  struct group {
    int dialog;
    std::vector<int> members;
  };
  const group groups[] = {{108, {1046, 1047, 1048, 1049, 1050}},
                          {102, {1080, 1081}},
                          {103, {1075, 1076}},
                          {104, {1032, 1033}}};
  for (const group& g : groups) {
    WDialogSelect(g.dialog);
    for (size_t i = 0; i < g.members.size(); ++i) {
      WDialogPutRadioButton(g.members[i]);
      for (int m : g.members) {
        // No position is 0, so a call that leaves pos unwritten fails the check.
        int pos = 0;
        WDialogGetRadioButton(m, pos);
        // Positions count from 1 and are the same through whichever member is asked: with 1047
        // set, all five members of the group in 108 answer 2.
        EXPECT_EQ(pos, static_cast<int>(i + 1)) << g.dialog << ":" << m;
      }
    }
  }
}

TEST(Resource, ImagesDecode) {
  const image_def* strip = rc().image(30101, 1);
  ASSERT_NE(strip, nullptr);
  rgba_image s = decode_image(*strip);
  EXPECT_EQ(s.width, 256);
  EXPECT_EQ(s.height, 32);
  EXPECT_EQ(s.pixels.size(), 256u * 32u * 4u);
  const image_def* icon = rc().image(-1, 2);
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->mask);
  rgba_image i = decode_image(*icon);
  ASSERT_EQ(i.pixels.size(), 32u * 32u * 4u);
  // Starting at byte 3 in steps of 4 visits the alpha byte of the 1024 pixels. Both counts must be
  // above zero: the mask clears some pixels and leaves others.
  size_t clear = 0, opaque = 0;
  for (size_t k = 3; k < i.pixels.size(); k += 4) (i.pixels[k] == 0 ? clear : opaque)++;
  EXPECT_GT(clear, 0u);
  EXPECT_GT(opaque, 0u);
  // Damaged data gives no image.
  image_def broken = *icon;
  // Just the stated size is halved; the rest is a copy of the icon that decoded above, so the cut
  // is what makes the decoding fail.
  broken.size = icon->size / 2;
  EXPECT_TRUE(decode_image(broken).pixels.empty());
}

}  // namespace
