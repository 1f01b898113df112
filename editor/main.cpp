// vendrag [file.cdr]: the editor in a window on the X display.
#include <cstdio>

#include "Vendrag_Program.h"
#include "editor/rc/Vendrag_Rc.h"
#include "kit/motif/Motif.h"

int main(int argc, char** argv) {
  std::unique_ptr<kit::backend> display = kit::motif::open_display("vendrag");
  if (!display) {
    std::fprintf(stderr, "vendrag: cannot open the X display (is DISPLAY set?)\n");
    return 1;
  }
  kit::install(*display, vendrag_resource());
  return vendrag_main(argc, argv);
}
