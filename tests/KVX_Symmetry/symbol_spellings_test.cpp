// Space-group symbols as crystallographers write them: the seven settings
// built from their Hall symbols in the H-M mode too, the usual writings of
// CIF files and papers read as the tabulated setting they name, and
// symbols that name no group (or another group than the one built)
// refused with a message. Each build is compared with an independent
// reading of its group: operators from International Tables Vol. A, or the
// operators of the tabulated setting's Hall symbol.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "KVX_Sym_Table.h"
#include "KVX_Symmetry.h"
#include "KVX_Symmetry/space_group_text.h"
#include "KVX_Symmetry/internal.h"

using namespace kvx_crystallographic_symmetry;
namespace tab = kvx_symmetry_tables;

namespace {

// An operator as a rotation and a translation in 24ths within the cell.
using op24 = std::pair<mat3<int32_t>, std::array<int, 3>>;

std::set<op24> op_set(const spacegroup_record& g) {
  std::set<op24> s;
  for (const symop_record& o : g.symop) {
    std::array<int, 3> t{};
    for (int k = 0; k < 3; ++k) t[k] = ((static_cast<int>(std::lround(24.0 * o.tr[k])) % 24) + 24) % 24;
    s.insert({o.rot, t});
  }
  return s;
}

// The operators of a list of texts, each with each centring vector given.
std::set<op24> op_set_of_texts(const std::vector<std::string>& texts,
                               const std::vector<std::array<int, 3>>& centring) {
  std::set<op24> s;
  for (const std::string& t : texts) {
    mat3<int32_t> r{};
    vec3<float> v{};
    read_xsym(t, 1, r, &v);
    EXPECT_FALSE(err_symm) << t;
    for (const std::array<int, 3>& c : centring) {
      std::array<int, 3> k{};
      for (int i = 0; i < 3; ++i) k[i] = ((static_cast<int>(std::lround(24.0 * v[i])) + c[i]) % 24 + 24) % 24;
      s.insert({r, k});
    }
  }
  return s;
}

spacegroup_record build(std::string_view text, std::optional<std::string_view> mode = std::nullopt) {
  spacegroup_record g;
  set_spacegroup(text, g, nullptr, std::nullopt, mode);
  return g;
}

// The first settings row spelled so (trailing blanks aside); 0 when none.
int row_spelled(std::string_view spelling) {
  tab::set_spgr_info();
  for (size_t i = 0; i < tab::spgr_info.size(); ++i)
    if (kvx_base::trimmed(tab::spgr_info[i].hm_symbol) == spelling) return static_cast<int>(i) + 1;
  return 0;
}

// The record of a settings row built from its Hall symbol.
spacegroup_record from_row_hall(int row) {
  tab::set_spgr_info();
  return build(kvx_base::trimmed(tab::spgr_info[static_cast<size_t>(row - 1)].hall_symbol), "HAL");
}

const std::vector<std::array<int, 3>> primitive = {{0, 0, 0}};

TEST(SymbolSpellings, SevenSettingsBuiltFromTheirHallSymbolsInHmMode) {
  for (const int row : {211, 213, 215, 375, 429, 457, 463}) {
    tab::set_spgr_info();
    const std::string spelling = kvx_base::trimmed(tab::spgr_info[static_cast<size_t>(row - 1)].hm_symbol);
    SCOPED_TRACE(spelling);
    const spacegroup_record want = from_row_hall(row);
    ASSERT_FALSE(err_symm) << err_symm_mess;
    const spacegroup_record g = build(spelling, "HMS");
    ASSERT_FALSE(err_symm) << err_symm_mess;
    EXPECT_EQ(op_set(g), op_set(want));
    EXPECT_EQ(g.number, tab::spgr_info[static_cast<size_t>(row - 1)].group_number);
    EXPECT_EQ(g.hall_symbol, kvx_base::trimmed(tab::spgr_info[static_cast<size_t>(row - 1)].hall_symbol));
    EXPECT_EQ(g.setting_type, "Generated from Hall symbol");
    // The same as the build without a mode.
    EXPECT_EQ(op_set(build(spelling)), op_set(g));
  }
  // P 21 n m (No. 31), International Tables: x,y,z; x+1/2,-y,-z+1/2;
  // x+1/2,-y,z+1/2; x,y,-z.
  EXPECT_EQ(op_set(build("P 21 n m", "HMS")),
            op_set_of_texts({"x,y,z", "x+1/2,-y,-z+1/2", "x+1/2,-y,z+1/2", "x,y,-z"}, primitive));
}

// Usual writings, each with the tabulated spelling it stands for.
struct writing {
  const char* text;
  const char* spelling;
};
const writing usual_writings[] = {
    {"R 3:H", "R 3"},
    {"R -3 m:H", "R -3 M"},
    {"R -3 c :H", "R -3 C"},
    {"R 3 :R", "R 3:R"},
    {"r 3 2 : r", "R 3 2:R"},
    {"F d -3 m:2", "F D -3 M"},
    {"F d -3 m :1", "F D -3 M:1"},
    {"Fd-3m:2", "F D -3 M"},
    {"I 41/a m d:2", "I 41/A M D"},
    {"P 4/n :1", "P 4/N:1"},
    {"P 4/n m m :1", "P 4/N M M:1"},
    {"P  21/c", "P 21/C"},
    {"P2_1/c", "P 21/C"},
    {"P2(1)/c", "P 21/C"},
    {"P 2_1/c", "P 21/C"},
    {"P 4_2/m n m", "P 42/M N M"},
    {"P 2(1) 2(1) 2(1)", "P 21 21 21"},
    {"P 6_3/m m c", "P 63/M M C"},
    {" p 6_3  / m m c ", ""},  // a blank inside a word is no usual writing
};

TEST(SymbolSpellings, UsualWritingsReadAsTheTabulatedSetting) {
  for (const writing& w : usual_writings) {
    SCOPED_TRACE(w.text);
    const int row = row_spelled(w.spelling);
    if (row == 0) {
      EXPECT_TRUE(build(w.text, "HMS").symop.empty());
      EXPECT_TRUE(err_symm);
      continue;
    }
    // The setting the spelling names: the row's Hall symbol.
    const spacegroup_record want = from_row_hall(row);
    ASSERT_FALSE(err_symm) << err_symm_mess;
    for (const std::optional<std::string_view> mode : {std::optional<std::string_view>(), std::optional<std::string_view>("HMS")}) {
      const spacegroup_record g = build(w.text, mode);
      ASSERT_FALSE(err_symm) << (mode ? *mode : "no mode") << ": " << err_symm_mess;
      EXPECT_EQ(op_set(g), op_set(want)) << (mode ? *mode : "no mode");
      EXPECT_EQ(g.number, want.number);
      EXPECT_EQ(kvx_base::upper(g.hm_symbol), w.spelling);
    }
    // The generators of International Tables are tabulated for the
    // spellings without a suffix.
    if (std::string_view(w.spelling).find(':') != std::string_view::npos) continue;
    const spacegroup_record itc = build(w.text, "ITC");
    ASSERT_FALSE(err_symm) << "ITC: " << err_symm_mess;
    EXPECT_EQ(itc.number, want.number);
  }
}

TEST(SymbolSpellings, UsualWritingsAgainstInternationalTables) {
  // P 21/c (No. 14, unique axis b, cell choice 1).
  const std::set<op24> p21c =
      op_set_of_texts({"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"}, primitive);
  for (const char* text : {"P2_1/c", "P2(1)/c", "P 2_1/c", "p  21/c"}) {
    EXPECT_EQ(op_set(build(text)), p21c) << text;
    EXPECT_EQ(op_set(build(text, "HMS")), p21c) << text;
  }
  // R 3 (No. 146) on hexagonal axes, and on rhombohedral axes.
  const std::set<op24> r3_hex = op_set_of_texts({"x,y,z", "-y,x-y,z", "-x+y,-x,z"}, {{0, 0, 0}, {16, 8, 8}, {8, 16, 16}});
  const std::set<op24> r3_rho = op_set_of_texts({"x,y,z", "z,x,y", "y,z,x"}, primitive);
  for (const char* text : {"R 3:H", "R 3 :H", "r 3:h", "R3:H"}) {
    EXPECT_EQ(op_set(build(text)), r3_hex) << text;
    EXPECT_EQ(op_set(build(text, "HMS")), r3_hex) << text;
  }
  EXPECT_EQ(op_set(build("R 3 :R")), r3_rho);
  EXPECT_EQ(op_set(build("R 3 :R", "HMS")), r3_rho);
}

TEST(SymbolSpellings, TabulatedTextsKeepTheirReading) {
  // "P 4 2" is the Hall symbol of P 4 2 2 (No. 89), not P 42 (No. 77).
  const spacegroup_record g = build("P 4 2");
  ASSERT_FALSE(err_symm) << err_symm_mess;
  EXPECT_EQ(g.number, 89);
  EXPECT_EQ(g.multip, 8);
  // With a row spelled "P 2 1" beside the row "P 21", "P 2_1" names the
  // screw axis alone, and "P2_1" without blanks names neither.
  tab::set_spgr_info();
  tab::spgr_info[0].hm_symbol = kvx_base::fit("P 2 1", tab::hm_symbol_len);
  std::string spelling;
  EXPECT_EQ(detail::usual_spelling("p 2_1", spelling), detail::compact_match::one);
  EXPECT_EQ(spelling, "P 21");
  EXPECT_FALSE(err_symm);
  spelling.clear();
  EXPECT_EQ(detail::usual_spelling(" P2_1", spelling), detail::compact_match::several);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, " Space-group symbol P2_1 stands for several symbols: P 2 1, P 21");
  EXPECT_EQ(spelling, "");
  init_err_symm();
  tab::set_spgr_info();
}

TEST(SymbolSpellings, SymbolsThatNameNoGroupRefused) {
  // Texts that no row spells and that are not read whole, or whose
  // operators are not the group their letters name.
  for (const char* text : {"P", "P 21//c", "P21/c/c", "P 2/1 c", "P4 3", "P 21/c 1 1 1", "P21/c:b", "P 63/mmc",
                           "P 42/mnm", "I 41/amd", "C -4 2 b", "P 1 1", "P 3/m", "P 1/m", "P -2",
                           "P 4 3 2 1", "P 2/m 2/m", "P 4 2 3 1", "P 4 2 c 2"}) {
    SCOPED_TRACE(text);
    const spacegroup_record g = build(text, "HMS");
    EXPECT_TRUE(err_symm);
    EXPECT_EQ(err_symm_mess, std::string(" Wrong space-group symbol: ") + text);
    EXPECT_TRUE(g.symop.empty());
  }
  // Operators that are no group name the product at fault; the check of
  // the symbol's cells keeps its own messages.
  for (const char* text : {"P 41/m", "P 2 2"}) {
    const spacegroup_record g = build(text, "HMS");
    EXPECT_TRUE(err_symm) << text;
    EXPECT_EQ(err_symm_mess.rfind(" The operators do not form a group: ", 0), 0u) << err_symm_mess;
    EXPECT_TRUE(g.symop.empty()) << text;
  }
  build("P 5", "HMS");
  EXPECT_EQ(err_symm_mess, " The fivefold axis is not allowed");
  build("P 6 22", "HMS");
  EXPECT_EQ(err_symm_mess, " The symbol: 2 has been repeated within the same symmetry direction");
}

TEST(SymbolSpellings, FullSymbolsBuildTheirGroup) {
  // Full symbols no row spells, each with the short symbol of its setting.
  const writing full[] = {
      {"P 4/m 2/m 2/m", "P 4/M M M"},
      {"P 21/b 21/c 21/a", "P B C A"},
      {"P 2/m 2/m 2/m", "P M M M"},
      {"P 42/m 21/n 2/m", "P 42/M N M"},
      {"P 6/m 2/m 2/m", "P 6/M M M"},
      {"P 4/m -3 2/m", "P M -3 M"},
      {"F 4/m -3 2/m", "F M -3 M"},
      {"I 4/m -3 2/m", "I M -3 M"},
  };
  for (const writing& w : full) {
    SCOPED_TRACE(w.text);
    const spacegroup_record g = build(w.text, "HMS");
    ASSERT_FALSE(err_symm) << err_symm_mess;
    EXPECT_EQ(op_set(g), op_set(from_row_hall(row_spelled(w.spelling))));
  }
}

// What a word of a symbol may hold, cell after cell; and what the cutting
// refuses rather than overwrite.
TEST(SymbolSpellings, WordsReadWholeOrRefused) {
  auto cells = [](std::string_view w) {
    hm_cut c{};
    for (auto& d : c) d.fill(' ');
    for (size_t p = 0; p < w.size(); ++p) c[0][p] = w[p];
    return c;
  };
  for (const char* w : {"1", "2", "3", "4", "6", "21", "31", "32", "41", "42", "43", "61", "62", "63", "64", "65",
                        "-1", "-3", "-4", "-6", "M", "A", "B", "C", "N", "D", "2/M", "21/C", "4/N", "42/M", "6/M",
                        "63/M"})
    EXPECT_TRUE(detail::hm_words_read_whole(cells(w))) << w;
  for (const char* w : {"22", "12", "44", "-2", "-", "-21", "1/M", "3/M", "/M", "2/", "21/", "M2", "2M", "MN",
                        "2//", "P", "2/1", "4/3", "-4/M"})
    EXPECT_FALSE(detail::hm_words_read_whole(cells(w))) << w;
  char lattice = ' ';
  hm_cut c{};
  int n = 0;
  EXPECT_TRUE(detail::cut_hm_symbol("P21/C", lattice, c, n));
  EXPECT_EQ(lattice, 'P');
  EXPECT_EQ(n, 1);
  EXPECT_EQ(c[0], (std::array<char, 4>{'2', '1', '/', 'C'}));
  EXPECT_TRUE(detail::cut_hm_symbol("F D -3 M", lattice, c, n));
  EXPECT_EQ(n, 3);
  for (const char* text : {"", "   ", "X 1", "P", "P 63/MMC", "P 21/C 1 1 1", "P 1 2 3 4"})
    EXPECT_FALSE(detail::cut_hm_symbol(text, lattice, c, n)) << text;
}

// The check that operators are the group a symbol names, on every tabulated
// spelling built by the symbol reader: all pass but two of the seven
// settings that are built from their Hall symbols, C 4 2 21 and F -4 d 2,
// which the reader builds as other groups (C 4 2 2, and No. 121 for 122).
// (C -4 b 2, built as No. 111 for 117, passes: on the C cell its letters
// name elements that both groups hold.)
TEST(SymbolSpellings, SymbolNamesOperatorsOnEveryTabulatedSpelling) {
  tab::set_spgr_info();
  std::vector<std::string> refused;
  for (const tab::spgr_info_row& r : tab::spgr_info) {
    const std::string spelling = kvx_base::trimmed(r.hm_symbol);
    if (spelling.find(':') != std::string::npos) continue;
    int32_t system = 0, centred = 0, lattice = 0, n = 0;
    std::vector<mat3<int32_t>> rot;
    std::vector<vec3<float>> tr;
    std::string bravais;
    get_so_from_hms(system, centred, lattice, n, rot, tr, bravais, spelling);
    ASSERT_FALSE(err_symm) << spelling << ": " << err_symm_mess;
    const std::vector<symop_record> ops = detail::expand_ops(n, rot, tr, centred, {}, detail::current_lattice());
    if (!detail::hm_symbol_names_operators(spelling, ops) &&
        std::find(refused.begin(), refused.end(), spelling) == refused.end())
      refused.push_back(spelling);
  }
  EXPECT_EQ(refused, (std::vector<std::string>{"C 4 2 21", "F -4 D 2"}));
}

}  // namespace

namespace {

// A text and the tabulated spelling whose row it names.
struct names_row {
  const char* text;
  const char* spelling;
};

// Texts naming one tabulated setting: e-glide names of International
// Tables paired with the older letters (the first setting listed where an
// e-glide name stands for two), the other letter of an e-glide, full
// symbols with and without a suffix, tabs, a typographic minus, screws
// written with subscripts.
const names_row one_setting_texts[] = {
    {"C m c e", "C M C A"},   {"Cmce", "C M C A"},         {"C c m e", "C C M B"},   {"A e m a", "A B M A"},
    {"A e a m", "A C A M"},   {"B b e m", "B B C M"},       {"B m e b", "B M A B"},   {"C m m e", "C M M A"},
    {"A e m m", "A B M M"},   {"C c c e", "C C C A"},       {"Ccce:1", "C C C A:1"},  {"A e a a", "A B A A"},
    {"B b e b", "B B C B"},   {"A e a 2", "A B A 2"},       {"B b e 2", "B B A 2"},   {"A e m 2", "A B M 2"},
    {"C m 2 e", "C M 2 A"},   {"A b a m", "A C A M"},       {"C m c b", "C M C A"},   {"C c m a", "C C M B"},
    {"A c m a", "A B M A"},   {"B b a m", "B B C M"},       {"B m c b", "B M A B"},
    {"P 21/n 21/m 21/a", "P N M A"},  {"P 63/m 2/m 2/c", "P 63/M M C"}, {"F 41/d -3 2/m", "F D -3 M"},
    {"P 4/n 21/m 2/m :2", "P 4/N M M"}, {"P 4/n 21/m 2/m:1", "P 4/N M M:1"}, {"R -3 2/m :H", "R -3 M"},
    {"P\t21/c", "P 21/C"},    {"\tP 21/c ", "P 21/C"},      {"F d \xE2\x88\x92" "3 m", "F D -3 M"},
    {"P 4_2 2_1 2", "P 42 21 2"}, {"P2_12_12_1", "P 21 21 21"},
};

}  // namespace

// Each text builds the operators of its row's Hall symbol, with the row's
// number, in the mode without a name, "HMS" and (without a suffix) "ITC".
TEST(SymbolSpellings, NamesOfOneSettingGiveItsRow) {
  for (const names_row& x : one_setting_texts) {
    SCOPED_TRACE(x.text);
    const int row = row_spelled(x.spelling);
    ASSERT_GT(row, 0) << x.spelling;
    const spacegroup_record want = from_row_hall(row);
    ASSERT_FALSE(err_symm) << err_symm_mess;
    std::vector<std::optional<std::string_view>> modes = {std::nullopt, "HMS"};
    // "ITC" where the tabulated spelling itself has generators in that mode.
    if (std::string_view(x.text).find(':') == std::string_view::npos) {
      build(x.spelling, "ITC");
      if (!err_symm) modes.push_back("ITC");
    }
    for (const auto& mode : modes) {
      const spacegroup_record g = build(x.text, mode);
      ASSERT_FALSE(err_symm) << mode.value_or("none") << ": " << err_symm_mess;
      EXPECT_EQ(g.number, want.number) << mode.value_or("none");
      EXPECT_EQ(op_set(g), op_set(want)) << mode.value_or("none");
    }
  }
}

TEST(SymbolSpellings, CmceAgainstInternationalTables) {
  // C m c e (No. 64), origin at the centre 2/m, C-centred.
  const std::set<op24> cmce = op_set_of_texts({"x,y,z", "-x,-y+1/2,z+1/2", "-x,y+1/2,-z+1/2", "x,-y,-z", "-x,-y,-z",
                                               "x,y+1/2,-z+1/2", "x,-y+1/2,z+1/2", "-x,y,z"},
                                              {{0, 0, 0}, {12, 12, 0}});
  for (const char* text : {"C m c e", "Cmce", "C m c a", "C m c b", "C 2/m 2/c 21/e"}) {
    EXPECT_EQ(op_set(build(text)), cmce) << text;
    EXPECT_EQ(op_set(build(text, "HMS")), cmce) << text;
  }
}

TEST(SymbolSpellings, SymbolsNamingSeveralGroupsRefused) {
  struct refusal {
    const char* text;
    const char* message;
  };
  const refusal cases[] = {
      {"P 3 m", " Space-group symbol P 3 m stands for several groups: P 3 m 1, P 3 1 m"},
      {"P 3 c", " Space-group symbol P 3 c stands for several groups: P 3 c 1, P 3 1 c"},
      {"P -3 m", " Space-group symbol P -3 m stands for several groups: P -3 1 m, P -3 m 1"},
      {"P -3 c", " Space-group symbol P -3 c stands for several groups: P -3 1 c, P -3 c 1"},
      {"P 3 2", " Space-group symbol P 3 2 stands for several groups: P 3 1 2, P 3 2 1"},
      {"P 31 2", " Space-group symbol P 31 2 stands for several groups: P 31 1 2, P 31 2 1"},
      {"P -6 m", " Space-group symbol P -6 m stands for several groups: P -6 m 2, P -6 2 m"},
      {"P -6 c", " Space-group symbol P -6 c stands for several groups: P -6 c 2, P -6 2 c"},
      {"P 6 2", " Wrong space-group symbol: P 6 2"},
  };
  for (const refusal& c : cases) {
    const spacegroup_record g = build(c.text, "HMS");
    EXPECT_TRUE(err_symm) << c.text;
    EXPECT_EQ(err_symm_mess, c.message);
    EXPECT_TRUE(g.symop.empty()) << c.text;
  }
  const spacegroup_record g = build("P -6 2", "HMS");
  EXPECT_TRUE(err_symm);
  EXPECT_NE(err_symm_mess.find("stands for several groups"), std::string::npos) << err_symm_mess;
}

// The same texts written without blanks, in every mode that reads H-M
// symbols: the groups named are those of the spaced writing.
TEST(SymbolSpellings, CompactSymbolsNamingSeveralGroupsRefused) {
  struct refusal {
    const char* text;
    const char* groups;
  };
  const refusal cases[] = {
      {"P3m", "P 3 m 1, P 3 1 m"},     {"P3c", "P 3 c 1, P 3 1 c"},     {"P-3m", "P -3 1 m, P -3 m 1"},
      {"p-3c", "P -3 1 c, P -3 c 1"},  {"P-6m", "P -6 m 2, P -6 2 m"},
      {"P-62", "P -6 m 2, P -6 c 2, P -6 2 m, P -6 2 c"},   {"P-6c", "P -6 c 2, P -6 2 c"},   {"P322", "P 32 1 2, P 32 2 1"},
  };
  for (const refusal& c : cases) {
    for (const auto& mode : {std::optional<std::string_view>(), std::optional<std::string_view>("HMS"),
                             std::optional<std::string_view>("ITC")}) {
      SCOPED_TRACE(std::string(c.text) + " / " + std::string(mode.value_or("none")));
      const spacegroup_record g = build(c.text, mode);
      EXPECT_TRUE(err_symm);
      EXPECT_EQ(err_symm_mess, std::string(" Space-group symbol ") + c.text + " stands for several groups: " + c.groups);
      EXPECT_TRUE(g.symop.empty());
    }
  }
}

// Texts that the table spells without blanks keep their group (numbers of
// International Tables): a compact text is refused only when no row reads so.
TEST(SymbolSpellings, CompactTabulatedTrigonalAndHexagonalTextsKeepTheirGroup) {
  const std::pair<const char*, int> cases[] = {
      {"P321", 150}, {"P312", 149}, {"P31m", 157}, {"P3m1", 156}, {"P32", 145}, {"P62", 171}, {"P6222", 180},
      {"P3112", 151}, {"P-3m1", 164}, {"P-31m", 162}, {"P-6m2", 187}, {"P-62m", 189}, {"P-62c", 190}, {"P6mm", 183},
  };
  for (const auto& [text, number] : cases) {
    for (const auto& mode : {std::optional<std::string_view>(), std::optional<std::string_view>("HMS")}) {
      const spacegroup_record g = build(text, mode);
      ASSERT_FALSE(err_symm) << text << ": " << err_symm_mess;
      EXPECT_EQ(g.number, number) << text;
    }
  }
}

// Texts of which some character would be left unread, or that name a
// setting whose origin the table does not give: refused, naming the text.
TEST(SymbolSpellings, TextsNotReadWholeRefused) {
  struct part_read {
    const char* text;
    std::optional<std::string_view> mode;
  };
  const part_read cases[] = {
      {"P4_2_12", {}},          {"P4(2)(1)2", {}},          {"P4(2)(1)2", "HMS"},    {"P 4/n m m :", {}},
      {"P 4/n m m :", "HMS"},   {"R 3 :", "HMS"},           {"P2(3)", {}},           {"I2(3)", {}},
      {"F2(3)", "HMS"},         {"P 2 2 ()", {}},           {"P 2 2 (1 2)", {}},     {"P 1 21/c 1  junk", {}},
      {"P 1 21/c 1  junk", "HMS"}, {"P 21 21 21  (19)", {}}, {"-P 2ybc         junk", {}},
      {"-P 2ybc         junk", "HAL"}, {"1e1", {}},         {"14 15", {}},           {"+14", "ITC"},
      {"14 15", "ITC"},         {"C 1 21/c 1", "HMS"},      {"I 1 21/a 1", "HMS"},   {"A 1 21/n 1", "HMS"},
      {"B 1 1 21/b", "HMS"},    {"C 1 21/m 1", "HMS"},      {"C 1 21 1", "HMS"},     {"I 1 21 1", "HMS"},
  };
  for (const part_read& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + std::string(c.mode.value_or("none")));
    const spacegroup_record g = build(c.text, c.mode);
    EXPECT_TRUE(err_symm);
    EXPECT_TRUE(g.symop.empty());
    EXPECT_EQ(g.multip, 0);
    EXPECT_EQ(err_symm_mess.find("IBRAVL"), std::string::npos) << err_symm_mess;
  }
  // The text in the message as given, outer blanks cut.
  build("  P 1 21/c 1  junk ", "HMS");
  EXPECT_EQ(err_symm_mess, " Wrong space-group symbol: P 1 21/c 1  junk");
  // A number with a fraction selects its integer part only without a mode.
  EXPECT_EQ(build("14.7").number, 14);
}

TEST(SymbolSpellings, BlanksTabsAndBytesInTexts) {
  // Hall symbols with runs of blanks or tabs: -P 2ybc is P 1 21/c 1 (No. 14).
  for (const char* text : {"-P  2ybc", "-p\t2ybc", "  -P 2ybc  "}) {
    for (const auto& mode : {std::optional<std::string_view>(), std::optional<std::string_view>("HAL")}) {
      const spacegroup_record g = build(text, mode);
      ASSERT_FALSE(err_symm) << text << ": " << err_symm_mess;
      EXPECT_EQ(g.number, 14) << text;
      EXPECT_EQ(g.hall_symbol, "-P 2ybc") << text;
    }
  }
  // Messages name the text, never an internal variable; bytes that are no
  // printable ASCII are shown escaped, whole.
  struct shown {
    const char* text;
    const char* message;
  };
  const shown cases[] = {
      {"\tX 1", " Wrong Hall symbol: X 1"},
      {"H 3", " Wrong Hall symbol: H 3"},
      {"F d \xE2\x88\x92" "3 q", " Wrong space-group symbol: F d \\xE2\\x88\\x923 q"},
      {"P 2\xC3\x97", " Wrong Hall symbol: P 2\\xC3\\x97"},
  };
  for (const shown& c : cases) {
    build(c.text);
    EXPECT_TRUE(err_symm) << c.text;
    EXPECT_EQ(err_symm_mess, c.message) << c.text;
  }
}

namespace {

// Symbols the table does not spell, built in "HMS" only when their
// operators are those of a setting International Tables give, elements in
// their places: compared with the operators written out by hand.
TEST(SymbolSpellings, UntabulatedSymbolsBuildTheOperatorsOfTheirSetting) {
  const std::vector<std::array<int, 3>> c_centred = {{0, 0, 0}, {12, 12, 0}};
  // C 2 2 2 (No. 21): in the C cell the 2_1 axes along a and b alternate
  // with the 2 axes; the origin stays on 222.
  EXPECT_EQ(op_set(build("C 21 21 2", "HMS")),
            op_set_of_texts({"x,y,z", "-x,-y,z", "x,-y,-z", "-x,y,-z"}, c_centred));
  // P 4 2 2 (No. 89): 2 and 2_1 axes alternate along [1-10].
  EXPECT_EQ(op_set(build("P 4 2 21", "HMS")),
            op_set_of_texts({"x,y,z", "-x,-y,z", "-y,x,z", "y,-x,z", "-x,y,-z", "x,-y,-z", "y,x,-z", "-y,-x,-z"},
                            primitive));
  EXPECT_FALSE(err_symm) << err_symm_mess;
}

// Symbols whose letters name a tabulated group in its setting, but whose
// operators, built from the letters, would put the elements elsewhere (the
// origin moved by a quarter of a cell): refused, naming the text.
TEST(SymbolSpellings, UntabulatedSymbolsWithTheOriginMovedRefused) {
  // C m a 2: the a-glide normal to b lies at y = 1/4 in C m m 2 (No. 35);
  // C 2 21 2: the 2_1 along b lies at x = 1/4 in C 2 2 2 (No. 21);
  // C m n 21: the n-glide normal to b at y = 1/4 in C m c 21 (No. 36);
  // C 21 a m: in C 2 m m (No. 35) the 2_1 along a and the a-glide normal to
  // b at y = 1/4; C 21 21 21: in C 2 2 21 (No. 20) the 2_1 along a at
  // y = 1/4.
  for (const char* text : {"C m a 2", "C 2 21 2", "C m n 21", "C 21 21 21", "C 21 a m", "c 2 21 21"}) {
    const spacegroup_record g = build(text, "HMS");
    EXPECT_TRUE(err_symm) << text;
    EXPECT_EQ(err_symm_mess, std::string(" Wrong space-group symbol: ") + text);
    EXPECT_TRUE(g.symop.empty()) << text;
  }
}

}  // namespace
