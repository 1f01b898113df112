// Writing .cdr files: records, control record against the twins, round
// trips, refusals and the safe replacement of the file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "KVX_Base/texts.h"
#include "KVX_Symmetry.h"
#include "cdr_test_util.h"

namespace {

namespace vp = vendrag_parameters;
namespace vi = vendrag_initialize;
namespace cs = kvx_crystallographic_symmetry;
using cdr_test::cdr_files;
using cdr_test::read_text;
using cdr_test::split_lines;

// An operator as comparable text: rotation and translation in 24ths, in [0, 24).
std::string op_key(const cs::symop_record& op) {
  std::string k;
  for (const auto& row : op.rot)
    for (int32_t v : row) k += std::to_string(v) + ",";
  for (float t : op.tr) {
    // Adding 24 before the second remainder folds negative translations into range: -1/4 gives -6,
    // then 18, the same as 3/4. Rounding absorbs the float error of thirds (1/3 gives 8), and a
    // full cell of 24 becomes 0.
    const long m = ((std::lround(t * 24.0f) % 24) + 24) % 24;
    k += std::to_string(m) + ",";
  }
  return k;
}

// Takes the first multip entries, the expanded operators, and not just the num_ops reduced ones.
// As a set it compares two groups whatever order their operators stand in.
std::set<std::string> op_set(const cs::spacegroup_record& g) {
  std::set<std::string> s;
  for (int i = 0; i < g.multip; ++i) s.insert(op_key(g.symop[static_cast<size_t>(i)]));
  return s;
}

// Goes through read_xsym, so different spellings of one operator, such as 1/2+Y and Y+1/2, give
// the same key. A text that cannot be read fails the test but still returns a key, so the caller
// runs on.
std::string op_text_key(const std::string& text) {
  cs::symop_record op;
  cs::read_xsym(text, 1, op.rot, &op.tr);
  EXPECT_FALSE(cs::err_symm) << text;
  return op_key(op);
}

// A small document with operators in lsymm.
void small_document() {
  // Sets only what is named here. Fields such as karle, ncell, n_model and spgr keep their values,
  // so tests that loop over cases load the defaults first.
  vp::title = "Small";
  vp::cell = {10.0f, 11.5f, 12.25f, 90.0f, 95.5f, 90.0f};
  vp::nlat = 1;
  vp::lsymm = "X,Y,Z\r\n-X,Y+1/2,-Z";
  vp::n_type = 1;
  vp::content[0] = {"C ", 6, 8};
}

std::string control_line_of(const std::string& path) {
  for (const std::string& l : split_lines(read_text(path)))
    if (l.rfind("&CONTROL", 0) == 0) return l;
  return "(none)";
}

TEST_F(cdr_files, RecordsAreLaidOutByTheirFields) {
  small_document();
  // The trailing blanks must not reach the file: the first line expected below is "Layout".
  vp::title = "Layout   ";
  vp::nlat = -4;
  vp::n_type = 2;
  vp::content[1] = {"O ", 8, 123456};
  vp::karle = 1;
  vp::n_model = 1;
  vp::model[0] = {6, 0.1f, 0.2f, 0.3f, 1.0f};
  vp::n_mask = 1;
  vp::mask[0] = {1, -2, 3, 12.5f, 45.0f};
  vi::write_cdrfile(folder + "layout");
  ASSERT_TRUE(messages.empty()) << messages[0];
  // Comparing the whole text pins every field width. Cell lengths take 10 columns with 4 decimals
  // and angles 10 with 2; content rows take 3 + 7; model rows take 5, then 15 each with 4
  // decimals; the fixed rows take 5 for each index, 12 with 3 decimals, and 10 with 2.
  EXPECT_EQ(read_text(folder + "layout.cdr"),
            "Layout\n"
            "CELL\n"
            "   10.0000   11.5000   12.2500     90.00     95.50     90.00\n"
            "LATTICE\n"
            "-4\n"
            "SYMMETRY\n"
            "X,Y,Z\n"
            "-X,Y+1/2,-Z\n"
            "CONTENT\n"
            "  6      8\n"
            "  8 123456\n"
            "&CONTROL KARLE=1/\n"
            "MODEL\n"
            "   1\n"
            "    6         0.1000         0.2000         0.3000         1.0000\n"
            "FIXED\n"
            "   1\n"
            "    1   -2    3      12.500     45.00\n");
  EXPECT_EQ(vp::exit_code, 0);
  // Without karle the known information is not written; a blank title
  // gives an empty first line.
  vp::karle = 0;
  vp::title.clear();
  vi::write_cdrfile(folder + "layout");
  const auto lines = split_lines(read_text(folder + "layout.cdr"));
  // Title, two lines each for CELL and LATTICE, three for SYMMETRY, three for CONTENT and the
  // control record make 12. n_model and n_mask are still 1 here, so karle alone decides whether
  // MODEL and FIXED are written.
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[11], "&CONTROL");
}

// The control record against the twins in force.
TEST_F(cdr_files, ControlRecordWritesWhatDiffersFromItsTwin) {
  // set changes the document after the defaults are loaded; expected is the complete control line,
  // not just a part of it.
  struct row {
    std::function<void()> set;
    std::string expected;
  };
  // Small differences count as equal: elim 1.3505 against 1.35 is left out, while 1.352 is
  // written, though it prints as 1.35. For ilast the value to match is ncell times exfac: 20 * 1.2
  // = 24 is left out and 25 is written. An ilast of 0 stays out even with ilastc at 7. With ncell
  // at 2000000000 the product, 2.4e9, is beyond int32_t, and ilast must still be written.
  const row rows[] = {
      {[] { vp::elim = 1.3505f; }, "&CONTROL"},
      {[] { vp::elim = 1.352f; }, "&CONTROL ELIM=1.35/"},
      {[] { vp::eratio = 1.05f; }, "&CONTROL ERATIO=1.05/"},
      {[] { vp::eratio = -1.0f; }, "&CONTROL"},
      {[] { vp::ipow = 1; vp::nset = 50; }, "&CONTROL IPOW=1, NSET=50/"},
      {[] { vp::ncell = 20; vp::ilast = 24; }, "&CONTROL"},
      {[] { vp::ncell = 20; vp::ilast = 25; }, "&CONTROL ILAST=25/"},
      {[] { vp::ncell = 20; vp::ilastc = 7; }, "&CONTROL"},
      {[] { vp::ncell = 2000000000; vp::exfac = 1.2f; vp::exfacc = 1.2f; vp::ilast = 5; },
       "&CONTROL ILAST=5/"},
      {[] { vp::exfac = 1.15f; }, "&CONTROL EXFAC=1.15/"},
      {[] { vi::default_vendrapow_param(); }, "&CONTROL"},
      {[] { vi::default_vendrapow_param(); vp::exfac = 1.2f; }, "&CONTROL EXFAC=1.20/"},
      {[] { vp::binit = 3.7f; }, "&CONTROL BINIT=3/"},
      {[] { vp::binit = 0.0001f; }, "&CONTROL BINIT=0/"},
      {[] { vp::niter = -5; vp::dsdm = -0.04f; }, "&CONTROL DSDM=0.0, NITER=-5/"},
      {[] { vp::rocuth = 20.0f; vp::dsmsk = 0.5f; vp::sepmax = 2.0f; },
       "&CONTROL ROCUTH=20.0, SEPMAX=2.00, DSMSK=0.50/"},
  };
  // The later rows fix the printed form: binit 3.7 is cut to 3, and -0.04 prints as 0.0 without a
  // sign. Items come in the record's own order, not that of assignment: DSDM before NITER, SEPMAX
  // before DSMSK.
  for (const row& r : rows) {
    // Needed on each pass, because the rows that call default_vendrapow_param change the twins
    // too. After that call exfacc is 1.0, which is why exfac 1.2 is written in one row though it
    // is the general default.
    vi::default_vendra_parameters();
    small_document();
    vp::ncell = 0;
    // Runs last, so that neither the defaults nor the small document overwrite the row's values.
    r.set();
    vi::write_cdrfile(folder + "ctl");
    ASSERT_TRUE(messages.empty()) << r.expected << ": " << messages[0];
    EXPECT_EQ(control_line_of(folder + "ctl.cdr"), r.expected);
  }
}

// Operators from lsymm: any line end, empty lines dropped, lsymm unchanged.
TEST_F(cdr_files, OperatorLinesFromLsymmWhateverTheLineEnds) {
  small_document();
  // Mixes a bare line feed, a carriage return with line feed, an empty line, and a last operator
  // with trailing blanks before a lone carriage return. Three operators must come out, with their
  // spelling kept: 1/2+X is not turned into X+1/2.
  vp::lsymm = "X,Y,Z\n-X,Y+1/2,-Z\r\n\r\n1/2+X,1/2+Y,Z  \r";
  const std::string kept = vp::lsymm;
  vi::write_cdrfile(folder + "ends");
  ASSERT_TRUE(messages.empty()) << messages[0];
  const auto lines = split_lines(read_text(folder + "ends.cdr"));
  // Guards the indexes below. SYMMETRY is at 5 after the title and the CELL and LATTICE pairs, and
  // three operators put CONTENT at 9.
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[5], "SYMMETRY");
  EXPECT_EQ(lines[6], "X,Y,Z");
  EXPECT_EQ(lines[7], "-X,Y+1/2,-Z");
  EXPECT_EQ(lines[8], "1/2+X,1/2+Y,Z");
  EXPECT_EQ(lines[9], "CONTENT");
  EXPECT_EQ(vp::lsymm, kept);
}

// A file opened and written again is the same file, but for its operator
// lines: those of the group's reduced set, upper case, 40 wide.
TEST_F(cdr_files, OpenThenWrite) {
  const std::string text = read_text(std::string(KVX_TEST_DATA) + "/editor/p21c.cdr");
  open("orig", text);
  ASSERT_TRUE(messages.empty()) << messages[0];
  // The operator lines are written from the group found on opening, so the group has to be
  // recognised before the copy means anything.
  EXPECT_EQ(vp::spgname, "P 1 21/C 1");
  vi::write_cdrfile(folder + "copy");
  ASSERT_TRUE(messages.empty()) << messages[0];
  const auto in = split_lines(text);
  const auto out = split_lines(read_text(folder + "copy.cdr"));
  ASSERT_EQ(out.size(), in.size());
  std::set<std::string> in_ops, out_ops;
  for (size_t i = 0; i < in.size(); ++i) {
    if (i == 6 || i == 7) {
      EXPECT_EQ(out[i].size(), 40u) << out[i];
      EXPECT_EQ(out[i], kvx_base::upper(out[i]));
      in_ops.insert(op_text_key(in[i]));
      out_ops.insert(op_text_key(out[i]));
    } else {
      EXPECT_EQ(out[i], in[i]) << "line " << i + 1;
    }
  }
  EXPECT_EQ(out_ops, in_ops);
}

// Everything the file carries comes back: every control value off its twin,
// a control record far beyond 80 characters, the known information, seven
// content rows and a group whose inversion centre is off the origin.
TEST_F(cdr_files, RoundTrip) {
  cs::set_spacegroup("P 2 2 -1n", vp::spgr);  // P n n n, origin at 222
  ASSERT_FALSE(cs::err_symm) << cs::err_symm_mess;
  ASSERT_EQ(vp::spgr.centred, 0);
  // A copy, because loading the defaults before the file is read back clears vp::spgr.
  const cs::spacegroup_record group = vp::spgr;
  vp::title = "Round trip";
  vp::cell = {7.5f, 8.25f, 9.125f, 90.0f, 90.0f, 90.0f};
  vp::nlat = 1;
  const int content[7][2] = {{6, 16}, {1, 20}, {8, 4}, {7, 2}, {17, 2}, {16, 1}, {26, 1}};
  vp::n_type = 7;
  for (int i = 0; i < 7; ++i)
    vp::content[static_cast<size_t>(i)] = {"", content[i][0], content[i][1]};
  // The atoms other than hydrogen: 16 + 4 + 2 + 2 + 1 + 1 = 26. The value has no record of its own
  // in the file, so the check after reading shows that it is worked out again from the contents.
  vp::ncell = 26;
  // Pointers to the globals with the values wanted. The same lists set the document now and check
  // it after reading, so a control value added here is covered both ways. ilast 33 is chosen off
  // ncell times exfac, 26 * 1.15 = 29.9, or it would not be written.
  const std::vector<std::pair<int32_t*, int32_t>> ints = {
      {&vp::ipow, 1},   {&vp::ihkl, 1},   {&vp::isk, 0},    {&vp::ibo, 0},     {&vp::ifform, 1},
      {&vp::nshell, 7}, {&vp::nset, 123}, {&vp::niter, 25}, {&vp::nmap, 3},    {&vp::irvout, 1},
      {&vp::negpks, 1}, {&vp::irodm, 2},  {&vp::ipicup, 4}, {&vp::idist, 1},   {&vp::iang, 1},
      {&vp::iconn, 1},  {&vp::ifirst, 5}, {&vp::ilast, 33}, {&vp::karle, 1}};
  const std::vector<std::pair<float*, float>> reals = {
      {&vp::facdf, 2.5f},  {&vp::bo, 4.5f},      {&vp::elim, 1.47f},   {&vp::dsdm, 0.5f},
      {&vp::eratio, 1.08f}, {&vp::cctlv, 0.25f}, {&vp::binit, 5.0f},   {&vp::dsfou, 0.5f},
      {&vp::etrunc, 0.9f},  {&vp::grid, 0.25f},  {&vp::rvmin, 42.5f},  {&vp::rotlv, 3.5f},
      {&vp::rocutl, 1.5f},  {&vp::rocuth, 12.5f}, {&vp::exfac, 1.15f}, {&vp::peq, 0.5f},
      {&vp::sepmin, 1.1f},  {&vp::sepmax, 1.9f}, {&vp::dsmsk, 0.35f}};
  // 19 integers and 19 reals. A new control value needs an entry in one of the lists and a new
  // total here.
  ASSERT_EQ(ints.size() + reals.size(), 38u);
  for (const auto& [p, v] : ints) *p = v;
  for (const auto& [p, v] : reals) *p = v;
  vp::n_model = 2;
  vp::model[0] = {6, 0.1234f, -0.25f, 0.5f, 1.0f};
  vp::model[1] = {17, 0.75f, 0.0625f, 0.875f, 0.5f};
  vp::n_mask = 2;
  vp::mask[0] = {1, 0, -2, 123.456f, 90.0f};
  vp::mask[1] = {-3, 4, 5, 7.5f, -45.25f};

  vi::write_cdrfile(folder + "trip");
  ASSERT_TRUE(messages.empty()) << messages[0];
  EXPECT_GT(control_line_of(folder + "trip.cdr").size(), 255u);

  // Wipes the document, so that what matches below can only have come from the file.
  vi::default_vendra_parameters();
  vp::filenam = "trip";
  vi::read_cdrfile();
  ASSERT_TRUE(messages.empty()) << messages[0];
  EXPECT_EQ(vp::title, "Round trip");
  EXPECT_FLOAT_EQ(vp::cell[2], 9.125f);
  EXPECT_EQ(vp::nlat, 1);
  EXPECT_EQ(op_set(vp::spgr), op_set(group));
  EXPECT_EQ(vp::spgr.centred, 0);
  ASSERT_EQ(vp::n_type, 7);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(vp::content[static_cast<size_t>(i)].atomic_number, content[i][0]);
    EXPECT_EQ(vp::content[static_cast<size_t>(i)].count, content[i][1]);
  }
  // The symbols were left empty when the content was set, so this one was found from atomic number
  // 26 during reading.
  EXPECT_EQ(vp::content[6].symbol, "FE");
  EXPECT_EQ(vp::ncell, 26);
  for (const auto& [p, v] : ints) EXPECT_EQ(*p, v);
  // The tolerance is relative above 1 and absolute below: 42.5 may be off by 0.000425, 0.25 by
  // 0.00001.
  for (const auto& [p, v] : reals) EXPECT_NEAR(*p, v, 1e-5f * std::max(1.0f, v));
  ASSERT_EQ(vp::n_model, 2);
  // The model and mask values are picked to fit the printed decimals, four for x and three for the
  // amplitude, so that writing loses nothing.
  EXPECT_NEAR(vp::model[0].x, 0.1234f, 1e-6f);
  EXPECT_EQ(vp::model[1].atomic_number, 17);
  EXPECT_NEAR(vp::model[1].y, 0.0625f, 1e-6f);  // printed as 0.0625
  EXPECT_NEAR(vp::model[1].multiplicity, 0.5f, 1e-6f);
  ASSERT_EQ(vp::n_mask, 2);
  EXPECT_NEAR(vp::mask[0].amplitude, 123.456f, 1e-4f);
  EXPECT_EQ(vp::mask[1].h, -3);
  EXPECT_EQ(vp::mask[1].l, 5);
  EXPECT_NEAR(vp::mask[1].phase, -45.25f, 1e-5f);
}

// A value that does not fit, or no operator at all: refused before the file
// is touched.
TEST_F(cdr_files, RefusedDocumentsLeaveTheFileAsItWas) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct row {
    std::function<void()> set;
    // The end of the message, after the file name: record or keyword, the value, and the reason.
    std::string what;
  };
  // Many of the values are one character too wide. 123456.0000 needs 11 columns where the cell has
  // 10, 100 needs 3 where LATTICE has 2, and 10000000 needs 8 where the count has 7. NaN and
  // infinity are refused as well, and an lsymm of blank lines counts as having no operators.
  const row rows[] = {
      {[] { vp::nset = 10000; }, "NSET=10000 does not fit its field"},
      {[] { vp::ipow = -10; }, "IPOW=-10 does not fit its field"},
      {[] { vp::cell[0] = 123456.0f; }, "CELL=123456.000 does not fit its field"},
      {[nan] { vp::cell[5] = nan; }, "CELL=NaN does not fit its field"},
      {[] { vp::nlat = 100; }, "LATTICE=100 does not fit its field"},
      {[] { vp::content[0].count = 10000000; }, "CONTENT=10000000 does not fit its field"},
      {[] { vp::content[0].atomic_number = 1000; }, "CONTENT=1000 does not fit its field"},
      {[nan] { vp::elim = nan; }, "ELIM=NaN does not fit its field"},
      {[inf] { vp::grid = inf; }, "GRID=Infinity does not fit its field"},
      {[] { vp::binit = 1.0e10f; }, "BINIT=1.00000000E+10 does not fit its field"},
      {[] { vp::ncell = 10; vp::ilast = 10000; }, "ILAST=10000 does not fit its field"},
      {[] { vp::karle = 1; vp::n_model = 1; vp::model[0].x = 1.0e10f; },
       "MODEL=1.00000000E+10 does not fit its field"},
      {[] { vp::karle = 1; vp::n_mask = 1; vp::mask[0].phase = 1.0e7f; },
       "FIXED=10000000.0 does not fit its field"},
      {[] { vp::karle = 1; vp::n_mask = 1; vp::mask[0].h = 100000; }, "FIXED=100000 does not fit its field"},
      {[] { vp::lsymm = "X,Y,Z\r\n-X,Y*2,Z\r\n"; }, "SYMMETRY=-X,Y*2,Z does not fit its field"},
      {[] {
         // With lsymm empty the operators are taken from spgr.symop_symb. They are put in upper
         // case before the check, as the message shows.
         vp::lsymm.clear();
         vp::spgr.num_ops = 1;
         vp::spgr.centred = 1;
         vp::spgr.symop_symb = {"x+***/**,y,z"};
       },
       "SYMMETRY=X+***/**,Y,Z does not fit its field"},
      {[] { vp::lsymm = "\r\n  \r\n"; }, "no symmetry operators"},
      {[] { vp::lsymm.clear(); vp::spgr.num_ops = 0; }, "no symmetry operators"},
  };
  const std::string target = folder + "keep.cdr";
  for (const row& r : rows) {
    vi::default_vendra_parameters();
    small_document();
    // Written anew for each row, so that the check at the end of the pass speaks for this row
    // alone.
    cdr_test::write_text(target, "old contents\n");
    r.set();
    // Cleared after set has run, so that the count and exit code below belong to the write only.
    messages.clear();
    vp::exit_code = 0;
    vi::write_cdrfile(folder + "keep");
    ASSERT_EQ(messages.size(), 1u) << r.what;
    EXPECT_EQ(messages[0], "Problems writing the file keep.cdr: " + r.what);
    EXPECT_EQ(vp::exit_code, 1);
    EXPECT_EQ(read_text(target), "old contents\n");
  }
  // Also shows that no refused write left a temporary file beside the target.
  EXPECT_EQ(cdr_test::folder_entries(folder), std::vector<std::string>{"keep.cdr"});
}

// A group written from its operators: an inversion centre off the origin
// needs the inverted operators in the file.
TEST_F(cdr_files, GroupOperatorsAreWrittenFromTheRecord) {
  small_document();
  vp::lsymm.clear();
  cs::set_spacegroup("P 2 2 -1n", vp::spgr);  // P n n n, origin at 222
  ASSERT_EQ(vp::spgr.centred, 0);
  const int n = vp::spgr.num_ops;
  vi::write_cdrfile(folder + "pnnn");
  ASSERT_TRUE(messages.empty()) << messages[0];
  auto lines = split_lines(read_text(folder + "pnnn.cdr"));
  ASSERT_EQ(lines[5], "SYMMETRY");
  // With centred 0 each of the n reduced operators is written along with its inverted partner, so
  // CONTENT follows 2 * n lines: for n = 4 it would be at index 14.
  ASSERT_EQ(lines[6 + 2 * n], "CONTENT");
  for (int i = 0; i < 2 * n; ++i) EXPECT_EQ(lines[static_cast<size_t>(6 + i)].size(), 40u);

  cs::set_spacegroup("P 1 21/c 1", vp::spgr);
  // Here the inversion centre is at the origin, so the reduced operators are enough and CONTENT
  // comes straight after num_ops lines.
  ASSERT_EQ(vp::spgr.centred, 2);
  vi::write_cdrfile(folder + "p21c");
  lines = split_lines(read_text(folder + "p21c.cdr"));
  EXPECT_EQ(lines[6 + vp::spgr.num_ops], "CONTENT");
}

// A failed write shows its message with what could not be written and why,
// and leaves no file behind; a good one
// keeps the mode of the file it replaces.
TEST_F(cdr_files, SafeSave) {
  small_document();
  vi::write_cdrfile(folder + "missing/sub/name");
  ASSERT_EQ(messages.size(), 1u);
  // The folder that is missing, and the system's reason.
  EXPECT_EQ(messages[0], "Problems writing the file name.cdr: " + folder + "missing/sub: No such file or directory");
  EXPECT_EQ(vp::exit_code, 1);

  // A folder in the place of the target makes the write fail at a path that does exist, unlike the
  // missing folder above.
  ASSERT_EQ(mkdir((folder + "dir.cdr").c_str(), 0755), 0);
  messages.clear();
  vp::exit_code = 0;
  vp::filenam = "dir";
  vi::write_cdrfile();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Problems writing the file dir.cdr: " + folder + "dir.cdr: Is a directory");
  EXPECT_EQ(vp::exit_code, 1);
  // Only the folder made above is left, so the failed write removed whatever it had put there. The
  // folder stays and is in the final listing too.
  EXPECT_EQ(cdr_test::folder_entries(folder), std::vector<std::string>{"dir.cdr"});

  // Without a name the document goes to the work folder under its own name.
  messages.clear();
  vp::exit_code = 0;
  vp::filenam = "mode";
  const std::string path = folder + "mode.cdr";
  cdr_test::write_text(path, "old\n");
  // A mode other than the 0644 a new file gets under umask 022, so that a mode taken over from the
  // old file can be told from a default one.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  vi::write_cdrfile();
  ASSERT_TRUE(messages.empty()) << messages[0];
  EXPECT_EQ(vp::exit_code, 0);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(split_lines(read_text(path))[0], "Small");

  // The umask belongs to the whole process, so it is set to a known value for this write and put
  // back at once. A new file then gets 0666 without 022, which is 0644.
  const mode_t mask = umask(022);
  vi::write_cdrfile(folder + "fresh");
  umask(mask);
  ASSERT_EQ(stat((folder + "fresh.cdr").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  auto names = cdr_test::folder_entries(folder);
  // The order of folder entries is not relied on. The listing also shows that the good writes left
  // no temporary files.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"dir.cdr", "fresh.cdr", "mode.cdr"}));
}

}  // namespace
