// Open, show, read back and save: the group written is the file's group,
// whatever its origin and whether the tables name it.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "KVX_Symmetry.h"
#include "Vendrag_Proc.h"
#include "cdr_test_util.h"
#include "editor/rc/Vendrag_Rc.h"
#include "kit/Kit.h"
#include "kit/core/Model.h"
#include "kit/headless/Headless.h"

namespace {

namespace vp = vendrag_parameters;
namespace vi = vendrag_initialize;
namespace cs = kvx_crystallographic_symmetry;

// An operator as (rotation, translation mod 1 in 24ths).
std::set<std::string> op_set(const cs::spacegroup_record& g) {
  std::set<std::string> s;
  for (int i = 0; i < g.multip; ++i) {
    const cs::symop_record& op = g.symop[static_cast<size_t>(i)];
    std::string k;
    for (const auto& row : op.rot)
      for (int32_t v : row) k += std::to_string(v) + ",";
    for (float t : op.tr) k += std::to_string(((std::lround(t * 24.0f) % 24) + 24) % 24) + ",";
    s.insert(k);
  }
  return s;
}

class OpenAndSave : public cdr_test::cdr_files {
 protected:
  void SetUp() override {
    cdr_files::SetUp();
    kit::core::reset();
    kit::install(backend, vendrag_resource());
    kit::WInitialise("");
    kit::WindowOpen(35, 10, 125, -1, -1, 30001, {30101, 0, 0, 0}, 108, "Vendra Graphical Editor");
  }
  void TearDown() override {
    kit::uninstall();
    cdr_files::TearDown();
  }
  kit::headless::backend backend;
};

TEST_F(OpenAndSave, TheGroupSurvivesWhateverItsSetting) {
  struct Case {
    const char* what;
    std::vector<std::string> operators;  // the file's SYMMETRY lines
    int nlat;
  };
  const std::vector<Case> cases = {
      // P n n n, origin at 222 (centre at 1/4,1/4,1/4): the full set.
      {"origin choice 1",
       {"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z", "-x+1/2,-y+1/2,-z+1/2", "x+1/2,y+1/2,-z+1/2",
        "x+1/2,-y+1/2,z+1/2", "-x+1/2,y+1/2,z+1/2"},
       1},
      {"rhombohedral on hexagonal axes", {"x,y,z", "-y,x-y,z", "-x+y,-x,z", "y,x,-z+1/2",
                                          "x-y,-y,-z+1/2", "-x,-x+y,-z+1/2"}, -7},
      {"a group the tables do not hold", {"x,y,z", "-x+1/4,-y,z"}, 1},
  };
  for (const Case& c : cases) {
    std::string text = "Title\nCELL\n  10.0000   10.0000   12.0000    90.00     90.00     90.00\n";
    text += "LATTICE\n" + std::string(c.nlat < 0 ? "-" : " ") + std::to_string(std::abs(c.nlat)) + "\n";
    text += "SYMMETRY\n";
    for (const std::string& op : c.operators) text += op + "\n";
    text += "CONTENT\n  6     12\n&CONTROL\n";
    open("g", text);
    ASSERT_TRUE(messages.empty()) << c.what << ": " << (messages.empty() ? "" : messages[0]);
    const std::set<std::string> file_group = op_set(vp::spgr);
    vendrag_procedures::show_cdr_information();
    vendrag_procedures::save_cdr_information();
    ASSERT_EQ(vp::exit_code, 0) << c.what << ": " << (messages.empty() ? "" : messages[0]);
    vi::write_cdrfile(folder + "h");
    ASSERT_EQ(vp::exit_code, 0) << c.what;
    vi::default_vendra_parameters();
    vp::filenam = "h";
    vi::read_cdrfile();
    ASSERT_EQ(vp::exit_code, 0) << c.what;
    EXPECT_EQ(op_set(vp::spgr), file_group) << c.what;
  }
}

}  // namespace
