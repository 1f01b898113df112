// Reading .cdr files: control records, sections, refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cdr_test_util.h"

namespace {

namespace vp = vendrag_parameters;
namespace vi = vendrag_initialize;
using cdr_test::cdr_files;

// Numbers are read in single precision digit by digit: compare closely.
bool near(float a, float b) { return std::fabs(a - b) <= 1e-6f * std::max(1.0f, std::fabs(b)); }

const std::string head =
    "Test structure\n"
    "CELL\n"
    "    5.4300    7.2100    9.8800     90.00    103.50     90.00\n"
    "LATTICE\n"
    "-1\n"
    "SYMMETRY\n"
    "X,Y,Z\n"
    "-X,Y+1/2,-Z+1/2\n"
    "CONTENT\n"
    "  6     16\n"
    " 17      4\n"
    "  1     20\n";

// Operators whose translations close on a large lattice (translations of
// a/24 and b/24: 575 centring vectors) are refused at the centring limit.
// The file found by fuzzing for this reads "1/2+y1" as y+3/2, the sum of its
// terms, and is a group: it is read.
TEST_F(cdr_files, OperatorsClosingOnALargeLatticeAreRefused) {
  open("large", "Large\nCELL\n 5 6 7 90 90 90\nLATTICE\n 1\nSYMMETRY\nX,Y,Z\nX+1/24,Y,Z\nX,Y+1/24,Z\n"
                "CONTENT\n  6      4\n&CONTROL\n");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Problems reading Symmetry information\n", 0), 0u) << messages[0];
  EXPECT_EQ(vp::exit_code, 1);
  messages.clear();
  vp::exit_code = 0;
  open("slow", cdr_test::read_text(std::string(KVX_TEST_DATA) + "/fuzz/cdr_centring_slow.cdr"));
  EXPECT_TRUE(messages.empty()) << messages[0];
}

// Found by fuzzing: an operator text with enormous coefficients reaches the
// closure of the editor's form (which checks no generator); its products
// stay in range and the file is read or refused, never undefined.
TEST_F(cdr_files, OperatorsWithEnormousCoefficientsAreHandled) {
  // Coefficients of 2^29 as written; coefficients 6 and 2 that grow without
  // end as the closure multiplies the operator by itself.
  for (const char* f : {"cdr_huge_rotation.cdr", "cdr_growing_rotation.cdr"}) {
    open("huge", cdr_test::read_text(std::string(KVX_TEST_DATA) + "/fuzz/" + f));
    EXPECT_LE(messages.size(), 1u) << f;
  }
}

// A group the settings table does not hold keeps the builder's "unknown".
TEST_F(cdr_files, AnUntabulatedGroupIsUnknown) {
  open("odd", "Odd\nCELL\n 5 6 7 90 90 90\nLATTICE\n 1\nSYMMETRY\nX,Y,Z\nY,X,-Z\n"
              "CONTENT\n  6      4\n&CONTROL\n");
  ASSERT_TRUE(messages.empty()) << messages[0];
  EXPECT_EQ(vp::spgr.multip, 2);
  EXPECT_EQ(vp::spgname, "unknown");
}

TEST_F(cdr_files, ReadsTheSectionsOfASmallFile) {
  open("small", head + "&CONTROL IPOW=1, NSET=50/\n");
  ASSERT_TRUE(messages.empty()) << messages[0];
  EXPECT_EQ(vp::exit_code, 0);
  EXPECT_EQ(vp::title, "Test structure");
  const float cell[6] = {5.43f, 7.21f, 9.88f, 90.0f, 103.5f, 90.0f};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(vp::cell[static_cast<size_t>(i)], cell[i]);
  EXPECT_EQ(vp::nlat, -1);
  EXPECT_EQ(vp::spgr.centred, 2);
  EXPECT_EQ(vp::spgr.num_ops, 2);
  EXPECT_EQ(vp::spgr.multip, 4);
  EXPECT_EQ(vp::spgname, "P 1 21/C 1");
  EXPECT_EQ(vp::lsymm, "");
  ASSERT_EQ(vp::n_type, 3);
  EXPECT_EQ(vp::content[0].symbol, "C ");
  EXPECT_EQ(vp::content[0].count, 16);
  EXPECT_EQ(vp::content[1].symbol, "CL");
  EXPECT_EQ(vp::content[2].symbol, "H ");  // not deuterium
  EXPECT_EQ(vp::ncell, 20);                // hydrogen not counted
  EXPECT_EQ(vp::ipow, 1);
  EXPECT_EQ(vp::nset, 50);
  EXPECT_EQ(vp::ipowc, 0);  // twins untouched
  EXPECT_EQ(vp::nsetc, 25);
}

TEST_F(cdr_files, UnknownAtomicNumberKeepsABlankSymbol) {
  open("z", "t\nSYMM\nX,Y,Z\nCONTENT\n200 3\n  8 2\n");
  ASSERT_TRUE(messages.empty()) << messages[0];
  ASSERT_EQ(vp::n_type, 2);
  EXPECT_EQ(vp::content[0].symbol, "");
  EXPECT_EQ(vp::content[1].symbol, "O ");
  EXPECT_EQ(vp::ncell, 5);
}

// Lattice codes add their centring texts, a negative code the inversion.
TEST_F(cdr_files, LatticeCodeAddsCentringAndInversion) {
  struct row {
    const char* code;
    int num_lattice;
    int centred;
    int multip;
  };
  const row rows[] = {{"1", 1, 1, 1},  {"-1", 1, 2, 2}, {"2", 2, 1, 2}, {"3", 2, 1, 2},
                      {"4", 2, 1, 2},  {"5", 4, 1, 4},  {"-6", 2, 2, 4}, {"7", 3, 1, 3},
                      {"9", 1, 1, 1}};
  for (const row& r : rows) {
    open("latt", std::string("t\nLATTICE\n") + r.code + "\nSYMMETRY\nX,Y,Z\nCONTENT\n6 1\n");
    ASSERT_TRUE(messages.empty()) << r.code << ": " << messages[0];
    EXPECT_EQ(vp::spgr.num_lattice, r.num_lattice) << r.code;
    EXPECT_EQ(vp::spgr.centred, r.centred) << r.code;
    EXPECT_EQ(vp::spgr.multip, r.multip) << r.code;
  }
}

TEST_F(cdr_files, LinesEndedByCrLfRead) {
  open("crlf", cdr_test::read_text(std::string(KVX_TEST_DATA) + "/editor/p21c_crlf.cdr"));
  ASSERT_TRUE(messages.empty()) << messages[0];
  EXPECT_EQ(vp::title, "Test structure");
  EXPECT_FLOAT_EQ(vp::cell[5], 90.0f);
  EXPECT_EQ(vp::spgname, "P 1 21/C 1");
  EXPECT_EQ(vp::n_type, 3);
  EXPECT_EQ(vp::nset, 40);
}

// One control line each: the values it sets, or the message it stops with.
TEST_F(cdr_files, ControlLines) {
  struct row {
    std::string line;
    std::string message;  // empty: read without a message
    std::function<bool()> check;
  };
  const std::string long_line =
      "&CONTROL IPOW=1, IHKL=1, FACDF=2.5, NSHELL=7, ELIM=1.25, DSDM=0.5, ERATIO=1.10, "
      "CCTLV=0.30, NSET=60, KARLE=1/";
  ASSERT_GT(long_line.find("KARLE"), 80u);
  const row rows[] = {
      {"&CONTROL nset = 50 /", "", [] { return vp::nset == 50; }},
      {"&CONTROL BOX=4.5/", "", [] { return near(vp::bo, 4.5f); }},
      {"&CONTROL SEPMID=1/", "", [] { return vp::sepmin == 1.2f && vp::sepmax == 1.75f; }},
      {"&CONTROL sepmax=2.5, SEPMIN=0.9/", "", [] { return near(vp::sepmax, 2.5f) && near(vp::sepmin, 0.9f); }},
      {"&CONTROL ROCUTX=1/", "Problems reading the Keyword ROCUTL/ROCUTH Control", nullptr},
      {"&CONTROL rocuth=12.5, ROCUTL=0.25/", "", [] { return near(vp::rocuth, 12.5f) && near(vp::rocutl, 0.25f); }},
      {"&CONTROL NSET=50 / WORD", "Keyword for Control unknown", [] { return vp::nset == 50; }},
      {"&CONTROL NSET=50", "Keyword for Control unknown", nullptr},
      {"&CONTROL FOO=1/", "Keyword for Control unknown", nullptr},
      {"&CONTROL ISK =2/", "Keyword for Control unknown", nullptr},
      {"&CONTROL ISK=2, IBO=0, PEQ=0.5/", "", [] { return vp::isk == 2 && vp::ibo == 0 && near(vp::peq, 0.5f); }},
      {"&CONTROL DSFX=0.5/", "", [] { return near(vp::dsmsk, 0.5f); }},
      {"&CONTROL DSMSK=0.75/", "", [] { return near(vp::dsmsk, 0.75f); }},
      {"&CONTROL BINIT=3.7/", "", [] { return vp::binit == 3.0f && vp::binitc == 0.0f; }},
      {"&CONTROL NITER=-12.7/", "", [] { return vp::niter == -12; }},
      {"&CONTROL ELIM=1.352/", "", [] { return near(vp::elim, 1.352f) && vp::elimc == 1.35f; }},
      {"&CONTROL NSET=****/", "Problems reading the Keyword NSET Control", nullptr},
      {"&CONTROL NSET=+5/", "Problems reading the Keyword NSET Control", nullptr},
      {"&CONTROL NSET=1E20/", "Problems reading the Keyword NSET Control", nullptr},
      {"&CONTROL NSET=50 60/", "Problems reading the Keyword NSET Control", nullptr},
      {"&CONTROL ELIM/", "Problems reading the Keyword ELIM Control", nullptr},
      {"&CONTROL KARLE, NSET=5/", "Problems reading the Keyword KARLE Control", nullptr},
      {"&CONTROL", "", [] { return vp::nset == 25 && vp::ipow == 0; }},
      {long_line, "", [] {
         return vp::ipow == 1 && vp::ihkl == 1 && near(vp::facdf, 2.5f) && vp::nshell == 7 &&
                near(vp::elim, 1.25f) && near(vp::dsdm, 0.5f) && near(vp::eratio, 1.1f) &&
                near(vp::cctlv, 0.3f) && vp::nset == 60 && vp::karle == 1;
       }},
      // A record holding the whole line without a blank is no control record.
      {"&CONTROL," + std::string(90, 'X'), "Problems reading the Control information", nullptr},
  };
  for (const row& r : rows) {
    open("ctl", head + r.line + "\n");
    if (r.message.empty()) {
      EXPECT_TRUE(messages.empty()) << r.line << ": " << messages[0];
      EXPECT_EQ(vp::exit_code, 0) << r.line;
    } else {
      ASSERT_EQ(messages.size(), 1u) << r.line;
      EXPECT_EQ(messages[0], r.message) << r.line;
      EXPECT_EQ(vp::exit_code, 1) << r.line;
    }
    if (r.check) {
      EXPECT_TRUE(r.check()) << r.line;
    }
  }
}

// Every refusal: one message, exit_code 1.
TEST_F(cdr_files, RefusedFiles) {
  const std::string symm = "SYMMETRY\nX,Y,Z\n";
  const std::string cont = "CONTENT\n6 4\n";
  std::string ops49 = "t\nLATTICE\n-6\nSYMMETRY\n";
  for (int i = 0; i < 47; ++i) ops49 += "X,Y,Z\n";
  std::string ops48 = ops49;
  ops48.replace(ops48.find("-6"), 2, "6 ");
  std::string model101 = "t\n" + symm + cont + "&CONTROL KARLE=1/\nMODEL\n101\n";
  for (int i = 0; i < 101; ++i) model101 += "6 0.1 0.2 0.3 1.0\n";
  struct row {
    std::string text;
    std::string message;
  };
  const row rows[] = {
      {"", "Problems reading the input file bad.cdr"},
      {"t\nCELL\n1 2 3 90 90\n" + symm + cont, "Problems reading cell parameters"},
      {"t\nCELL\n1 2 3 90 90 90 7\n" + symm + cont, "Problems reading cell parameters"},
      {"t\nCELL\n1 2 3 90 90 9O\n" + symm + cont, "Problems reading cell parameters"},
      {"t\nLATTICE\n1 2\n" + symm + cont, "Problems reading Lattice number"},
      {"t\nLATTICE\n1E10\n" + symm + cont, "Problems reading Lattice number"},
      {"t\nSYMMETRY\n", "Problems reading Symmetry information"},
      {"t\n" + cont + "&CONTROL\n", "Problems reading Symmetry information"},
      {"t\nSYMMETRY\nX,Y,Z\n-X,Y,-Z\n", "Problems reading Symmetry information"},
      {ops49 + cont, "Problems reading Symmetry information"},
      {"t\n" + symm + "CONTENT\n6 4\n6 4\n6 4\n6 4\nCONTENT\n1 1\n1 1\n1 1\n1 1\n",
       "Problems reading the Contents information"},
      {"t\n" + symm + "CONTENT\nC 4\n&CONTROL\n", "Problems reading the Contents information"},
      {"t\n" + symm + "&CONTROL\n", "Problems reading the Contents information"},
      {"t\n" + symm + cont + "&CONTROL KARLE=1/\nMODEL\n1 2\n", "Problems reading MODEL Information"},
      {model101, "Problems reading MODEL Information"},
      {"t\n" + symm + cont + "&CONTROL KARLE=1/\nMODEL\n", "Problems reading MODEL Information"},
      {"t\n" + symm + cont + "&CONTROL KARLE=1/\nMODEL\n2\n6 0.1 0.2 0.3 1.0\n6 0.1 0.2 0.3\n",
       "Problems reading Atom Information in MODEL"},
      {"t\n" + symm + cont + "&CONTROL KARLE=1/\nMODEL\n2\n6 0.1 0.2 0.3 1.0\n",
       "Problems reading Atom Information in MODEL"},
      {"t\n" + symm + cont + "&CONTROL KARLE=1/\nFIXED\n\n", "Problems reading MASK/FIXED Information"},
      {"t\n" + symm + cont + "&CONTROL KARLE=1/\nMASK\n101\n", "Problems reading MASK/FIXED Information"},
      {"t\n" + symm + cont + "&CONTROL KARLE=1/\nFIXED\n1\n1 2 3 10.0\n",
       "Problems reading Phase Information in MASK"},
      {"t\n" + symm + cont + "&CONTROL KARLE=1/\nFIXED\n1\n1 2 3 10.0 90.0 7\n",
       "Problems reading Phase Information in MASK"},
      {"t\n" + symm + cont + "&CONTROL KARLE=1/\nFIXED\n2\n1 2 3 10.0 90.0\n",
       "Problems reading Phase Information in MASK"},
  };
  for (const row& r : rows) {
    if (r.text.empty()) {
      vi::default_vendra_parameters();
      vp::filenam = "bad";
      messages.clear();
      vi::read_cdrfile();
    } else {
      open("bad", r.text);
    }
    ASSERT_EQ(messages.size(), 1u) << r.text;
    EXPECT_EQ(messages[0], r.message) << r.text;
    EXPECT_EQ(titles[titles.size() - 1], "Error Message");
    EXPECT_EQ(vp::exit_code, 1) << r.text;
  }
  // 48 operator texts are still taken.
  open("ok48", ops48 + cont);
  EXPECT_TRUE(messages.empty()) << messages[0];
}

// The group builder's refusal is the reader's: a malformed operator, or a
// SYMMETRY key followed directly by the next section (the line after the
// key always belongs to the block).
TEST_F(cdr_files, OperatorsTheGroupBuilderRefuses) {
  const std::string texts[] = {"t\nSYMMETRY\nX,Y,Q\nCONTENT\n6 4\n",
                               "t\nSYMMETRY\nCONTENT\n6 4\nCONTENT\n6 4\n"};
  for (const std::string& text : texts) {
    open("sym", text);
    ASSERT_EQ(messages.size(), 1u) << text;
    const std::string first = "Problems reading Symmetry information\n";
    ASSERT_EQ(messages[0].substr(0, first.size()), first) << text;
    const std::string reason = messages[0].substr(first.size());
    EXPECT_FALSE(reason.empty());
    EXPECT_NE(reason.front(), ' ');
    EXPECT_NE(reason.back(), ' ');
    EXPECT_EQ(vp::exit_code, 1);
  }
}

// What a stopped read stored stays; what the file did not reach keeps its
// defaults.
TEST_F(cdr_files, AStoppedReadKeepsWhatItStored) {
  open("stop", head + "&CONTROL IPOW=1, NSET=45, BAD=1, NITER=3/\n");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Keyword for Control unknown");
  EXPECT_EQ(vp::title, "Test structure");
  EXPECT_EQ(vp::spgname, "P 1 21/C 1");
  EXPECT_EQ(vp::n_type, 3);
  EXPECT_EQ(vp::ipow, 1);
  EXPECT_EQ(vp::nset, 45);
  EXPECT_EQ(vp::niter, 10);
}

// Known information is read only with KARLE=1; a count of 0 clears the rows.
TEST_F(cdr_files, KnownInformation) {
  const std::string blocks =
      "MODEL\n   2\n    6     0.1000  0.2000  0.3000  1.0000\n"
      "   17  -0.5 0.25 0.125 0.5 99\n"
      "FIXED\n   1\n    1   -2    3      12.500     45.00\n";
  open("known0", head + "&CONTROL\n" + blocks);
  ASSERT_TRUE(messages.empty()) << messages[0];
  EXPECT_EQ(vp::n_model, 0);
  EXPECT_EQ(vp::n_mask, 0);

  open("known1", head + "&CONTROL KARLE=1/\n" + blocks);
  ASSERT_TRUE(messages.empty()) << messages[0];
  ASSERT_EQ(vp::n_model, 2);
  EXPECT_EQ(vp::model[1].atomic_number, 17);
  EXPECT_FLOAT_EQ(vp::model[1].x, -0.5f);
  EXPECT_FLOAT_EQ(vp::model[1].y, 0.25f);
  EXPECT_FLOAT_EQ(vp::model[1].z, 0.125f);
  EXPECT_FLOAT_EQ(vp::model[1].multiplicity, 0.5f);
  ASSERT_EQ(vp::n_mask, 1);
  EXPECT_EQ(vp::mask[0].h, 1);
  EXPECT_EQ(vp::mask[0].k, -2);
  EXPECT_EQ(vp::mask[0].l, 3);
  EXPECT_FLOAT_EQ(vp::mask[0].amplitude, 12.5f);
  EXPECT_FLOAT_EQ(vp::mask[0].phase, 45.0f);

  // The reader itself clears the rows when it meets a MODEL key.
  vp::karle = 1;
  open("known2", head + "&CONTROL KARLE=1/\nMODEL\n0\n");
  ASSERT_TRUE(messages.empty()) << messages[0];
  EXPECT_EQ(vp::n_model, 0);
}

// Found by fuzzing: a refused count (MODEL 610, FIXED 101, beyond the 100
// rows) leaves the document's count and rows as they were, so the document
// read before is saved with its atoms and phases (written in the layout
// I5, 4F15.4 and 3I5, F12.3, F10.2); a count below 0 reads no row and is
// kept as 0.
TEST_F(cdr_files, ARefusedCountChangesNoCount) {
  const std::string atoms =
      "MODEL\n   2\n    6         0.1000         0.2000         0.3000         1.0000\n"
      "   17         0.5000         0.2500         0.1250         0.5000\n";
  const std::string phases = "FIXED\n   1\n    1   -2    3      12.500     45.00\n";
  const std::string first = head + "&CONTROL KARLE=1/\n" + atoms + phases;
  open("first", first);
  ASSERT_TRUE(messages.empty()) << messages[0];
  ASSERT_EQ(vp::n_model, 2);
  const struct {
    std::string blocks;
    const char* message;
  } refused[] = {
      {"MODEL\n 610\n", "Problems reading MODEL Information"},
      {atoms + "FIXED\n 101\n", "Problems reading MASK/FIXED Information"},
  };
  for (const auto& r : refused) {
    // The reader alone, over the document read before.
    vp::filenam = "bad";
    vp::exit_code = 0;
    messages.clear();
    // Without a CONTENT section, whose rows would add to those held.
    cdr_test::write_text(folder + "bad.cdr", head.substr(0, head.find("CONTENT")) + "&CONTROL KARLE=1/\n" + r.blocks);
    vi::read_cdrfile();
    ASSERT_EQ(messages.size(), 1u) << r.blocks;
    EXPECT_EQ(messages[0], r.message);
    EXPECT_EQ(vp::n_model, 2) << r.blocks;
    EXPECT_EQ(vp::n_mask, 1) << r.blocks;
    EXPECT_EQ(vp::model[1].atomic_number, 17) << r.blocks;
  }
  vp::exit_code = 0;
  messages.clear();
  vi::write_cdrfile(folder + "again");
  ASSERT_TRUE(messages.empty()) << messages[0];
  const std::vector<std::string> written = cdr_test::split_lines(cdr_test::read_text(folder + "again.cdr"));
  const std::vector<std::string> tail(written.end() - 7, written.end());
  EXPECT_EQ(tail, cdr_test::split_lines(atoms + phases));

  open("negative", head + "&CONTROL KARLE=1/\nMODEL\n  -3\n");
  ASSERT_TRUE(messages.empty()) << messages[0];
  EXPECT_EQ(vp::n_model, 0);
}

}  // namespace
