// Symmetry-element, Kovalev, moment and Seitz symbols, the operator listing
// and the magnetic operators.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "KVX_Base/texts.h"
#include "KVX_Base/units.h"
#include "KVX_Symmetry.h"

using namespace kvx_crystallographic_symmetry;

namespace {

namespace fs = std::filesystem;
using M = mat3<int32_t>;
using V = vec3<float>;

// Checks the texts made from a symmetry operator, and the reading and printing of magnetic ones,
// against strings worked out to the last blank. The symbol routines write into a string whose
// length the caller has set, and for element symbols, operator numbers and the listing the global
// hexa decides between cubic and hexagonal rotations. Cases that depend on hexa set it first and
// put it back to false at the end. After a failed look-up they read the shared err_symm and
// err_symm_mess.
const M one = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const M inv = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
const M two_z = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
const M three_hex = {{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}};  // -y,x-y,z
const M four_z = {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};

const std::string cubic_miss =
    " Try to re-write your S.O. using a rotational part identical to a S.O. of the space group P m -3 m";
const std::string hex_miss =
    " Try to re-write your S.O. using a rotational part identical to a S.O. of the space group P 6/m m m";

// Fills the string with # before the call, so that the expected text shows which positions were
// written, blanked or left alone: get_symel blanks the rest, get_seitz leaves it.
template <class F>
std::string call(F f, int len) {
  std::string s(static_cast<size_t>(len), '#');
  f(s);
  return s;
}

TEST(Symbols, ElementsKovalevAndMoments) {
  hexa = false;
  EXPECT_EQ(call([](std::string& s) { get_symel(one, s); }, 14), "  1           ");
  EXPECT_EQ(call([](std::string& s) { get_symel(inv, s); }, 14), " -1           ");
  EXPECT_EQ(call([](std::string& s) { get_symel(two_z, s); }, 14), "  2 ( 0, 0, z)");
  EXPECT_EQ(call([](std::string& s) { get_symkov(one, s); }, 21), "  1            ->  h1");
  EXPECT_EQ(call([](std::string& s) { get_symkov(inv, s); }, 21), " -1            -> h25");
  EXPECT_EQ(call([](std::string& s) { decodmatmag(one, s); }, 19), "( Mx, My, Mz)      ");
  EXPECT_EQ(call([](std::string& s) { decodmatmag(inv, s); }, 19), "(-Mx,-My,-Mz)      ");
  EXPECT_EQ(call([](std::string& s) { decodmatmag(two_z, s); }, 19), "(-Mx,-My, Mz)      ");
  // A hexagonal rotation on cubic axes: not found, blank text, cubic message.
  init_err_symm();
  EXPECT_EQ(call([](std::string& s) { get_symel(three_hex, s); }, 14), std::string(14, ' '));
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, cubic_miss);
  // decodmatmag searches both holohedries whatever the axes.
  EXPECT_EQ(call([](std::string& s) { decodmatmag(three_hex, s); }, 19), "(   -My, Mx-My, Mz)");
  // No reset stands between the failed get_symel and this check, so decodmatmag itself has cleared
  // the flag.
  EXPECT_FALSE(err_symm);

  hexa = true;
  EXPECT_EQ(call([](std::string& s) { get_symel(three_hex, s); }, 14), " 3+ ( 0, 0, z)");
  EXPECT_EQ(call([](std::string& s) { get_symkov(three_hex, s); }, 21), " 3+ ( 0, 0, z) ->  h3");
  EXPECT_EQ(call([](std::string& s) { decodmatmag(three_hex, s); }, 19), "(   -My, Mx-My, Mz)");
  EXPECT_EQ(call([](std::string& s) { get_symel({{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, s); }, 14),
            "  m ( x, y, 0)");
  // Rotations shared with the cubic rows keep the cubic moment texts.
  EXPECT_EQ(call([](std::string& s) { decodmatmag(one, s); }, 19), "( Mx, My, Mz)      ");
  EXPECT_EQ(call([](std::string& s) { get_symel(four_z, s); }, 14), std::string(14, ' '));
  EXPECT_EQ(err_symm_mess, hex_miss);
  hexa = false;
}

TEST(Symbols, SeitzSymbols) {
  hexa = false;
  EXPECT_EQ(call([](std::string& s) { get_seitz(2, {0, 0, 0.5f}, s); }, 26),
            "{-x,-y, z|  0   0  1/2}###");
  // The tiny negative x keeps its sign but prints as 0, and 0.1 gets no field at all, so the text
  // is 19 characters long and four # remain.
  EXPECT_EQ(call([](std::string& s) { get_seitz(1, {-0.0001f, 0.1f, -0.25f}, s); }, 23),
            "{ x, y, z|- 0 -1/4}####");
  EXPECT_EQ(call([](std::string& s) { get_seitz(25, {1, 2, 0.75f}, s); }, 23),
            "{-x,-y,-z| 1   2   3/4}");
  init_err_symm();
  // Cubic numbers run from 1 to 48, so 0 and 49 test both ends.
  for (int n : {0, 49, -3}) {
    EXPECT_EQ(call([n](std::string& s) { get_seitz(n, {0, 0, 0}, s); }, 10), std::string(10, ' '));
    EXPECT_TRUE(err_symm);
  }
  hexa = true;
  // The numberings of the two routines differ: on hexagonal axes 2 means -y,x-y,z here but 6z in
  // get_seitz_symbol, and the cubic 2z is 2 here but 10 there.
  EXPECT_EQ(call([](std::string& s) { get_seitz(2, {0, 0, 1.0f / 3}, s); }, 27),
            "{  -y, x-y, z|  0   0  1/3}");
  init_err_symm();
  // There are 24 hexagonal rotations, so 25, the cubic inversion, is out of range.
  call([](std::string& s) { get_seitz(25, {0, 0, 0}, s); }, 27);
  EXPECT_TRUE(err_symm);

  hexa = false;
  EXPECT_EQ(call([](std::string& s) { get_seitz_symbol(10, 1, {0, 0, 0.5f}, s); }, 16),
            "(2z|0,0,1/2)    ");
  // The second argument marks time reversal: -1 adds the prime, 1 and 0 add nothing. The 13
  // characters fill the string exactly.
  EXPECT_EQ(call([](std::string& s) { get_seitz_symbol(10, -1, {0, 0, 0.5f}, s); }, 13),
            "(2z|0,0,1/2)'");
  EXPECT_EQ(call([](std::string& s) { get_seitz_symbol(1, 0, {-0.25f, 0.5f, 1}, s); }, 18),
            "(1|-1/4,1/2,1)    ");
  hexa = true;
  EXPECT_EQ(call([](std::string& s) { get_seitz_symbol(2, 1, {0, 0, 1.0f / 6}, s); }, 12),
            "(6z|0,0,1/6)");
  hexa = false;
}

// Writes one operator, numbered 7, to a text file and returns its lines; an empty result means
// that write_sym printed nothing. The unit is closed before the file is read, so that buffered
// text has reached it.
std::vector<std::string> listing(const M& r, const V& t, float phase, bool mag) {
  const fs::path p = fs::temp_directory_path() / ("kvx_write_sym_" + std::to_string(::getpid()));
  const int unit = kvx_base::free_unit();
  EXPECT_TRUE(kvx_base::open_write(unit, p.string()));
  write_sym(unit, 7, r, t, phase, mag);
  kvx_base::close_unit(unit);
  std::vector<std::string> lines;
  std::ifstream in(p);
  for (std::string s; std::getline(in, s);) lines.push_back(s);
  fs::remove(p);
  return lines;
}

TEST(Symbols, OperatorListing) {
  hexa = false;
  EXPECT_EQ(listing(inv, {0, 0, 0}, 0.25f, true),
            (std::vector<std::string>{"   7 ::  -1 :: h25 :: -x,-y,-z :: {-x,-y,-z|  0   0   0 }",
                                      "      ( 7): (-Mx,-My,-Mz) MPhas:       0.2500"}));
  // Without the magnetic part there is one line. The shift by a whole cell stays as z+1, and 1/10
  // appears in the operator text but is left out of the Seitz part.
  EXPECT_EQ(listing(two_z, {-0.25f, 0.1f, 1}, 0, false),
            (std::vector<std::string>{
                "   7 ::   2 ( 0, 0, z) ::  h4 :: -x-1/4,-y+1/10,z+1 :: {-x,-y, z|-1/4 1  }"}));
  hexa = true;
  EXPECT_EQ(listing(two_z, {0, 0, 0.5f}, 0, true),
            (std::vector<std::string>{
                "   7 ::   2 ( 0, 0, z) ::  h4 :: -x,-y,z+1/2 :: {-x  ,  -y, z|  0   0  1/2}",
                "      ( 7): (-Mx   ,   -My, Mz) MPhas:       0.0000"}));
  // No hexagonal four-fold axis: the error and no line.
  EXPECT_TRUE(listing(four_z, {0, 0, 0}, 0, true).empty());
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, hex_miss);
  hexa = false;
}

TEST(Magnetic, ReadingMomentParts) {
  M m{};
  int32_t n = -1;
  // Each of the first three parts gives one row of the matrix, and the fourth gives n.
  read_msymm("MSYM -u,v,-w,1", m, n);
  EXPECT_FALSE(err_symm);
  EXPECT_EQ(m, (M{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}));
  EXPECT_EQ(n, 1);
  // The keyword may be missing, and a fourth part that is no number gives 0.
  read_msymm("  -u, v ,-w,x", m, n, true);
  EXPECT_FALSE(err_symm);
  EXPECT_EQ(m, (M{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}));
  EXPECT_EQ(n, 0);
  read_msymm("dsym w,-u,+v,-1", m, n, true);
  EXPECT_FALSE(err_symm);
  EXPECT_EQ(m, (M{{{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}}));
  EXPECT_EQ(n, -1);

  struct bad {
    const char* text;
    bool check;
    std::string mess;
  };
  const bad cases[] = {
      {"msym u,,w,1", false, " Blank operator field msym u,,w,1"},
      {"msym u,2v,w,1", false, " Invalid character... 2 in Sym. Op."},
      {"msym u,u,w,1", true, " The above operator is wrong msym u,u,w,1"},
      {"msym u,v,1", false, " Blank operator field msym u,v,1"},  // two components only
      {"msym u,v,w", false, " Blank operator field msym u,v,w"},  // nothing after the part
  };
  for (const bad& b : cases) {
    read_msymm(b.text, m, n, b.check);
    EXPECT_TRUE(err_symm) << b.text;
    EXPECT_EQ(err_symm_mess, b.mess);
  }
  read_msymm("msym u,u,w,1", m, n);  // no check: the singular matrix
  // The last bad text left the flag set, so this call must have cleared it.
  EXPECT_FALSE(err_symm);
  EXPECT_EQ(m, (M{{{1, 0, 0}, {1, 0, 0}, {0, 0, 1}}}));
}

TEST(Magnetic, ShubnikovSymbols) {
  // With layout true an optional false is passed, which selects the mx,my,mz form with a trailing
  // sign; with no value the u,v,w form is printed.
  auto sym = [](const M& r, const M& mm, V t, bool layout) {
    std::string s(40, ' ');
    get_shubnikov_operator_symbol(r, mm, t, s, layout ? std::optional<bool>(false) : std::nullopt);
    return kvx_base::trimmed(s);
  };
  EXPECT_EQ(sym(one, one, {0, 0, 0}, false), "(x,y,z;u,v,w)");
  EXPECT_EQ(sym(one, M{{{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}}, {0.5f, 0, 0}, false),
            "(x+1/2,y,z;u,0,w)");
  EXPECT_EQ(sym(one, M{}, {0, 0, 0}, false), "(x,y,z;0,0,0)");
  EXPECT_EQ(sym(one, one, {0, 0, 0}, true), "x,y,z mx,my,mz +1");
  // The sign follows from mm = sign * det(r) * r, as moments are axial vectors. Here det(r) is -1,
  // so det(r) * r is the identity and the negated identity gives -1; the next check, with mm the
  // identity, gives +1.
  EXPECT_EQ(sym(inv, inv, {0, 0, 0}, true), "-x,-y,-z -mx,-my,-mz -1");
  EXPECT_EQ(sym(inv, one, {0, 0, 0}, true), "-x,-y,-z mx,my,mz +1");
  M minus3{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) minus3[i][j] = -three_hex[i][j];
  // Here det(r) is 1, so the negated matrix gives -1 and the matrix itself +1.
  EXPECT_EQ(sym(three_hex, minus3, {0, 0, 0}, true), "-y,x-y,z my,-mx+my,-mz -1");
  EXPECT_EQ(sym(three_hex, three_hex, {0, 0, 0}, true), "-y,x-y,z -my,mx-my,mz +1");
}

}  // namespace
