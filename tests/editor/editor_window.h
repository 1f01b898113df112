// The editor's main window in the headless kit, over a folder of files of
// this process (see cdr_test_util.h).
#pragma once
#include "cdr_test_util.h"
#include "editor/rc/Vendrag_Rc.h"
#include "editor/rc/main_dialog_ids.h"
#include "editor/rc/menu_ids.h"
#include "kit/Kit.h"
#include "kit/core/Model.h"
#include "kit/headless/Headless.h"

namespace cdr_test {

class editor_window : public cdr_files {
 protected:
  void SetUp() override {
    cdr_files::SetUp();
    kit::core::reset();
    kit::install(backend, vendrag_resource());
    kit::WInitialise("");
    kit::WindowOpen(35, 10, 125, -1, -1, vendrag_ids::main_menu, {vendrag_ids::tool_bar, 0, 0, 0},
                    vendrag_ids::main_dialog::dialog, "Vendra Graphical Editor");
  }
  void TearDown() override {
    kit::uninstall();
    cdr_files::TearDown();
  }
  kit::headless::backend backend;
};

}  // namespace cdr_test
