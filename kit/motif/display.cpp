// The display: the program's font for every widget, and the back end on a
// display opened for the program.
#include <fcntl.h>

#include <X11/Shell.h>
#include <X11/Xft/Xft.h>
#include <Xm/AtomMgr.h>

#include "kit/motif/internal.h"

namespace kit::motif {

motif_backend::motif_backend(XtAppContext app, Display* display, Widget top)
    : app_(app), dpy_(display), top_(top) {
  wm_delete_ = XmInternAtom(dpy_, const_cast<char*>("WM_DELETE_WINDOW"), False);
}

// A font of a family at a size in pixels, drawn through Xft, as a render
// table (kept for the life of the program); null when no such font opens.
XmRenderTable xft_render_table(Display* dpy, const char* family, double pixels) {
  XftFont* font = XftFontOpen(dpy, DefaultScreen(dpy), XFT_FAMILY, XftTypeString, family, XFT_PIXEL_SIZE,
                              XftTypeDouble, pixels, nullptr);
  if (!font) return nullptr;
  Widget holder = XtVaAppCreateShell("font", "Vendrag", applicationShellWidgetClass, dpy, nullptr);
  Arg args[3];
  Cardinal n = 0;
  XtSetArg(args[n], XmNfontType, XmFONT_IS_XFT); ++n;
  XtSetArg(args[n], XmNxftFont, font); ++n;
  XtSetArg(args[n], XmNloadModel, XmLOAD_IMMEDIATE); ++n;
  XmRendition r = XmRenditionCreate(holder, const_cast<char*>(XmFONTLIST_DEFAULT_TAG), args, n);
  XmRenderTable table = XmRenderTableAddRenditions(nullptr, &r, 1, XmMERGE_REPLACE);
  XmRenditionFree(r);
  XtDestroyWidget(holder);
  return table;
}

namespace {

// How long the pointer rests on a tool-bar button before its tip shows.
constexpr int tip_delay_ms = 500;

// The render table of every widget: the program's font drawn through Xft
// (kept for the life of the program). It enters the display's resource
// database as a value of its own type, below the user's own render tables
// (which still win).
void install_font(Display* dpy) {
  XmRenderTable table = xft_render_table(dpy, font_family, font_pixels);
  if (!table) return;
  XrmDatabase ours = nullptr;
  XrmValue value;
  value.size = sizeof table;
  value.addr = reinterpret_cast<XPointer>(&table);
  const std::pair<const char*, const char*> names[] = {{"*renderTable", XmRRenderTable},
                                                       {"*labelRenderTable", XmRLabelRenderTable},
                                                       {"*buttonRenderTable", XmRButtonRenderTable},
                                                       {"*textRenderTable", XmRTextRenderTable}};
  for (const auto& [name, type] : names) XrmPutResource(&ours, name, type, &value);
  XrmDatabase db = XtDatabase(dpy);
  XrmCombineDatabase(ours, &db, False);
}

}  // namespace

std::unique_ptr<kit::backend> open_display(const char* program_name) {
  XtToolkitInitialize();
  XtAppContext app = XtCreateApplicationContext();
  // Xt sees no command line: every argument goes to the program unchanged.
  int argc = 1;
  char* argv[2] = {const_cast<char*>(program_name), nullptr};
  Display* dpy = XtOpenDisplay(app, nullptr, program_name, "Vendrag", nullptr, 0, &argc, argv);
  if (!dpy) {
    XtDestroyApplicationContext(app);
    return nullptr;
  }
  install_font(dpy);
  // Programs the editor starts must not inherit the X connection.
  ::fcntl(ConnectionNumber(dpy), F_SETFD, ::fcntl(ConnectionNumber(dpy), F_GETFD) | FD_CLOEXEC);
  // Tool-bar tips show half a second after the pointer rests on a button
  // (Motif waits five seconds, when most users have moved on).
  Widget top = XtVaAppCreateShell(program_name, "Vendrag", applicationShellWidgetClass, dpy, XmNdeleteResponse,
                                  XmDO_NOTHING, XmNtoolTipEnable, True, XmNtoolTipPostDelay, tip_delay_ms,
                                  nullptr);
  return std::make_unique<motif_backend>(app, dpy, top);
}

}  // namespace kit::motif
