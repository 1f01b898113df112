// The whole resource, assembled once.
#include "editor/rc/Vendrag_Rc.h"
#include "editor/rc/tables.h"

// The static local is built on the first call; later calls return a reference to that same object.
const kit::resource& vendrag_resource() {
  static const kit::resource r{vendrag_rc::menus(), vendrag_rc::toolbars(), vendrag_rc::strings(),
                               vendrag_rc::images(), vendrag_rc::dialogs()};
  return r;
}
