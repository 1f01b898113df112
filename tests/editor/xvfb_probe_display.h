// The window probes run inside the editor's process. The back end opens its
// own display: a probe is linked with -Wl,--wrap=XtOpenDisplay and with
// xvfb_probe_display.cpp, which keeps that connection here so that the
// probe can find the widgets of that display. What the probes share is
// here too.
#pragma once
#include <X11/Intrinsic.h>

extern Display* probe_display;

// Let the application run for a while: events are handled (and what the
// back end does on them) for `ms` milliseconds.
void run_for(int ms);
