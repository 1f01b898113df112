// A kit on the headless back end with the editor's resource and its main
// window open, as the editor opens it.
#pragma once
#include <gtest/gtest.h>

#include "editor/rc/Vendrag_Rc.h"
#include "kit/Kit.h"
#include "kit/core/Model.h"
#include "kit/headless/Headless.h"

class KitFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::core::reset();
    kit::install(backend, vendrag_resource());
    kit::WInitialise("");
    kit::WindowOpen(35, 10, 125, -1, -1, 30001, {30101, 0, 0, 0}, 108, "Vendra Graphical Editor");
    kit::WMenu(30001);
  }
  void TearDown() override { kit::uninstall(); }

  // The messages queued so far, taken out of the queue.
  std::vector<std::tuple<int, int, int, int>> take_messages() {
    std::vector<std::tuple<int, int, int, int>> out;
    auto& q = kit::core::the_model().queue;
    for (auto& [k, m] : q) out.emplace_back(k, m.win, m.value1, m.value2);
    q.clear();
    return out;
  }
  const kit::core::field& field(int dialog, int id) {
    const kit::core::field* f = kit::core::the_model().find_field(dialog, id);
    EXPECT_NE(f, nullptr) << dialog << ":" << id;
    static kit::core::field none;
    return f ? *f : none;
  }

  kit::headless::backend backend;
};
