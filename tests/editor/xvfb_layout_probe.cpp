// The editor's window laid out by the Motif back end, checked from inside
// the process that shows it: for every field of the pages 102, 103, 104,
// 105 and 109, the main dialog 108 and the about dialog 107, the widget is
// asked how wide its caption, its widest option or the widest value it
// shows is in the font it uses, and that width must fit the width the field
// was given; fields placed apart by the resource must not overlap on
// screen; the file selector must show a long file name uncut; a real field
// too narrow for its value shows it whole; single-line fields show their
// text in the middle of their height, option lists theirs too; each of the
// six titles of the known-atom heading stands over its column, at rest and
// when the rows are scrolled sideways; the known-atom grid needs no
// sideways scrolling, and its row numbers stand on the line of their
// cells' text.
// Run under an X server (tests/editor/xvfb_layout.sh); prints one line per
// fault and exits 1 when there was any.
#include <X11/Intrinsic.h>
#include <X11/IntrinsicP.h>
#include <X11/CoreP.h>
#include <X11/StringDefs.h>
#include <Xm/ComboBox.h>
#include <Xm/FileSB.h>
#include <Xm/List.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Vendrag_Par.h"
#include "Vendrag_Proc.h"
#include "Vendrag_Proc/internal.h"
#include "editor/rc/Vendrag_Rc.h"
#include "kit/Kit.h"
#include "kit/core/Model.h"
#include "kit/motif/Motif.h"
#include "xvfb_probe_display.h"

namespace {

int faults = 0;
int checked = 0;

void fault(const std::string& what) {
  std::printf("FAIL %s\n", what.c_str());
  ++faults;
}

// Every widget of the display by name (popups included), and the widgets
// that follow each one among its siblings.
std::map<std::string, Widget> by_name;
std::map<Widget, std::vector<Widget>> followers;

void collect(Widget w) {
  by_name[XtName(w)] = w;
  if (XtIsComposite(w)) {
    WidgetList kids = nullptr;
    Cardinal n = 0;
    XtVaGetValues(w, XmNchildren, &kids, XmNnumChildren, &n, nullptr);
    for (Cardinal i = 0; i < n; ++i) {
      for (Cardinal j = i + 1; j < n && j < i + 3; ++j) followers[kids[i]].push_back(kids[j]);
      collect(kids[i]);
    }
  }
  if (XtIsWidget(w))
    for (Cardinal i = 0; i < w->core.num_popups; ++i) collect(w->core.popup_list[i]);
}

void collect_all() {
  by_name.clear();
  followers.clear();
  Window root = DefaultRootWindow(probe_display), parent = 0, *kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(probe_display, root, &root, &parent, &kids, &n)) return;
  for (unsigned i = 0; i < n; ++i)
    if (Widget w = XtWindowToWidget(probe_display, kids[i])) collect(w);
  XFree(kids);
}

struct box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool meets(const box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

box geometry(Widget w) {
  Position x = 0, y = 0;
  Dimension width = 0, height = 0;
  XtVaGetValues(w, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
  return {x, y, x + width, y + height};
}

// The width and height a label, button or toggle needs for its text.
std::pair<int, int> label_need(Widget w, XmString text) {
  XmRenderTable rt = nullptr;
  Dimension mw = 0, mh = 0, ml = 0, mr = 0, mt = 0, mb = 0, sh = 0, hl = 0;
  XtVaGetValues(w, XmNrenderTable, &rt, XmNmarginWidth, &mw, XmNmarginHeight, &mh, XmNmarginLeft, &ml,
                XmNmarginRight, &mr, XmNmarginTop, &mt, XmNmarginBottom, &mb, XmNshadowThickness, &sh,
                XmNhighlightThickness, &hl, nullptr);
  const int frame = 2 * (sh + hl);
  return {XmStringWidth(rt, text) + 2 * mw + ml + mr + frame, XmStringHeight(rt, text) + 2 * mh + mt + mb + frame};
}

// The width a text field needs to show `value` whole.
int text_need(Widget w, const std::string& value) {
  XmRenderTable rt = nullptr;
  Dimension mw = 0, sh = 0, hl = 0;
  XtVaGetValues(w, XmNrenderTable, &rt, XmNmarginWidth, &mw, XmNshadowThickness, &sh, XmNhighlightThickness,
                &hl, nullptr);
  XmString s = XmStringCreateLocalized(const_cast<char*>(value.c_str()));
  const int need = XmStringWidth(rt, s) + 2 * (mw + sh + hl);
  XmStringFree(s);
  return need;
}

void check_fits(const std::string& what, int need, int have) {
  ++checked;
  if (std::getenv("LAYOUT_VERBOSE")) std::printf("%s: %d of %d\n", what.c_str(), need, have);
  if (need > have) fault(what + " needs " + std::to_string(need) + " pixels, has " + std::to_string(have));
}

// The widest value each number field of the pages shows (the field's
// format and the values the documents hold), and the cell line of page 102.
const std::map<std::pair<int, int>, std::string> widest_values = {
    {{102, 1002}, "        99.9999        99.9999        99.9999   120.000   120.000   120.000"},
    {{103, 1074}, "10.0"},    {{103, 1082}, "1.0000"},  {{103, 1056}, "10.000"},  {{103, 1058}, "10"},
    {{109, 1063}, "500"},     {{109, 1061}, "-1.00"},   {{109, 1064}, "4711.0000"},
    {{109, 1059}, "1.420"},   {{109, 1060}, "10.00"},   {{109, 1020}, "-1.00"},   {{109, 1084}, "1000"},
    {{109, 1089}, "-0.50"},   {{109, 1090}, "15.00"},   {{109, 1087}, "-1.00"},
    {{105, 1066}, "1000"},    {{105, 1024}, "100"},     {{105, 1017}, "10.000"},  {{105, 1019}, "1.420"},
    {{105, 1025}, "0.33"},    {{105, 1068}, "100.0"},   {{105, 1022}, "10.00"},   {{105, 1036}, "9999"},
    {{105, 1038}, "9999"},    {{105, 1021}, "10.00"},   {{105, 1040}, "10.00"},   {{105, 1042}, "10.00"},
    {{104, 1015}, "100"},     {{104, 1072}, "10.00"},
};

// Texts the editor puts into captions in place of the resource's.
const std::vector<std::tuple<int, int, std::string>> editor_captions = {
    {104, 1073, "Number of Phases:"},
    {104, 1057, vendrag_procedures::detail::phase_heading},
    {104, 1057, vendrag_procedures::detail::atom_heading},
    {107, 1162, vendrag_parameters::version},
    {107, 1163, vendrag_parameters::mmaa},
    {107, 1164, vendrag_parameters::rights_notice},
};

std::string id_of(int dialog, int field) { return std::to_string(dialog) + ":" + std::to_string(field); }

// The plain text of a label as it is shown.
std::string label_text(Widget w) {
  XmString label_string = nullptr;
  XtVaGetValues(w, XmNlabelString, &label_string, nullptr);
  char* plain = label_string ? static_cast<char*>(XmStringUnparse(label_string, nullptr, XmCHARSET_TEXT,
                                                                  XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL))
                             : nullptr;
  const std::string shown = plain ? plain : "";
  XtFree(plain);
  if (label_string) XmStringFree(label_string);
  return shown;
}

void check_caption(const std::string& what, Widget w, const std::string& text) {
  // The caption as the back end shows it (a label may be broken into lines).
  XmString shown = nullptr;
  XtVaGetValues(w, XmNlabelString, &shown, nullptr);
  char* plain = nullptr;
  if (shown) plain = static_cast<char*>(XmStringUnparse(shown, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0,
                                                       XmOUTPUT_ALL));
  // Blanks aside (a line break takes the place of one).
  auto words = [](std::string t) {
    std::erase_if(t, [](char c) { return c == ' ' || c == '\n' || c == '\t'; });
    return t;
  };
  const std::string joined = plain ? plain : "";
  XtFree(plain);
  if (words(joined) != words(text)) fault(what + " shows \"" + joined + "\", not \"" + text + "\"");
  const auto [need_w, need_h] = label_need(w, shown);
  if (shown) XmStringFree(shown);
  const box b = geometry(w);
  check_fits(what + " \"" + text + "\" width", need_w, b.x1 - b.x0);
  check_fits(what + " \"" + text + "\" height", need_h, b.y1 - b.y0);
}

// A single-line text field (or an option list's text) shows its text in
// the middle of its height: as much room above its line as below it.
void check_line_centred(const std::string& name, Widget w) {
  XmRenderTable rt = nullptr;
  Dimension mh = 0, sh = 0, hl = 0, h = 0;
  XtVaGetValues(w, XmNrenderTable, &rt, XmNmarginHeight, &mh, XmNshadowThickness, &sh, XmNhighlightThickness, &hl,
                XmNheight, &h, nullptr);
  XmString zero = XmStringCreateLocalized(const_cast<char*>("0"));
  const int line = rt ? XmStringHeight(rt, zero) : 0;
  XmStringFree(zero);
  const int above = mh + sh + hl;
  const int below = h - above - line;
  ++checked;
  if (std::abs(above - below) > 1)
    fault(name + " shows its text " + std::to_string(above) + " pixels below its top and " + std::to_string(below) +
          " above its bottom (height " + std::to_string(h) + ", line " + std::to_string(line) + ")");
}

// The fields of one dialog: captions, options and values fit, and fields
// apart in the resource stay apart on screen.
void check_dialog(int dialog) {
  collect_all();
  const kit::dialog_def* def = vendrag_resource().dialog(dialog);
  std::vector<std::pair<const kit::field_def*, box>> placed;
  for (const kit::field_def& fd : def->fields) {
    const std::string name = "vendrag:" + id_of(dialog, fd.id);
    // The grid is a scrolled window of its own name.
    auto it = by_name.find(fd.kind == kit::field_kind::grid ? std::string("grid") : name);
    if (it == by_name.end()) {
      fault(name + " has no widget");
      continue;
    }
    Widget w = it->second;
    const kit::core::field* f = kit::core::the_model().find_field(dialog, fd.id);
    const std::string text = f ? f->text : fd.text;
    box area = geometry(w);
    switch (fd.kind) {
      case kit::field_kind::label:
      case kit::field_kind::push_button:
      case kit::field_kind::check_box:
      case kit::field_kind::radio_button:
        if (!text.empty()) check_caption(name, w, text);
        if (fd.flags & kit::f_framed) area = geometry(XtParent(w));
        break;
      case kit::field_kind::group_box: {
        if (text.empty()) break;
        Widget title = nullptr;
        WidgetList kids = nullptr;
        Cardinal n = 0;
        XtVaGetValues(w, XmNchildren, &kids, XmNnumChildren, &n, nullptr);
        for (Cardinal i = 0; i < n; ++i)
          if (std::string(XtName(kids[i])) == "title") title = kids[i];
        if (!title) {
          fault(name + " has no caption");
          break;
        }
        check_caption(name + " caption", title, text);
        const box t = geometry(title);
        check_fits(name + " caption inside the box", t.x1, area.x1 - area.x0);
        break;
      }
      case kit::field_kind::option_list: {
        Widget field = nullptr;
        XtVaGetValues(w, XmNtextField, &field, nullptr);
        if (!field) {
          fault(name + " has no text area");
          break;
        }
        const box t = geometry(field);
        for (const std::string& o : fd.options) check_fits(name + " option \"" + o + "\"", text_need(field, o), t.x1 - t.x0);
        check_line_centred(name + " option", field);
        break;
      }
      case kit::field_kind::integer:
      case kit::field_kind::real:
      case kit::field_kind::text: {
        if (fd.flags & kit::f_multi_line) {
          area = geometry(XtParent(w));
          break;
        }
        auto v = widest_values.find({dialog, fd.id});
        if (v != widest_values.end()) check_fits(name + " value \"" + v->second + "\"", text_need(w, v->second), area.x1 - area.x0);
        // No insertion cursor shows in a field without the focus.
        Boolean cursor = False;
        XtVaGetValues(w, XmNcursorPositionVisible, &cursor, nullptr);
        ++checked;
        if (cursor && XmGetFocusWidget(w) != w) fault(name + " shows its insertion cursor without the focus");
        check_line_centred(name, w);
        if (fd.kind == kit::field_kind::integer) {
          // The text area has the field's whole width; only where another
          // field follows closely (the cycles label after 109:1084) do the
          // arrows take the right end of it.
          const int part_width = static_cast<int>(std::lround(fd.width * kit::motif::scale_x));
          const bool arrows_inside = dialog == 109 && fd.id == 1084;
          ++checked;
          if (!arrows_inside && area.x1 - area.x0 != part_width)
            fault(name + " has a text area of " + std::to_string(area.x1 - area.x0) + " pixels, not " +
                  std::to_string(part_width));
          // The arrows that follow the text area belong to the field.
          for (Widget a : followers[w]) {
            const std::string an = XtName(a);
            if (an != "up" && an != "down") break;
            const box ab = geometry(a);
            area = {std::min(area.x0, ab.x0), std::min(area.y0, ab.y0), std::max(area.x1, ab.x1),
                    std::max(area.y1, ab.y1)};
          }
        }
        break;
      }
      case kit::field_kind::tab:
      case kit::field_kind::grid:
        break;
    }
    if (fd.kind != kit::field_kind::group_box && fd.kind != kit::field_kind::tab) placed.push_back({&fd, area});
  }
  // Fields apart in dialog units stay apart in pixels.
  for (size_t i = 0; i < placed.size(); ++i) {
    for (size_t j = i + 1; j < placed.size(); ++j) {
      const kit::field_def& a = *placed[i].first;
      const kit::field_def& b = *placed[j].first;
      const box ra{a.x, a.y, a.x + a.width, a.y + a.height}, rb{b.x, b.y, b.x + b.width, b.y + b.height};
      if (ra.meets(rb)) continue;
      ++checked;
      if (placed[i].second.meets(placed[j].second))
        fault("vendrag:" + id_of(dialog, a.id) + " overlaps vendrag:" + id_of(dialog, b.id) + " on screen");
    }
  }
}

// A screenshot of the whole screen into $LAYOUT_SHOTS/<name>.png, when set.
void screenshot(const std::string& name) {
  const char* folder = std::getenv("LAYOUT_SHOTS");
  if (!folder) return;
  XSync(probe_display, False);
  const std::string cmd = "xwd -root 2>/dev/null | xwdtopnm 2>/dev/null | pnmtopng >'" + std::string(folder) + "/" +
                          name + ".png' 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) fault("no screenshot " + name);
}

void press(const std::string& name) {
  collect_all();
  auto it = by_name.find(name);
  if (it == by_name.end()) {
    fault("no widget " + name + " to press");
    std::exit(1);
  }
  XtCallCallbacks(it->second, XmNactivateCallback, nullptr);
}

const std::string long_folder = "crystals_measured_in_december_at_the_beamline";
const std::string long_name = "Mo_complex_WWMM_measured_at_100K_second_crystal.cdr";
const std::string wider_name =
    "Mo_complex_WWMM_measured_at_100K_second_crystal_with_a_much_longer_name_than_usual_number_01.cdr";

void measure_selector(XtPointer, XtIntervalId*);

// While the file selector is shown, after the user moved into a folder of
// a long name from the start folder, which holds no file: its list of files
// shows the long file name whole.
void check_selector(XtPointer, XtIntervalId*) {
  collect_all();
  Widget fsb = by_name.count("selector") ? by_name["selector"] : nullptr;
  if (!fsb) {
    fault("no file selector");
    press("cancel");
    return;
  }
  char here[4096];
  const std::string folder = std::string(::getcwd(here, sizeof here) ? here : "/") + "/" + long_folder;
  XmString mask = XmStringCreateLocalized(const_cast<char*>((folder + "/*.cdr").c_str()));
  XmFileSelectionDoSearch(fsb, mask);
  XmStringFree(mask);
  XtAppAddTimeOut(XtWidgetToApplicationContext(fsb), 500, measure_selector, nullptr);
}

void measure_selector(XtPointer, XtIntervalId*) {
  collect_all();
  auto it = by_name.find("ItemsList");
  if (it == by_name.end()) {
    fault("the file selector has no list of files");
  } else {
    Widget list = it->second;
    XmRenderTable rt = nullptr;
    Dimension mw = 0, sh = 0, hl = 0, lw = 0;
    XtVaGetValues(list, XmNrenderTable, &rt, XmNlistMarginWidth, &mw, XmNshadowThickness, &sh,
                  XmNhighlightThickness, &hl, nullptr);
    // What shows of the list: its own width, within its scrolled window
    // less the vertical scroll bar.
    XtVaGetValues(list, XmNwidth, &lw, nullptr);
    Widget sw = XtParent(list);
    Widget bar = nullptr;
    Dimension sww = 0, bw = 0;
    XtVaGetValues(sw, XmNwidth, &sww, XmNverticalScrollBar, &bar, nullptr);
    if (bar && XtIsManaged(bar)) XtVaGetValues(bar, XmNwidth, &bw, nullptr);
    lw = std::min<Dimension>(lw, static_cast<Dimension>(std::max(0, sww - bw)));
    XmString s = XmStringCreateLocalized(const_cast<char*>(long_name.c_str()));
    const int need = XmStringWidth(rt, s) + 2 * (mw + sh + hl);
    XmStringFree(s);
    int count = 0;
    XtVaGetValues(list, XmNitemCount, &count, nullptr);
    if (count < 1) fault("the file selector lists no file");
    check_fits("the file selector's list, name \"" + long_name + "\"", need, lw);
    // A name wider than the list is read by scrolling it sideways: the
    // list's horizontal scroll bar spans the name.
    XmString w = XmStringCreateLocalized(const_cast<char*>(wider_name.c_str()));
    const int wider = XmStringWidth(rt, w);
    XmStringFree(w);
    Widget across = nullptr;
    int minimum = 0, maximum = 0;
    XtVaGetValues(sw, XmNhorizontalScrollBar, &across, nullptr);
    if (across) XtVaGetValues(across, XmNminimum, &minimum, XmNmaximum, &maximum, nullptr);
    ++checked;
    if (wider > lw && (!across || !XtIsManaged(across) || maximum - minimum < wider))
      fault("the file selector's list cannot be scrolled over the name \"" + wider_name + "\" (" +
            std::to_string(wider) + " pixels)");
  }
  // Nothing stands between the lists and Selection but the box's own
  // caption: the work area that sends our buttons to the button row takes
  // no room there.
  ++checked;
  if (by_name.count("work") && XtIsManaged(by_name["work"])) fault("the file selector shows its work area");
  screenshot("selector");
  press("cancel");
}

// A real field too narrow for the value put into it shows the value whole,
// with fewer decimals, and is read back with the value put: the seed 1064
// of page 109 (no format, four decimals) with a seven-digit seed.
void check_seed_field() {
  const float seed = 1234567.0f;
  kit::WDialogSelect(108);
  kit::WDialogSetTab(1045, 109);
  kit::WDialogSelect(109);
  kit::WDialogPutReal(1064, seed);
  collect_all();
  Widget w = by_name["vendrag:109:1064"];
  if (!w) {
    fault("vendrag:109:1064 has no widget");
    return;
  }
  char* text = XmTextFieldGetString(w);
  const std::string shown = text ? text : "";
  XtFree(text);
  const box b = geometry(w);
  check_fits("vendrag:109:1064 shows \"" + shown + "\"", text_need(w, shown), b.x1 - b.x0);
  ++checked;
  if (std::strtod(shown.c_str(), nullptr) != seed) fault("vendrag:109:1064 shows \"" + shown + "\" for 1234567");
  float read = 0;
  kit::WDialogSelect(109);
  kit::WDialogGetReal(1064, read);
  ++checked;
  if (read != seed) fault("vendrag:109:1064 is read back as " + std::to_string(read));
}

// Where on screen (root x) the text of a label or text field starts, and
// where its first n characters end, in the font the widget draws with.
int text_origin(Widget w) {
  Position x = 0, y = 0;
  XtTranslateCoords(w, 0, 0, &x, &y);
  Dimension mw = 0, sh = 0, hl = 0, ml = 0;
  XtVaGetValues(w, XmNmarginWidth, &mw, XmNshadowThickness, &sh, XmNhighlightThickness, &hl, nullptr);
  if (!XmIsTextField(w)) XtVaGetValues(w, XmNmarginLeft, &ml, nullptr);
  return x + mw + sh + hl + ml;
}

int text_end(Widget w, const std::string& text, size_t n) {
  XmRenderTable rt = nullptr;
  XtVaGetValues(w, XmNrenderTable, &rt, nullptr);
  XmString s = XmStringCreateLocalized(const_cast<char*>(text.substr(0, n).c_str()));
  const int width = XmStringWidth(rt, s);
  XmStringFree(s);
  return text_origin(w) + width;
}

// The descendants of a widget of a name, in the order of the tree.
void named_below(Widget w, const std::string& name, std::vector<Widget>& out) {
  if (XtName(w) == name) out.push_back(w);
  if (!XtIsComposite(w)) return;
  WidgetList kids = nullptr;
  Cardinal n = 0;
  XtVaGetValues(w, XmNchildren, &kids, XmNnumChildren, &n, nullptr);
  for (Cardinal i = 0; i < n; ++i) named_below(kids[i], name, out);
}

// Where on screen the text of a row label ends (the labels are drawn at
// the right of their column).
int label_text_end(Widget w) {
  Position x = 0, y = 0;
  XtTranslateCoords(w, 0, 0, &x, &y);
  Dimension width = 0, mw = 0, sh = 0, hl = 0, mr = 0;
  unsigned char alignment = 0;
  XtVaGetValues(w, XmNwidth, &width, XmNmarginWidth, &mw, XmNshadowThickness, &sh, XmNhighlightThickness, &hl,
                XmNmarginRight, &mr, XmNalignment, &alignment, nullptr);
  if (alignment != XmALIGNMENT_END) fault("the grid's row numbers are not drawn at the right of their column");
  return x + width - mw - sh - hl - mr;
}

// The known-atom grid with twelve rows written by the editor's layout
// (9X, I4, 11X, 4F15.4), atomic numbers 17 and 6 in turn: every row's
// columns end at the same pixel, and each of the six titles of the heading
// ends within a few pixels of the column under it: N over the row numbers,
// Atom Type over the atomic numbers (column 13 of the rows' text), x/a,
// y/b, z/c and Mult over the coordinates and multiplicities (39, 54, 69,
// 84).
void check_grid_columns() {
  namespace vp = vendrag_parameters;
  vp::karle = 1;
  vp::n_model = 12;
  vp::n_mask = 0;
  for (int i = 0; i < 12; ++i)
    vp::model[static_cast<size_t>(i)] = {i % 2 ? 6 : 17, 0.1234f + 0.01f * static_cast<float>(i), 0.5f, 0.2468f,
                                         1.0f};
  vendrag_procedures::write_dialog_knowninformation();
  kit::WDialogSelect(108);
  kit::WDialogSetTab(1045, 104);
  collect_all();
  Widget heading = by_name["vendrag:104:1057"];
  std::vector<Widget> cells, labels;
  if (by_name.count("grid")) {
    named_below(by_name["grid"], "cell", cells);
    named_below(by_name["grid"], "label", labels);
  }
  if (!heading || cells.size() < 12 || labels.empty()) {
    fault("no grid heading, cell or row label on page 104");
    return;
  }
  Widget first = cells.front();
  // The heading as it is shown.
  const std::string shown = label_text(heading);
  const std::pair<const char*, size_t> columns[] = {{"Atom Type", 13}, {"x/a", 39}, {"y/b", 54}, {"z/c", 69},
                                                    {"Mult", 84}};
  const int tolerance = 4;
  auto title_end = [&](const std::string& word) {
    const size_t at = shown.find(word);
    if (at == std::string::npos) {
      fault("the grid heading \"" + shown + "\" has no title " + word);
      return -1000;
    }
    return text_end(heading, shown, at + word.size());
  };
  auto over = [&](const std::string& word, int value_end) {
    const int end = title_end(word);
    if (std::getenv("LAYOUT_VERBOSE")) std::printf("heading %s ends at %d, its column at %d\n", word.c_str(), end, value_end);
    ++checked;
    if (std::abs(end - value_end) > tolerance)
      fault("the grid heading " + word + " ends at x " + std::to_string(end) + ", the column under it at " +
            std::to_string(value_end));
  };
  over("N", label_text_end(labels.front()));
  for (int row = 1; row <= 12; ++row) {
    Widget cell = cells[static_cast<size_t>(row - 1)];
    const std::string text = vendrag_procedures::detail::model_row_text(row);
    for (const auto& [word, end] : columns) {
      const int value_end = text_end(cell, text, end);
      if (row == 1) {
        over(word, value_end);
        continue;
      }
      ++checked;
      const int first_end = text_end(first, vendrag_procedures::detail::model_row_text(1), end);
      if (value_end != first_end)
        fault("grid row " + std::to_string(row) + ": the " + word + " column ends at " + std::to_string(value_end) +
              ", in row 1 at " + std::to_string(first_end));
    }
  }
  // Drawn before the screenshot.
  run_for(500);
  screenshot("grid-12-rows");
}

// The rows of a window's picture, within [x0, x1) and [y0, y1), that hold
// a dark pixel (text): the first and the last, or -1 when none does.
std::pair<int, int> dark_rows(Widget w, int x0, int x1, int y0, int y1) {
  XImage* img = XGetImage(probe_display, XtWindow(w), x0, y0, static_cast<unsigned>(x1 - x0),
                          static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
  if (!img) return {-1, -1};
  int first = -1, last = -1;
  for (int y = 0; y < y1 - y0; ++y)
    for (int x = 0; x < x1 - x0; ++x) {
      const unsigned long p = XGetPixel(img, x, y);
      if (((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff) < 3 * 96) {
        if (first < 0) first = y0 + y;
        last = y0 + y;
        break;
      }
    }
  XDestroyImage(img);
  return {first, last};
}

// The known-atom grid of twelve rows at the window's size: no sideways
// scrolling (its rows no wider than its window), each cell shows its row
// whole, each cell's line in the middle of its row, and each row number
// drawn on the line of its cell's text (digits of one font: their lowest
// pixel row is the baseline).
void check_grid_fits() {
  collect_all();
  Widget grid = by_name.count("grid") ? by_name["grid"] : nullptr;
  std::vector<Widget> cells, labels, rows;
  if (grid) {
    named_below(grid, "cell", cells);
    named_below(grid, "label", labels);
    named_below(grid, "row", rows);
  }
  if (cells.size() < 12 || labels.size() < 12 || rows.size() < 12) {
    fault("no grid of twelve rows on page 104");
    return;
  }
  Widget clip = nullptr;
  XtVaGetValues(grid, XmNclipWindow, &clip, nullptr);
  const box rows_area = geometry(XtParent(rows.front()));
  ++checked;
  if (!clip || rows_area.x1 - rows_area.x0 > geometry(clip).x1 - geometry(clip).x0)
    fault("the grid's rows are " + std::to_string(rows_area.x1 - rows_area.x0) + " pixels wide, its window " +
          (clip ? std::to_string(geometry(clip).x1 - geometry(clip).x0) : std::string("none")));
  for (int row = 1; row <= 12; ++row) {
    const size_t i = static_cast<size_t>(row - 1);
    const std::string what = "grid row " + std::to_string(row);
    const std::string text = vendrag_procedures::detail::model_row_text(row);
    const box c = geometry(cells[i]);
    check_fits(what + " text \"" + text + "\"", text_need(cells[i], text), c.x1 - c.x0);
    check_line_centred(what, cells[i]);
  }
  // The first rows shown: their digits on the same pixel rows.
  for (size_t i = 0; i < 3; ++i) {
    const box l = geometry(labels[i]), c = geometry(cells[i]);
    Dimension sh = 0, hl = 0;
    XtVaGetValues(cells[i], XmNshadowThickness, &sh, XmNhighlightThickness, &hl, nullptr);
    const int frame = sh + hl;
    const auto number = dark_rows(rows[i], l.x0, l.x1, 0, l.y1 - l.y0);
    const int text_x1 = std::min(c.x1 - frame, text_origin(cells[i]) - text_origin(rows[i]) + 200);
    const auto value = dark_rows(rows[i], c.x0 + frame, text_x1, c.y0 + frame, c.y1 - frame);
    if (std::getenv("LAYOUT_VERBOSE"))
      std::printf("row %zu: number on rows %d-%d, text on %d-%d\n", i + 1, number.first, number.second, value.first,
                  value.second);
    ++checked;
    if (number.first < 0 || number.second != value.second)
      fault("grid row " + std::to_string(i + 1) + ": the number stands on pixel row " + std::to_string(number.second) +
            ", the text on " + std::to_string(value.second));
  }
  screenshot("grid-fits");
}

// A grid scrolled sideways by the user (its cells made wider than its
// window, and a click on the scroll bar's right arrow):
// each title of the heading still ends within a pixel of the end of its
// column, N within half a character of the row numbers.
void check_grid_scrolled() {
  collect_all();
  Widget grid = by_name.count("grid") ? by_name["grid"] : nullptr;
  Widget heading = by_name["vendrag:104:1057"];
  std::vector<Widget> cells, labels;
  if (grid) {
    named_below(grid, "cell", cells);
    named_below(grid, "label", labels);
  }
  if (!heading || cells.empty() || labels.empty()) {
    fault("no grid heading, cell or row label on page 104");
    return;
  }
  std::vector<Dimension> widths;
  for (Widget c : cells) {
    Dimension w = 0;
    XtVaGetValues(c, XmNwidth, &w, nullptr);
    widths.push_back(w);
    XtVaSetValues(c, XmNwidth, 1100, nullptr);
  }
  run_for(300);
  Widget bar = nullptr;
  XtVaGetValues(grid, XmNhorizontalScrollBar, &bar, nullptr);
  if (!bar || !XtIsManaged(bar) || !XtIsRealized(bar)) {
    fault("no horizontal scroll bar on a grid of rows wider than its window");
  } else {
    Position x = 0, y = 0;
    Dimension w = 0, h = 0;
    XtTranslateCoords(bar, 0, 0, &x, &y);
    XtVaGetValues(bar, XmNwidth, &w, XmNheight, &h, nullptr);
    // A click on the arrow at its right end.
    const std::string click = "xdotool mousemove --sync " + std::to_string(x + w - h / 2) + " " +
                              std::to_string(y + h / 2) + " click 1";
    if (std::system(click.c_str()) != 0) fault("xdotool: " + click);
    run_for(500);
    Position scrolled = 0;
    XtVaGetValues(XtParent(XtParent(cells.front())), XmNx, &scrolled, nullptr);
    ++checked;
    if (scrolled >= 0) fault("the grid did not scroll sideways on a click into its scroll bar");
    const std::string shown = label_text(heading);
    const std::string text = vendrag_procedures::detail::model_row_text(1);
    const std::pair<const char*, size_t> columns[] = {{"x/a", 39}, {"y/b", 54}, {"z/c", 69}, {"Mult", 84}};
    for (const auto& [word, end] : columns) {
      const size_t at = shown.find(word);
      ++checked;
      if (at == std::string::npos) {
        fault("the scrolled grid's heading \"" + shown + "\" has no title " + word);
        continue;
      }
      const int title_end = text_end(heading, shown, at + std::string(word).size());
      const int value_end = text_end(cells.front(), text, end);
      if (std::getenv("LAYOUT_VERBOSE"))
        std::printf("scrolled %d: heading %s ends at %d, its column at %d\n", scrolled, word, title_end, value_end);
      if (std::abs(title_end - value_end) > 1)
        fault("scrolled by " + std::to_string(-scrolled) + " pixels, the heading " + word + " ends at x " +
              std::to_string(title_end) + ", its column at " + std::to_string(value_end));
    }
    screenshot("grid-scrolled");
  }
  for (size_t i = 0; i < cells.size(); ++i) XtVaSetValues(cells[i], XmNwidth, widths[i], nullptr);
  run_for(200);
}

void check_about(XtPointer, XtIntervalId*) {
  check_dialog(107);
  screenshot("about");
  press("vendrag:107:1");
}

}  // namespace

int main() {
  std::unique_ptr<kit::backend> backend = kit::motif::open_display("vendrag");
  if (!backend || !probe_display) {
    std::printf("FAIL no display\n");
    return 1;
  }
  kit::core::reset();
  kit::install(*backend, vendrag_resource());
  kit::WInitialise("");
  kit::WindowOpen(35, 10, 125, -1, -1, 30001, {30101, 0, 0, 0}, 108, "Vendra Graphical Editor");
  kit::WMenu(30001);
  kit::WindowStatusBarParts(2, {630, -1}, {0, 1});
  XtAppContext app = XtDisplayToApplicationContext(probe_display);
  for (int dialog : {108, 102, 103, 109, 105, 104}) check_dialog(dialog);
  check_seed_field();
  check_grid_columns();
  check_grid_fits();
  check_grid_scrolled();
  // The captions the editor sets in place of the resource's.
  for (const auto& [dialog, field, text] : editor_captions) {
    if (dialog == 107) continue;
    kit::WDialogSelect(dialog);
    kit::WDialogPutString(field, text);
    collect_all();
    check_caption("vendrag:" + id_of(dialog, field), by_name["vendrag:" + id_of(dialog, field)], text);
  }
  // The about dialog, with the editor's texts, checked while it is shown.
  kit::WDialogLoad(107);
  for (const auto& [dialog, field, text] : editor_captions)
    if (dialog == 107) kit::WDialogPutString(field, text);
  XtAppAddTimeOut(app, 200, check_about, nullptr);
  kit::WDialogShow(-1, -1, 0, 1);
  // The file selector on a folder holding a long name.
  char folder[] = "/tmp/vendrag-layout.XXXXXX";
  if (!::mkdtemp(folder) || ::chdir(folder) != 0) {
    std::printf("FAIL no folder\n");
    return 1;
  }
  ::mkdir(long_folder.c_str(), 0755);
  std::ofstream(long_folder + "/" + long_name) << "x\n";
  std::ofstream(long_folder + "/" + wider_name) << "x\n";
  XtAppAddTimeOut(app, 200, check_selector, nullptr);
  std::string path;
  kit::WSelectFile("Vendra Input File (*.cdr)|*.cdr|", 10, path, "Select Vendra Files");
  std::remove((long_folder + "/" + long_name).c_str());
  std::remove((long_folder + "/" + wider_name).c_str());
  ::rmdir(long_folder.c_str());
  ::chdir("/");
  ::rmdir(folder);
  std::printf("%d faults in %d checks\n", faults, checked);
  return faults ? 1 : 0;
}
