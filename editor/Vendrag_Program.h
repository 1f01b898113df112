// The editor program: start-up, the event loop and shut-down, on whatever
// kit back end the caller installed.
#pragma once

// Runs the editor with its command line (an optional .cdr file); returns
// the exit status.
int vendrag_main(int argc, char** argv);
