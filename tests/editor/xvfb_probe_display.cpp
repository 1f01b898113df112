/*
 * Records the display connection as the toolkit opens it, then pumps that connection's events for
 * a set time; run_for needs a successful open first.
 */
#include "xvfb_probe_display.h"

Display* probe_display = nullptr;

// C linkage keeps both names unmangled, as the linker's --wrap matches plain symbols.
extern "C" Display* __real_XtOpenDisplay(XtAppContext, _Xconst _XtString, _Xconst _XtString, _Xconst _XtString,
                                         XrmOptionDescRec*, Cardinal, int*, _XtString*);
extern "C" Display* __wrap_XtOpenDisplay(XtAppContext app, _Xconst _XtString display, _Xconst _XtString name,
                                         _Xconst _XtString cls, XrmOptionDescRec* options, Cardinal n,
                                         int* argc, _XtString* argv) {
  probe_display = __real_XtOpenDisplay(app, display, name, cls, options, n, argc, argv);
  return probe_display;
}

void run_for(int ms) {
  XtAppContext app = XtDisplayToApplicationContext(probe_display);
  bool done = false;
  // The timer also wakes XtAppProcessEvent, which blocks when idle; it writes to a local, so the
  // loop must not end before it fires.
  XtAppAddTimeOut(app, static_cast<unsigned long>(ms), [](XtPointer p, XtIntervalId*) { *static_cast<bool*>(p) = true; },
                  &done);
  while (!done) XtAppProcessEvent(app, XtIMAll);
}
