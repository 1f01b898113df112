// A written .cdr file reads back as the document written: numbers that
// would run together are refused, and a group goes into the file in a form
// (operator lines and LATTICE value) from which the reader builds it again.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "KVX_Symmetry.h"
#include "cdr_test_util.h"
#include "fuzz/cdr_round_trip.h"

namespace {

namespace vp = vendrag_parameters;
namespace vi = vendrag_initialize;
namespace cs = kvx_crystallographic_symmetry;
using cdr_test::cdr_files;
using cdr_test::read_text;
using cdr_test::split_lines;

// A file with the group given by its LATTICE value and operator lines.
std::string roundtrip_file(const std::string& lattice, const std::string& operators) {
  return "Round trip\nCELL\n    5.4300    7.2100    9.8800     90.00    103.50     90.00\nLATTICE\n" + lattice +
         "\nSYMMETRY\n" + operators + "CONTENT\n  6     16\n  8      4\n&CONTROL KARLE=1/\n";
}

class cdr_round_trips : public cdr_files {
 protected:
  kvx_fuzz::cdr_document defaults;

  void SetUp() override {
    cdr_files::SetUp();
    defaults = kvx_fuzz::take_cdr_document();
  }

  // Writes the document as <name>.cdr, reads it back and compares; the
  // difference, or the message of a write or read that failed.
  std::string write_and_read(const std::string& name) {
    const kvx_fuzz::cdr_document before = kvx_fuzz::take_cdr_document();
    messages.clear();
    vp::exit_code = 0;
    vi::write_cdrfile(folder + name);
    if (!messages.empty()) return "write: " + messages[0];
    open(name, read_text(folder + name + ".cdr"));
    if (!messages.empty()) return "read: " + messages[0];
    return kvx_fuzz::cdr_document_difference(before, kvx_fuzz::take_cdr_document(), defaults);
  }
};

// Values that fill their field after another number, and groups the file's
// LATTICE value did not carry.
TEST_F(cdr_round_trips, FieldsThatWouldRunTogetherAndGroupsLatticeDidNotCarry) {
  struct row {
    std::string name;
    std::string file;             // read first
    std::function<void()> change;  // then changed
    std::string refused;          // the writer's message; empty: written and read back equal
    int multip;                   // of the group read back (when written)
    std::string line;             // a line the written file holds (when written)
  };
  const std::string p21c = roundtrip_file("-1", "X,Y,Z\n-X,Y+1/2,-Z+1/2\n");
  const row rows[] = {
      // Content: symbol and count together would read as one number.
      {"count7", p21c, [] { vp::content[0].count = 1234567; },
       "CONTENT=1234567 does not fit its field", 0, ""},
      {"count7b", p21c, [] { vp::content[1].count = 1234567; },
       "CONTENT=1234567 does not fit its field", 0, ""},
      {"count6", p21c, [] { vp::content[1].count = 123456; vp::ncell = 16 + 123456; }, "", 4, "  8 123456"},
      {"z3", p21c, [] { vp::content[1] = {"", 118, 4}; }, "", 4, "118      4"},
      // Known phases: h opens its line and may fill its field, k and l not.
      {"hkl", p21c, [] { vp::n_mask = 1; vp::mask[0] = {-1234, -1234, -1234, 5.0f, 10.0f}; },
       "FIXED=-1234 does not fit its field", 0, ""},
      {"h", p21c, [] { vp::n_mask = 1; vp::mask[0] = {-1234, -123, 999, 5.0f, 10.0f}; }, "", 4,
       "-1234 -123  999       5.000     10.00"},
      // Known atoms: a coordinate of 15 characters.
      {"x15", p21c, [] { vp::n_model = 1; vp::model[0] = {6, -1.0e8f, 0.5f, 0.5f, 1.0f}; },
       "MODEL=-1.00000000E+08 does not fit its field", 0, ""},
      {"x14", p21c, [] { vp::n_model = 1; vp::model[0] = {6, 1.0e8f, 0.5f, 0.5f, 1.0f}; }, "", 4,
       "    6 100000000.0000         0.5000         0.5000         1.0000"},
      // Cell: a opens the line, b follows a.
      {"b10", p21c, [] { vp::cell[1] = -1234.5f; }, "CELL=-1234.50000 does not fit its field", 0, ""},
      {"a10", p21c, [] { vp::cell[0] = -1234.5f; }, "", 4,
       "-1234.5000    7.2100    9.8800     90.00    103.50     90.00"},
      // Inversion as an operator line under LATTICE 1 or 0: P -1.
      {"p-1", roundtrip_file("1", "X,Y,Z\n-X,-Y,-Z\n"), [] {}, "", 2, "-1"},
      {"p-1z", roundtrip_file("0", "X,Y,Z\n-X,-Y,-Z\n"), [] {}, "", 2, "-1"},
      // A centring translation as an operator line: C 1.
      {"c1", roundtrip_file("1", "X,Y,Z\nX+1/2,Y+1/2,Z\n"), [] {}, "", 2, " 4"},
      // A centring no LATTICE value gives ((1/3,2/3,1/3), reverse setting)
      // stays an operator line.
      {"rrev", roundtrip_file("1", "X,Y,Z\nX+1/3,Y+2/3,Z+1/3\n"), [] {}, "", 3, " 1"},
      // F d -3 m, origin at -4 3 m: 24 reduced operators with the inversion
      // off the origin; all 48 and the F texts would pass the reader's 48.
      {"fd-3m",
       roundtrip_file("5", "X,Y,Z\n-Y+1/4,X+1/4,Z+1/4\nX,-Y,-Z\nZ,X,Y\n-X+1/4,-Y+1/4,-Z+1/4\n"), [] {},
       "", 192, " 5"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    open(r.name, r.file);
    ASSERT_TRUE(messages.empty()) << messages[0];
    r.change();
    const std::string target = folder + r.name + "_w.cdr";
    cdr_test::write_text(target, "old\n");
    if (!r.refused.empty()) {
      messages.clear();
      vi::write_cdrfile(folder + r.name + "_w");
      EXPECT_EQ(messages, std::vector<std::string>{"Problems writing the file " + r.name + "_w.cdr: " + r.refused});
      EXPECT_EQ(read_text(target), "old\n");
      continue;
    }
    EXPECT_EQ(write_and_read(r.name + "_w"), "");
    EXPECT_EQ(vp::spgr.multip, r.multip);
    const auto lines = split_lines(read_text(target));
    EXPECT_NE(std::find(lines.begin(), lines.end(), r.line), lines.end()) << read_text(target);
  }
}

// A group read from a file, written and read again, is the same operator
// set, whatever LATTICE value the first file carried; and the editor's
// files come back as they were written.
TEST_F(cdr_round_trips, FixturesComeBackTheSame) {
  std::vector<std::string> files;
  for (const std::string& dir : {std::string(KVX_TEST_DATA) + "/editor", std::string(KVX_TEST_DATA) + "/fuzz",
                                std::string(KVX_SOURCE_DIR) + "/fuzz/corpus/cdr_file"}) {
    for (const std::string& n : cdr_test::folder_entries(dir))
      if (dir.find("corpus") != std::string::npos || n.rfind("cdr_", 0) == 0 ||
          (n.size() > 4 && n.substr(n.size() - 4) == ".cdr"))
        files.push_back(dir + "/" + n);
  }
  int read = 0;
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    open("fixture", read_text(f));
    if (!messages.empty()) continue;  // a fixture of a refusal
    ++read;
    EXPECT_EQ(write_and_read("fixture_w"), "");
  }
  EXPECT_GE(read, 4);
}

// Documents made up of groups of every centring, inversion centres at and
// off the origin, and values across their fields: written, read, written
// and read again, the two documents read are the same, and the first holds
// the group written.
TEST_F(cdr_round_trips, GeneratedDocumentsComeBackTheSame) {
  const char* groups[] = {"P 1",       "P -1",       "P 1 21/c 1", "C 1 2/c 1", "P 2 2 -1n", "-F 4vw 2vw 3",
                          "F 4d 2 3 -1d", "-I 4bd 2", "-R 3 2\"",  "P 61 2 2",  "-P 6c 2c", "-F 4 2 3",
                          "P 4n 2 3 -1n", "R 3 -2\"c", "I 41/a m d",
                          // centrings no LATTICE value gives, from operators
                          "X,Y,Z;X+1/3,Y+2/3,Z+1/3;-X,-Y,-Z", "X,Y,Z;X+1/4,Y,Z;-X+1/2,Y,-Z",
                          "X,Y,Z;X+1/2,Y+1/2,Z+1/2;X,Y+1/2,Z+1/2;-X,-Y+1/2,-Z"};
  std::mt19937 rng(20261216);
  auto real = [&](double lo, double hi) { return static_cast<float>(std::uniform_real_distribution<double>(lo, hi)(rng)); };
  auto whole = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int n = 0;
  for (const char* symbol : groups) {
    for (int copy = 0; copy < 3; ++copy, ++n) {
      SCOPED_TRACE(std::string(symbol) + " " + std::to_string(copy));
      vi::default_vendra_parameters();
      vp::title = "Made up " + std::to_string(n);
      for (size_t i = 0; i < 6; ++i) vp::cell[i] = i < 3 ? real(2.0, 9999.0) : real(30.0, 150.0);
      if (std::string(symbol).find(';') == std::string::npos) {
        cs::set_spacegroup(symbol, vp::spgr);
      } else {
        std::string list = symbol;
        std::replace(list.begin(), list.end(), ';', '\n');
        std::vector<std::string> texts = split_lines(list);
        cs::set_spacegroup(" ", vp::spgr, &texts, static_cast<int32_t>(texts.size()), "GEN");
      }
      ASSERT_FALSE(cs::err_symm) << cs::err_symm_mess;
      const cs::spacegroup_record group = vp::spgr;
      vp::nlat = whole(-7, 7);  // whatever it says, the group decides
      vp::n_type = whole(1, 7);
      for (int i = 0; i < vp::n_type; ++i)
        vp::content[static_cast<size_t>(i)] = {"", whole(1, 118), whole(0, 999999)};
      for (const auto& k : vi::detail::keywords) {
        if (whole(0, 2) != 0) continue;
        if (k.ivalue) *k.ivalue = whole(-9, 9);
        else if (k.kind == vi::detail::value_kind::whole) *k.rvalue = static_cast<float>(whole(0, 99999));
        else *k.rvalue = real(-999.0, 9999.0);
      }
      vp::karle = 1;
      vp::n_model = whole(0, 3);
      for (int i = 0; i < vp::n_model; ++i)
        vp::model[static_cast<size_t>(i)] = {whole(1, 118), real(-9.0e7, 9.0e7), real(-1, 1), real(-1, 1), real(0, 1)};
      vp::n_mask = whole(0, 3);
      for (int i = 0; i < vp::n_mask; ++i)
        vp::mask[static_cast<size_t>(i)] = {whole(-1234, 9999), whole(-999, 9999), whole(-999, 9999),
                                            real(0.0, 99999.0), real(-999.0, 9999.0)};

      vi::write_cdrfile(folder + "made");
      ASSERT_TRUE(messages.empty()) << messages[0];
      open("made", read_text(folder + "made.cdr"));
      ASSERT_TRUE(messages.empty()) << messages[0];
      EXPECT_EQ(kvx_fuzz::cdr_detail::group_difference(group, vp::spgr), "");
      EXPECT_EQ(write_and_read("made_w"), "");
    }
  }
}

}  // namespace
