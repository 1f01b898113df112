// How the window's parts look, checked from inside the process that shows
// them (the back end's own widgets under an X server): message boxes show
// the symbol of their kind, the file selector gives its list of files at
// least half the width of the lists, a greyed tool-bar button looks
// greyed like every other (grey, not a faint outline), and the tool-bar tip
// has a border and a background lighter than the window's, shows within
// a second of the pointer resting on a button and is taken down when a box
// or the file selector opens.
// Run under an X server (tests/editor/xvfb_layout.sh runs it); prints one
// line per fault, keeps screenshots in $LAYOUT_SHOTS, exits 1 on a fault.
#include <X11/Intrinsic.h>
#include <X11/IntrinsicP.h>
#include <X11/CoreP.h>
#include <X11/StringDefs.h>
#include <X11/Xutil.h>
#include <Xm/MessageB.h>
#include <Xm/VendorS.h>
#include <Xm/Xm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "editor/rc/Vendrag_Rc.h"
#include "kit/Kit.h"
#include "kit/core/Model.h"
#include "kit/motif/Motif.h"
#include "xvfb_probe_display.h"

namespace {

int faults = 0;
int checked = 0;

void check(bool ok, const std::string& what) {
  ++checked;
  if (!ok) {
    std::printf("FAIL %s\n", what.c_str());
    ++faults;
  }
}

std::map<std::string, Widget> by_name;

void collect(Widget w) {
  by_name[XtName(w)] = w;
  if (XtIsComposite(w)) {
    WidgetList kids = nullptr;
    Cardinal n = 0;
    XtVaGetValues(w, XmNchildren, &kids, XmNnumChildren, &n, nullptr);
    for (Cardinal i = 0; i < n; ++i) collect(kids[i]);
  }
  if (XtIsWidget(w))
    for (Cardinal i = 0; i < w->core.num_popups; ++i) collect(w->core.popup_list[i]);
}

void collect_all() {
  by_name.clear();
  Window root = DefaultRootWindow(probe_display), parent = 0, *kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(probe_display, root, &root, &parent, &kids, &n)) return;
  for (unsigned i = 0; i < n; ++i)
    if (Widget w = XtWindowToWidget(probe_display, kids[i])) collect(w);
  XFree(kids);
}

Widget find(const std::string& name) {
  collect_all();
  auto it = by_name.find(name);
  return it == by_name.end() ? nullptr : it->second;
}

void screenshot(const std::string& name) {
  const char* folder = std::getenv("LAYOUT_SHOTS");
  if (!folder) return;
  XSync(probe_display, False);
  const std::string cmd = "xwd -root 2>/dev/null | xwdtopnm 2>/dev/null | pnmtopng >'" + std::string(folder) + "/" +
                          name + ".png' 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) check(false, "screenshot " + name);
}

struct rgb {
  int r, g, b;
  int luminance() const { return (299 * r + 587 * g + 114 * b) / 1000; }
};

rgb colour_of(Pixel p) {
  XColor c{};
  c.pixel = p;
  XQueryColor(probe_display, DefaultColormap(probe_display, DefaultScreen(probe_display)), &c);
  return {c.red >> 8, c.green >> 8, c.blue >> 8};
}

Pixel background(Widget w) {
  Pixel p = 0;
  XtVaGetValues(w, XmNbackground, &p, nullptr);
  return p;
}

// What a tool-bar button shows: the pixels that differ from its background
// and, of those, the ones in colour (not a grey).
struct look {
  int marked = 0;
  int coloured = 0;
  long contrast = 0;  // sum over the marked pixels of |luminance - background's|
  long mean_contrast() const { return marked ? contrast / marked : 0; }
};

look look_of(Widget w) {
  look l;
  Dimension width = 0, height = 0;
  XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
  XImage* img = XGetImage(probe_display, XtWindow(w), 0, 0, width, height, AllPlanes, ZPixmap);
  if (!img) return l;
  const rgb bg = colour_of(background(w));
  // The inside, without the button's own shadows.
  for (int y = 4; y < height - 4; ++y) {
    for (int x = 4; x < width - 4; ++x) {
      const rgb c = colour_of(XGetPixel(img, x, y));
      const int diff = std::abs(c.r - bg.r) + std::abs(c.g - bg.g) + std::abs(c.b - bg.b);
      if (diff > 36) {
        ++l.marked;
        l.contrast += std::abs(c.luminance() - bg.luminance());
      }
      if (std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 40) ++l.coloured;
    }
  }
  XDestroyImage(img);
  return l;
}

const int file_items[] = {40007, 40008, 40009, 40010, 40002};
const int tool_items[] = {40007, 40008, 40010, 40002};

void check_toolbar() {
  std::map<int, look> on;
  for (int item : tool_items) on[item] = look_of(find(kit::core::tool_name(item)));
  for (int item : file_items) kit::WMenuSetState(item, 1, 0);
  run_for(300);
  screenshot("toolbar-greyed");
  for (int item : tool_items) {
    const std::string name = kit::core::tool_name(item);
    const look off = look_of(find(name));
    check(off.coloured == 0, name + " greyed still shows " + std::to_string(off.coloured) + " pixels in colour");
    // Greyed, every button shows its shape with the same modest contrast,
    // less than a black drawing on the window's grey.
    check(off.mean_contrast() >= 25 && off.mean_contrast() <= 100,
          name + " greyed draws its shape with a contrast of " + std::to_string(off.mean_contrast()) +
              " (not within 25 to 100)");
    check(off.marked * 2 >= on[item].marked,
          name + " greyed is a faint outline: " + std::to_string(off.marked) + " pixels drawn of " +
              std::to_string(on[item].marked));
  }
  for (int item : file_items) kit::WMenuSetState(item, 1, 1);
  run_for(200);
}

// The pointer is brought to rest on the Open button of the tool bar (from
// outside it): true once its tip shows, waited for up to eight seconds
// (Motif's own delay is five), with the time it took.
bool show_tip(Widget shell, long& waited) {
  Widget b = find(kit::core::tool_name(40006));
  Position x = 0, y = 0;
  XtTranslateCoords(b, 10, 10, &x, &y);
  XWarpPointer(probe_display, None, DefaultRootWindow(probe_display), 0, 0, 0, 0, 1, 1);
  run_for(200);
  XWarpPointer(probe_display, None, DefaultRootWindow(probe_display), 0, 0, 0, 0, x, y);
  const auto rest = std::chrono::steady_clock::now();
  XWindowAttributes a{};
  do {
    run_for(20);
    XGetWindowAttributes(probe_display, XtWindow(shell), &a);
    waited = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - rest).count());
  } while (a.map_state != IsViewable && waited < 8000);
  return a.map_state == IsViewable;
}

// While a box or the selector is open (a second after it opened, twice the
// tip's delay) no tip shows; then it is closed.
constexpr unsigned long no_tip_after_ms = 1000;
Widget tip_shell = nullptr;
void check_no_tip(XtPointer selector, XtIntervalId*) {
  const std::string what = selector ? "file selector" : "message box";
  XWindowAttributes a{};
  XGetWindowAttributes(probe_display, XtWindow(tip_shell), &a);
  check(a.map_state != IsViewable, "the tool-bar tip shows over the " + what);
  screenshot(selector ? "no-tip-over-selector" : "no-tip-over-box");
  if (Widget button = find(selector ? "cancel" : "yes")) XtCallCallbacks(button, XmNactivateCallback, nullptr);
}

// The tip of the tool bar: a border, and a background lighter than the
// window's; shown when the pointer rests on a button.
void check_tip(Widget top) {
  Widget label = XmToolTipGetLabel(top);
  check(label != nullptr, "no tool-bar tip");
  if (!label) return;
  Widget shell = XtParent(label);
  Dimension border = 0;
  XtVaGetValues(shell, XmNborderWidth, &border, nullptr);
  check(border >= 1, "the tool-bar tip has no border");
  const rgb tip = colour_of(background(label));
  const rgb window = colour_of(background(find("main")));
  check(tip.luminance() > window.luminance() + 20,
        "the tool-bar tip's background (" + std::to_string(tip.luminance()) + ") is not lighter than the window's (" +
            std::to_string(window.luminance()) + ")");
  long waited = 0;
  check(show_tip(shell, waited), "the tool-bar tip does not show under the pointer");
  check(waited <= 1000, "the tool-bar tip shows " + std::to_string(waited) + " ms after the pointer came to rest");
  run_for(300);
  screenshot("tooltip");
  // A box, and the file selector, opened from the button: the tip goes,
  // and does not come back while they are open.
  tip_shell = shell;
  XtAppContext app = XtDisplayToApplicationContext(probe_display);
  XtAppAddTimeOut(app, no_tip_after_ms, check_no_tip, nullptr);
  kit::WMessageBox(0, 4, 1, "A box opened while the tip shows", "Message");
  if (show_tip(shell, waited)) {
    static int selector = 1;
    XtAppAddTimeOut(app, no_tip_after_ms, check_no_tip, &selector);
    std::string path;
    kit::WSelectFile("Vendra Input File (*.cdr)|*.cdr|", 10, path, "Select Vendra Files");
  }
  XWarpPointer(probe_display, None, DefaultRootWindow(probe_display), 0, 0, 0, 0, 1, 1);
  run_for(300);
}

// A message box of each icon: its symbol shows.
int box_icon = 0;
void check_box(XtPointer, XtIntervalId*) {
  const unsigned char want[] = {0, XmDIALOG_ERROR, XmDIALOG_QUESTION, XmDIALOG_WARNING, XmDIALOG_INFORMATION};
  const std::string what = "message box of icon " + std::to_string(box_icon);
  Widget box = find("box");
  check(box != nullptr, "no " + what);
  if (!box) return;
  unsigned char type = 0;
  XtVaGetValues(box, XmNdialogType, &type, nullptr);
  check(type == want[box_icon], what + " is of dialog type " + std::to_string(type));
  Widget symbol = XmMessageBoxGetChild(box, XmDIALOG_SYMBOL_LABEL);
  Pixmap pm = XmUNSPECIFIED_PIXMAP;
  Dimension w = 0, h = 0;
  if (symbol) XtVaGetValues(symbol, XmNlabelPixmap, &pm, XmNwidth, &w, XmNheight, &h, nullptr);
  const bool shown = symbol && XtIsManaged(symbol) && pm != XmUNSPECIFIED_PIXMAP && pm != None && w > 8 && h > 8;
  check(shown, what + " shows no symbol");
  screenshot("box-" + std::to_string(box_icon));
  Widget button = find(box_icon <= 2 ? "yes" : "ok");
  if (!button) button = find("yes");
  if (button) XtCallCallbacks(button, XmNactivateCallback, nullptr);
}

// The file selector on a folder of short names and a folder.
void check_selector(XtPointer, XtIntervalId*) {
  Widget files = find("ItemsList"), dirs = find("DirList");
  check(files && dirs, "the file selector has no lists");
  if (files && dirs) {
    Dimension fw = 0, dw = 0;
    XtVaGetValues(XtParent(files), XmNwidth, &fw, nullptr);
    XtVaGetValues(XtParent(dirs), XmNwidth, &dw, nullptr);
    check(fw >= dw, "the list of files is " + std::to_string(fw) + " pixels wide, the folders' " + std::to_string(dw));
  }
  screenshot("selector-short-names");
  if (Widget cancel = find("cancel")) XtCallCallbacks(cancel, XmNactivateCallback, nullptr);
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
  run_for(500);
  XtAppContext app = XtDisplayToApplicationContext(probe_display);
  check_toolbar();
  collect_all();
  Widget top = nullptr;
  for (Widget w = find("main"); w; w = XtParent(w)) top = w;
  check_tip(top);
  for (box_icon = 1; box_icon <= 4; ++box_icon) {
    XtAppAddTimeOut(app, 300, check_box, nullptr);
    kit::WMessageBox(box_icon <= 2 ? 3 : 0, box_icon, 1, "A message of the kind " + std::to_string(box_icon),
                     "Message");
  }
  char folder[] = "/tmp/vendrag-look.XXXXXX";
  if (!::mkdtemp(folder) || ::chdir(folder) != 0) {
    std::printf("FAIL no folder\n");
    return 1;
  }
  ::mkdir("structures", 0755);
  for (const char* f : {"a.cdr", "b.cdr"}) std::ofstream(f) << "x\n";
  XtAppAddTimeOut(app, 300, check_selector, nullptr);
  std::string path;
  kit::WSelectFile("Vendra Input File (*.cdr)|*.cdr|", 10, path, "Select Vendra Files");
  std::remove("a.cdr");
  std::remove("b.cdr");
  ::rmdir("structures");
  ::chdir("/");
  ::rmdir(folder);
  std::printf("%d faults in %d checks\n", faults, checked);
  return faults ? 1 : 0;
}
