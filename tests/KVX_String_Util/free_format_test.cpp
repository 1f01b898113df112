/*
 * Drives findfmt, which walks a data line under a mask of field codes and builds the read format
 * whose widths fit that line, and then checks the report written when a line does not match. The
 * routines share state: ierr_fmt holds the status, mess_findfmt the report lines and line_nb the
 * line counter. init_findfmt has to run before an independent check, because a successful call
 * leaves an earlier report in place. The last tests cover reading from a unit, counting the
 * columns of a numeric format, and calling the single steps alone.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "KVX_String_Util.h"

namespace su = kvx_string_utilities;

namespace {

// Copies only the first n_lines entries, since that count alone says how much of line_texts
// belongs to the report.
std::vector<std::string> report() {
  std::vector<std::string> r;
  for (int i = 0; i < su::mess_findfmt.n_lines; ++i) r.push_back(su::mess_findfmt.line_texts[static_cast<size_t>(i)]);
  return r;
}

struct run {
  int status;
  std::string fmt;
  std::string line;
};

// Unit 0 makes findfmt work on the line passed in instead of reading one. The line is returned
// because findfmt may change it. The report stays in mess_findfmt until the next call of check, so
// report() has to be called before that.
run check(const std::string& mask, const std::string& line_in, int fmt_len = 40) {
  su::init_findfmt();
  std::string line = line_in;
  std::string fmt(static_cast<size_t>(fmt_len), '#');
  su::findfmt(0, line, mask, fmt);
  return {su::ierr_fmt, kvx_base::trimmed(fmt), line};
}

TEST(Findfmt, BuildsFormats) {
  struct C {
    std::string mask, line, fmt;
  };
  // A number's width includes the blanks before it, while blanks before a word are skipped with
  // tr. So "  12   3.5 abc" under IF3 gives i4 (two blanks, two digits), f6.0 (three blanks, three
  // characters), tr1 and a3. A digit in the mask is the greatest length of a word, and A stands
  // for ten. A sign ends the number before it, so 12-3 is two integers. Numeric fields beyond the
  // end of the line get width 1, and text after the last field is ignored.
  const std::vector<C> cases = {
      {"IF3", "  12   3.5 abc", "(i4,f6.0,tr1,a3)"},
      {"FF", "1.5e-3 -2.", "(f6.0,f4.0)"},
      {"FF", "-.5 --1", "(f3.0,f4.0)"},
      {"ff", "1.0D+05 2e3", "(f7.0,f4.0)"},
      {"II", "12-3", "(i2,i2)"},
      {"II", "12 3", "(i2,i2)"},
      {"III", "12", "(i2,i1,i1)"},
      {"I2F", "1", "(i1,tr1,a2,f1.0)"},
      {"I", "1 2 3", "(i1)"},
      {"3", "", "(a3)"},
      {"A", "abcdefghijkl", "(a10)"},
      {"E", "ab", "(a2)"},
      {"I", "           5", "(i12)"},
      {"I3", "1           abc", "(i1,tr11,a3)"},
      {"9I", "  word 7", "(tr2,a4,i2)"},
      {"I  ", "5", "(i1)"},
  };
  for (const auto& c : cases) {
    const run r = check(c.mask, c.line);
    EXPECT_EQ(r.status, 0) << c.mask << " '" << c.line << "'";
    EXPECT_EQ(r.fmt, c.fmt) << c.mask << " '" << c.line << "'";
    // A line that fits writes no report at all.
    EXPECT_EQ(su::mess_findfmt.n_lines, 0);
  }
}

TEST(Findfmt, StatusesAndPointerColumn) {
  struct C {
    std::string mask, line;
    int status;
    std::string pointer;  // "" when no pointer line
  };
  // The caret stands under the character that stopped the scan when the line is echoed as "
  // '...'". In "12 3.5" the point is the fifth character; the blank and the quote move it to the
  // seventh column, which the caret reaches after one blank and five dashes. Status 4 covers a
  // repeated point, exponent letter or exponent sign, 10 a word longer than the mask allows, and
  // 12 a blank directly after a sign. A tab is refused before a word, with status 8.
  const std::vector<C> cases = {
      {"i f", "7 2.5", 6, "   ^----"},
      {"II", "12 3.5", 3, " -----^"},
      {"II", "12,3", 7, " ---^"},
      {"FF", "1.5e- 2", 12, " ------^"},
      {"FF", "1.5.2", 4, " ----^"},
      {"F", "1ee2", 4, " ---^"},
      {"F", "1e--2", 4, " ----^"},
      {"F", "1e-e", 11, " ----^"},
      {"F", "e5", 11, "   ^----"},
      {"I", "d5", 5, "   ^----"},
      {"I", "- 5", 12, " --^"},
      {"3I", "abcd 5", 10, " ----^"},
      {"2I", "abc 5", 10, " ---^"},
      {"I3", "12 \tabc", 8, " ----^"},
      {"I3", "12abc", 7, " ---^"},
      {"I", "1x", 7, " --^"},
  };
  for (const auto& c : cases) {
    const run r = check(c.mask, c.line);
    EXPECT_EQ(r.status, c.status) << c.mask << " '" << c.line << "'";
    const auto rep = report();
    // The four lines are the error text, the echoed line, the pointer and the line number.
    ASSERT_EQ(rep.size(), 4u) << c.mask << " '" << c.line << "'";
    EXPECT_EQ(rep[1], " '" + c.line + "'");
    EXPECT_EQ(rep[2], c.pointer) << c.mask << " '" << c.line << "'";
    EXPECT_EQ(rep[3], " => Please check your input file at line:      1 !");
  }
}

TEST(Findfmt, ReportTexts) {
  run r = check("II", "12 3.5");
  EXPECT_EQ(report(), (std::vector<std::string>{" FindFMT: integer field found real !", " '12 3.5'",
                                                " -----^",
                                                " => Please check your input file at line:      1 !"}));
  EXPECT_EQ(r.fmt, "(i2,");  // not closed

  // A blank mask fails before the line is looked at, so the report has no pointer line.
  r = check("  ", "1 2");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(report(), (std::vector<std::string>{" FindFMT: empty format descriptor (0 field) !", " '1 2'",
                                                " => Please check your input file at line:      1 !"}));

  r = check("X", "1");  // nothing consumed yet: no pointer line
  EXPECT_EQ(r.status, 6);
  EXPECT_EQ(report(), (std::vector<std::string>{" FindFMT: invalid field in format descriptor !", " '1'",
                                                " => Please check your input file at line:      1 !"}));

  r = check("FF", "1.5 -2.x");
  EXPECT_EQ(r.status, 7);
  EXPECT_EQ(report()[0], " FindFMT: invalid character in a numeric field !");

  r = check("I", "  5e");  // an exponent letter is accepted inside an integer field
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.fmt, "(i4)");
}

TEST(Findfmt, WidthZeroAndFullFormat) {
  // An empty line gives the field a width of zero. This sets status 8 without any report, and the
  // format is closed with no field in it.
  run r = check("I", "");
  EXPECT_EQ(r.status, 8);
  EXPECT_EQ(su::mess_findfmt.n_lines, 0);
  EXPECT_EQ(r.fmt, "()");

  // The complete format (i1,i1,i1) needs ten characters. What fits into five is kept, and the
  // status tells the caller that it cannot be used.
  r = check("III", "1 2 3", 5);
  EXPECT_EQ(r.status, 9);
  EXPECT_EQ(r.fmt, "(i1,i");
  EXPECT_EQ(report()[0], " FindFMT: format string length exceeded !");
}

TEST(Findfmt, TabBeforeNumberBecomesBlank) {
  // The tab is replaced in the caller's line and then counted as a leading blank, which makes the
  // second field two columns wide.
  const run r = check("II", "1\t2");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.fmt, "(i1,i2)");
  EXPECT_EQ(r.line, "1 2");
}

TEST(FindfmtErr, OtherStatusesAndLongLines) {
  su::init_findfmt();
  // findfmt_err takes the status from ierr_fmt and not from an argument, so the test sets it by
  // hand. A number without a text of its own is printed as it is, and position 0 leaves out the
  // pointer line.
  su::ierr_fmt = 13;
  su::findfmt_err("abc", 0);
  EXPECT_EQ(report(), (std::vector<std::string>{" FMT decode error number:13", " 'abc'"}));
  // The read error is shown as 5, which is 105 less 100. An empty line is echoed as one blank
  // between the quotes.
  su::ierr_fmt = -105;
  su::findfmt_err("", 1);
  EXPECT_EQ(report(), (std::vector<std::string>{" FindFMT: data line read failed, read error nber:   5", " ' '",
                                                "   ^----"}));
  // The echo is cut at 132 columns, so the closing quote of this line is lost. Position 5 gives
  // four dashes before the caret.
  const std::string long_line(140, 'x');
  su::ierr_fmt = 7;
  su::findfmt_err(long_line, 5);
  EXPECT_EQ(report(), (std::vector<std::string>{" FindFMT: invalid character in a numeric field !",
                                                (" " + long_line).substr(0, 132), " ----^"}));
  su::findfmt_err(long_line, 1);
  EXPECT_EQ(report()[2], " ^");
  su::ierr_fmt = 0;
  su::findfmt_err("abc", 1);
  EXPECT_EQ(report()[2], " ^");  // status 0 writes nothing
  su::ierr_fmt = -1;
  // Empties the report and starts the line counter at 7; inc_linenum then adds to that value.
  su::init_findfmt(7);
  su::findfmt_err("abc", 1);
  EXPECT_EQ(su::mess_findfmt.n_lines, 0);
  EXPECT_EQ(su::line_nb, 7);
  su::inc_linenum(3);
  EXPECT_EQ(su::line_nb, 10);
}

TEST(Findfmt, ReadsFromUnitSkippingComments) {
  const std::string in = std::string(KVX_TEST_DATA) + "/strings/mask_data.txt";
  // The process id in the name keeps test runs going on at the same time from writing to one echo
  // file.
  const std::string echo = std::string(KVX_BINARY_DIR) + "/strings_echo_" + std::to_string(::getpid()) + ".txt";
  const int u = 31;
  const int e = 32;
  ASSERT_TRUE(kvx_base::open_read(u, in));
  ASSERT_TRUE(kvx_base::open_write(e, echo));
  // The counter starts at 10 and skipped lines count too: three skipped and one used make 14, so
  // the report names the true place in the file.
  su::init_findfmt(10);
  std::string line(20, ' ');
  std::string fmt(20, ' ');
  // '! note', '# note' and the blank line are skipped; ' ! note' is data.
  su::findfmt(u, line, "I", fmt, e);
  EXPECT_EQ(su::ierr_fmt, 7);
  EXPECT_EQ(line, kvx_base::fit(" ! note", 20));
  EXPECT_EQ(su::line_nb, 14);
  EXPECT_EQ(report().back(), " => Please check your input file at line:     14 !");
  su::findfmt(u, line, "II", fmt, e);
  EXPECT_EQ(su::ierr_fmt, 0);
  EXPECT_EQ(kvx_base::trimmed(fmt), "(i2,i2)");
  EXPECT_EQ(su::line_nb, 15);
  // End of file: one line appended to the report, which never exceeds five.
  su::findfmt(u, line, "II", fmt, e);
  EXPECT_EQ(su::ierr_fmt, -1);
  // Four of the five lines are still the report of the first call, since the good read in between
  // did not clear it. The end of the file adds the fifth, and a further call adds no more.
  ASSERT_EQ(su::mess_findfmt.n_lines, 5);
  EXPECT_EQ(su::mess_findfmt.line_texts[4], " => Non FATAL End of file !,  logical unit:   31");
  su::findfmt(u, line, "II", fmt, e);
  EXPECT_EQ(su::ierr_fmt, -1);
  EXPECT_EQ(su::mess_findfmt.n_lines, 5);
  kvx_base::close_unit(u);
  kvx_base::close_unit(e);

  // Reading the echo back shows that skipped lines are echoed as well, and that reaching the end
  // of the file adds nothing.
  ASSERT_TRUE(kvx_base::open_read(e, echo));
  std::vector<std::string> echoed;
  std::string s;
  while (kvx_base::read_line(e, s) == kvx_base::read_status::ok) echoed.push_back(s);
  kvx_base::close_unit(e);
  std::remove(echo.c_str());
  EXPECT_EQ(echoed, (std::vector<std::string>{"! note", "# note", "", " ! note", "12 3"}));
}

TEST(NumcolFromNumfmt, Columns) {
  // Each field counts its repeat factor times its width, and decimals add nothing: 3F10.4 gives
  // 30, 2X gives 2 and I5 gives 5, together 37. Blanks inside the format are ignored.
  const std::vector<std::pair<std::string, int>> good = {
      {"(3F10.4,2X,I5)", 37}, {"(I5)", 5}, {"( f8.3 , i4 )", 12}, {"(2X)", 2}, {"(E12.4,G9.2)", 21},
  };
  for (const auto& [f, n] : good) {
    su::init_err_string();
    int32_t ncol = -1;
    su::numcol_from_numfmt(f, ncol);
    EXPECT_EQ(ncol, n) << f;
    EXPECT_FALSE(su::err_string) << f;
  }
  const std::string mess = "Illegal format string passed to subroutine:  NumCol_from_NumFmt";
  // A text field spoils the whole format even beside a valid I5, and so does a descriptor without
  // its number. The count is then 0 and not a partial sum.
  for (const std::string f : {"(A10)", "(I5,A3)", "(X)", "(F)", "()"}) {
    su::init_err_string();
    int32_t ncol = -1;
    su::numcol_from_numfmt(f, ncol);
    EXPECT_EQ(ncol, 0) << f;
    EXPECT_TRUE(su::err_string) << f;
    EXPECT_EQ(su::err_string_mess, mess) << f;
  }
  // The pair is not cleared on entry.
  int32_t ncol = 0;
  su::numcol_from_numfmt("(I3)", ncol);
  EXPECT_EQ(ncol, 3);
  EXPECT_TRUE(su::err_string);
}

}  // namespace

// The steps may be called alone: positions and lengths outside the texts
// never make them read or write outside.
TEST(FindfmtSteps, OutOfRangeArgumentsStayInside) {
  std::string line = "12 ab";
  int32_t pos = -3;
  int32_t width = -1;
  // A step called alone has no init_findfmt before it, so a status left by another test has to be
  // cleared here.
  su::ierr_fmt = 0;
  // A negative column counts as before the line; a length beyond the text as
  // its end.
  su::treatnumerfield(-1, line, 500, pos, width);
  EXPECT_EQ(su::ierr_fmt, 0);
  // The position ends up as the number of columns used, here the two digits of "12".
  EXPECT_EQ(pos, 2);
  EXPECT_EQ(width, 2);

  int32_t code = 51;  // a word of at most 3 characters
  int32_t nblank = -1;
  pos = 2;
  su::treatmcharfield(code, line, 500, pos, nblank);
  EXPECT_EQ(su::ierr_fmt, 0);
  // In ASCII 51 is the digit 3 and 50 the digit 2: the step lowers the code to the length of the
  // word found, "ab". The blank before the word is counted apart in nblank.
  EXPECT_EQ(code, 50);
  EXPECT_EQ(pos, 5);
  EXPECT_EQ(nblank, 1);

  code = 7;
  int32_t mask_pos = -4;
  su::sgetftmfield(code, "IF", mask_pos, 2);
  // A position before the mask moves on by one and yields code 0, with no letter of the mask
  // taken.
  EXPECT_EQ(code, 0);
  EXPECT_EQ(mask_pos, -3);
  EXPECT_EQ(su::ierr_fmt, 0);

  std::string fmt(4, ' ');
  int32_t fmt_pos = -2;
  width = 3;
  su::buildfmt(-1, width, fmt_pos, fmt);
  // A start before the text is treated like a format that does not fit: status 9, with nothing
  // written.
  EXPECT_EQ(su::ierr_fmt, 9);
  EXPECT_EQ(fmt, "    ");
}
