// record_dump: writes, as plain text, everything the space-group builder,
// the operator texts, the Hall symbols, the special positions and the Niggli
// reduction give on the benchmark's inputs: every field of every record,
// reals as their bit patterns. Two builds of the library give the same dump
// exactly when their results are the same, bit for bit, so a change meant
// only for speed is checked by comparing the dump before and after it
// (scripts/bench.sh --identity BASE).
//
//   record_dump > dump.txt
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "KVX_Cryst_Types.h"
#include "KVX_Math_3D.h"
#include "KVX_Math_Gen.h"
#include "KVX_String_Util.h"
#include "KVX_Sym_Table.h"
#include "KVX_Symmetry.h"

namespace {

namespace sym = kvx_crystallographic_symmetry;
namespace cm = kvx_crystal_metrics;

std::vector<std::string> lines_of(const std::string& name) {
  const char* dir = std::getenv("KVX_BENCH_INPUTS");
  const std::string path = std::string(dir ? dir : KVX_BENCH_INPUTS) + "/" + name;
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "record_dump: cannot open %s\n", path.c_str());
    std::exit(2);
  }
  std::vector<std::string> out;
  std::string s;
  while (std::getline(in, s)) {
    if (!s.empty() && s.back() == '\r') s.pop_back();
    if (s.empty() || s[0] == '#') continue;
    out.push_back(s);
  }
  return out;
}

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> f(1);
  for (char c : line) {
    if (c == '|') f.emplace_back();
    else f.back() += c;
  }
  return f;
}

void put(const char* key, const std::string& s) { std::printf(" %s=[%s]", key, s.c_str()); }
void put(const char* key, long v) { std::printf(" %s=%ld", key, v); }
void putf(float v) { std::printf(" %08x", std::bit_cast<uint32_t>(v)); }
template <class M>
void putm(const char* key, const M& m) {
  std::printf(" %s=", key);
  for (const auto& row : m)
    for (auto v : row) {
      if constexpr (std::is_same_v<std::decay_t<decltype(v)>, float>) putf(v);
      else std::printf(" %d", static_cast<int>(v));
    }
}
template <class V>
void putv(const char* key, const V& v) {
  std::printf(" %s=", key);
  for (auto x : v) putf(x);
}

void errors() {
  std::printf(" err=%d [%s] hexa=%d nlat=%d inlat=%d lat_ch=%d\n", sym::err_symm ? 1 : 0,
              sym::err_symm_mess.c_str(), sym::hexa ? 1 : 0, sym::nlat, sym::inlat, sym::lat_ch);
}

void dump_group(const std::string& what, const sym::spacegroup_record& g) {
  std::printf("GROUP %s\n", what.c_str());
  put("number", g.number);
  put("hm", g.hm_symbol);
  put("hall", g.hall_symbol);
  put("ghall", g.generalized_hall);
  put("system", g.crystal_system);
  put("laue", g.laue);
  put("pg", g.point_group);
  put("table", g.table_setting);
  put("type", g.setting_type);
  put("hexa", g.hexa);
  put("latc", g.lattice_char);
  put("lats", g.lattice_symbol);
  put("nlat", g.num_lattice);
  std::printf(" ltr=%dx%d", g.lattice_trans.rows(), g.lattice_trans.cols());
  for (int c = 0; c < g.lattice_trans.cols(); ++c)
    for (int r = 0; r < g.lattice_trans.rows(); ++r) putf(g.lattice_trans(r, c));
  put("bravais", g.bravais);
  put("centre", g.centre);
  put("centred", g.centred);
  putv("cc", g.centre_coord);
  put("num_ops", g.num_ops);
  put("multip", g.multip);
  put("num_gen", g.num_gen);
  putm("asu", g.asym_unit);
  std::printf("\n");
  std::printf(" ops %zu texts %zu\n", g.symop.size(), g.symop_symb.size());
  for (size_t k = 0; k < g.symop.size(); ++k) {
    putm(" r", g.symop[k].rot);
    putv("t", g.symop[k].tr);
    if (k < g.symop_symb.size()) put("s", g.symop_symb[k]);
    std::printf("\n");
  }
  for (size_t k = g.symop.size(); k < g.symop_symb.size(); ++k) std::printf(" s=[%s]\n", g.symop_symb[k].c_str());
  put("num_orbit", g.wyckoff.num_orbit);
  std::printf("\n");
  for (const sym::wyckoff_site_record& o : g.wyckoff.orbit) {
    if (o.multp == 0 && o.norb == 0 && o.site.empty() && o.str_orig.empty()) {
      bool blank = true;
      for (const std::string& t : o.str_orbit) blank = blank && t.empty();
      if (blank) {
        std::printf(" -\n");
        continue;
      }
    }
    put(" multp", o.multp);
    put("site", o.site);
    put("norb", o.norb);
    put("orig", o.str_orig);
    for (const std::string& t : o.str_orbit) std::printf(" [%s]", t.c_str());
    std::printf("\n");
  }
  errors();
}

void build(const std::string& text, const char* mode, sym::spacegroup_record& g) {
  sym::set_spacegroup(text, g, nullptr, std::nullopt,
                      mode ? std::optional<std::string_view>(mode) : std::nullopt);
  dump_group(text + " | " + (mode ? mode : "-"), g);
}

void dump_cell(const cm::crystal_cell_record& c) {
  putv(" cell", c.cell);
  putv("ang", c.ang);
  putv("cstd", c.cell_std);
  putv("astd", c.ang_std);
  putv("rcell", c.rcell);
  putv("rang", c.rang);
  putm("GD", c.GD);
  putm("GR", c.GR);
  putm("CO", c.Cr_Orth_cel);
  putm("OC", c.Orth_Cr_cel);
  putm("BL", c.BL_M);
  putm("BLi", c.BL_Minv);
  putf(c.cell_vol);
  putf(c.rcell_vol);
  std::printf(" %c\n", c.cart_type);
}

void niggli_all(const std::array<float, 6>& p) {
  std::printf("CELL");
  for (float x : p) putf(x);
  std::printf("\n");
  cm::crystal_cell_record rec;
  cm::set_crystal_cell({p[0], p[1], p[2]}, {p[3], p[4], p[5]}, rec);
  // With a reduced record wanted and without one (then the parameters alone
  // are formed).
  for (int form = 0; form < 5; ++form)
    for (int kind = 0; kind < 4; ++kind) {
      const bool with_trans = (kind & 1) != 0, with_record = kind < 2;
      std::array<float, 5> nf{};
      cm::crystal_cell_record out;
      kvx_base::mat3<float> trans{};
      kvx_base::mat3<float>* tp = with_trans ? &trans : nullptr;
      cm::crystal_cell_record* op = with_record ? &out : nullptr;
      std::array<float, 6> q = p;
      switch (form) {
        case 0:
          cm::niggli_cell_params(q[0], q[1], q[2], q[3], q[4], q[5], &nf, op, tp);
          break;
        case 1:
          cm::niggli_cell_abc(q, &nf, op, tp);
          break;
        case 2: {
          cm::niggli_matrix n = {{{rec.GD[0][0], rec.GD[1][1], rec.GD[2][2]},
                                  {rec.GD[1][2], rec.GD[0][2], rec.GD[0][1]}}};
          cm::niggli_cell_nigglimat(n, &nf, op, tp);
          putm(" n", n);
          break;
        }
        case 3: {
          cm::crystal_cell_record r = rec;
          cm::niggli_cell_type(r, &nf, op, tp);
          dump_cell(r);
          break;
        }
        default: {
          const auto& m = rec.Cr_Orth_cel;
          cm::niggli_cell_vect({m[0][0], m[1][0], m[2][0]}, {m[0][1], m[1][1], m[2][1]},
                               {m[0][2], m[1][2], m[2][2]}, &nf, op, tp);
          break;
        }
      }
      std::printf(" form %d trans %d record %d", form, with_trans ? 1 : 0, with_record ? 1 : 0);
      putv("q", q);
      putv("nf", nf);
      if (with_trans) putm("T", trans);
      std::printf(" err=%d [%s] err3d=%d [%s]\n", cm::err_crys ? 1 : 0, cm::err_crys_mess.c_str(),
                  kvx_math_3d::err_math3d ? 1 : 0, kvx_math_3d::err_math3d_mess.c_str());
      if (with_record) dump_cell(out);
    }
}

// Hall symbols beyond the table's: lower case, blanks, the inversion with
// its own translation, changes of basis, generators that form no group or
// another group than the lattice allows, and malformed symbols.
const char* const odd_hall_symbols[] = {
    "P 1", "-P 1", "P -1", "p 1", "  p 2yb", "-p 2ybc", "P2", "P  2", "P 2  ", " -P  2", "P 5", "P 21",
    "P 4'", "P 3'", "P 2*", "X 2", "-Q 2", "", "-", "P 4 3", "P 3 4", "P 6 3*", "P 4 6", "P 3x 3", "P 3 3y",
    "P 3 2", "P 3 2\"", "P 3x 2", "P 6x 2", "P 6y 2\"", "P 3y 2'", "P 3* 2", "-P 3* 2n", "P 61 2 (0 0 -1)",
    "P 31 2c (0 0 1)", "P 32 2c (0 0 -1)", "P 2 (1 2 3 4)", "P 2 (0 0 1)", "-P 2 (1 1 1)", "-I 4 2 (1 1 1)",
    "P 2 (-1 -2 -3)", "-P 2yc (0 6 9)", "-F 4 2 3 (1 1 1)", "F 4d 2 3 -1d", "I 4bw -1bw", "P 2 2 -1n",
    "P 2 2 -1", "-P 2 2 -1ab", "P 2 -2z", "P 2 -2zab", "-P -3", "P -3 -1", "-P -3 -1", "R 3c", "-R 3 2\"c",
    "P 4 2 3 -2", "-f 4 2 3", "F 4 2 3 -1d", "I 41 2 3 -1n", "P 4n 2n -1n", "P 61 2 2 2 2", "P 4 2 3 2 2",
    "C 2 -2 -1", "A 2 -2 -1a", "B 2ab -1ab", "P 2 2ab 3 -1", "P 65 2 (0 0 1) x", "P 4uvw 3 2", "P 6 2 3",
    "-P 4 2 3 -1 ab", "P 2\t2", "P 1 (1 1 1)", "-P 1 (1 1 1)", "P -1 (0 0 1)", "P -1ab", "P 2 -1ab (0 0 1)",
};

void dump_hall(const std::string& symbol) {
  int32_t system = 0, centred = 0, lattice = 0, n_ops = 0, n_gen = 0;
  std::vector<kvx_base::mat3<int32_t>> rot(384);
  std::vector<kvx_base::vec3<float>> tr(384);
  std::string lsym;
  kvx_base::vec3<float> centre{};
  sym::get_so_from_hall(system, centred, lattice, n_ops, rot, tr, lsym, centre, n_gen, symbol);
  std::printf("HALL [%s] system=%d centred=%d lattice=%d n=%d gen=%d lsym=[%s]", symbol.c_str(), system, centred,
              lattice, n_ops, n_gen, lsym.c_str());
  putv("c", centre);
  for (size_t k = 0; k < rot.size(); ++k) {
    if (static_cast<int>(k) >= n_ops && rot[k] == kvx_base::mat3<int32_t>{} && tr[k] == kvx_base::vec3<float>{})
      continue;
    std::printf(" #%zu", k);
    putm(" r", rot[k]);
    putv("t", tr[k]);
  }
  errors();
}

// The settings of the benchmark list built from each of their symbols, and
// the operators the Hall reader gives.
void dump_settings(const std::vector<std::string>& settings, sym::spacegroup_record& g) {
  for (const std::string& l : settings) {
    const auto f = split(l);
    if (f.size() < 3) continue;
    build(f[1], nullptr, g);
    build(f[1], "HMS", g);
    build(f[2], "HAL", g);
    build(f[2], nullptr, g);
    // The operators alone, as the Hall reader gives them.
    int32_t system = 0, centred = 0, lattice = 0, n_ops = 0, n_gen = 0;
    std::vector<kvx_base::mat3<int32_t>> rot(384);
    std::vector<kvx_base::vec3<float>> tr(384);
    std::string lsym;
    kvx_base::vec3<float> centre{};
    sym::get_so_from_hall(system, centred, lattice, n_ops, rot, tr, lsym, centre, n_gen, f[2]);
    std::printf("HALL %s system=%d centred=%d lattice=%d n=%d gen=%d lsym=[%s]", f[2].c_str(), system, centred,
                lattice, n_ops, n_gen, lsym.c_str());
    putv("c", centre);
    for (int k = 0; k < n_ops; ++k) {
      putm(" r", rot[static_cast<size_t>(k)]);
      putv("t", tr[static_cast<size_t>(k)]);
    }
    errors();
  }
}

// Groups built from their numbers, from texts that are no group or odd
// spellings, under another tolerance, and from odd Hall symbols.
void build_numbers_and_odd_texts(sym::spacegroup_record& g) {
  for (int n = 1; n <= 230; ++n) {
    build(std::to_string(n), nullptr, g);
    build(std::to_string(n), "ITC", g);
  }
  // Texts that are no group, and the same builds under another tolerance
  // (texts of fractions depend on it).
  for (const char* bad : {"", "Q 1", "P 7", "231", "0", "-P 2ac 2ab 9", "P 21/q"}) build(bad, nullptr, g);
  // Odd spellings: lower case, blanks, origin choices and axes, texts longer
  // than a field, numbers with signs or blanks and texts that are almost
  // numbers; with the error pair of the number reader after each.
  for (const char* odd : {"p 1", "  P 1  ", "p 21/c", "P 1 21/c 1", "p 1 21/a 1", "a m a a", "P  21/c", "P 21/c   ",
                          "I 41/a m d:1", "I 41/a m d:2", "i 41/A M D :2", "F d -3 m:1", "R -3 c:H", "R -3 c:R",
                          "R 3 2:r", "C 1 2/c 1 extra words here", "P 4/n b m:1", "14", " 14", "+14", "-14", "1 4",
                          "14 2", "1E2", "1e1", "2 1", "1.0", "1.5", "-", ".", "E", "e 1", "1-", "12345678901",
                          "14A", "P\t1", "-p 2ybc", "-P 2YBC (0 0 1) and more", "p 63/m m c", "Pm-3m", "P m -3 m"})
    for (const char* mode : {static_cast<const char*>(nullptr), "HMS", "ITC", "HAL"}) {
      build(odd, mode, g);
      std::printf(" getnum err=%d [%s]\n", kvx_string_utilities::err_string ? 1 : 0,
                  kvx_string_utilities::err_string_mess.c_str());
    }
  {
    const float keep = kvx_math_general::epss;
    kvx_math_general::epss = 0.02f;
    for (const char* s : {"P 61 2 2", "F m -3 m", "-P 6c 2c", "R -3 c"}) build(s, nullptr, g);
    kvx_math_general::epss = keep;
  }
  for (const char* h : odd_hall_symbols) {
    dump_hall(h);
    build(h, "HAL", g);
  }
}

// The tables after a build that followed a caller's edits of them: every
// row is back in its stored form.
void dump_restored_tables(sym::spacegroup_record& g) {
  namespace tab = kvx_symmetry_tables;
  tab::set_spgr_info();
  tab::set_wyckoff_info();
  tab::spgr_info[3].hm_symbol[0] = 'Q';
  tab::spgr_info[7].hall_symbol = "-P 1";
  tab::spgr_info[611].setting_code.clear();
  tab::wyckoff_info[0].orbit[0][2] = 'q';
  tab::wyckoff_info[5].orbit[25] = "a much longer text than the field";
  tab::wyckoff_info[272].orbit[3].clear();
  tab::wyckoff_info[100].hm.resize(3);
  tab::wyckoff_info[100].num_orbit = 99;
  build("P 1", nullptr, g);
  for (const tab::spgr_info_row& r : tab::spgr_info) {
    std::printf("SPGR %d [%s] [%s] %d %d [%s]", r.group_number, r.hm_symbol.c_str(), r.hall_symbol.c_str(),
                r.laue_index, r.point_group_index, r.setting_code.c_str());
    for (int32_t x : r.asu_limits) std::printf(" %d", x);
    std::printf("\n");
  }
  for (const tab::wyckoff_info_row& r : tab::wyckoff_info) {
    std::printf("WYCK [%s] %d", r.hm.c_str(), r.num_orbit);
    for (const std::string& t : r.orbit) std::printf(" [%s]", t.c_str());
    std::printf("\n");
  }
}

// Groups from generator texts and from complete operator lists.
void dump_generated_groups(sym::spacegroup_record& g) {
  const std::vector<std::vector<std::string>> lists = {
      {"-x,y+1/2,-z+1/2", "-x,-y,-z"},
      {"-x,-y,z", "x+1/2,y+1/2,z"},
      {"y,-x,z+1/4", "-x,-y,-z"},
      {"-y,x,z", "z,x,y", "-x,-y,-z", "x,y+1/2,z+1/2", "x+1/2,y,z+1/2"},
      {"-y,x-y,z", "-x,-y,z+1/2", "y,x,-z"},
      {"x+1/4,y,z"},
      {"-y,x,z+1/8"}};
  for (const auto& l : lists) {
    std::string joined;
    for (const std::string& t : l) joined += t + ";";
    sym::set_spacegroup("", g, &l, static_cast<int32_t>(l.size()), "GEN");
    dump_group("GEN " + joined, g);
  }
  for (const char* s : {"P 21/c", "C 2/c", "P 63/m m c", "F m -3 m", "P 1"}) {
    sym::set_spacegroup(s, g);
    const std::vector<std::string> full = g.symop_symb;
    const std::string letter(1, s[0]);
    sym::set_spacegroup(letter, g, &full, static_cast<int32_t>(full.size()), "FIX");
    dump_group(std::string("FIX ") + s, g);
    sym::set_spacegroup("P", g, &full, static_cast<int32_t>(full.size()), "FIX");
    dump_group(std::string("FIX P ") + s, g);
  }
}

// Groups named from their operators through the settings table, with the
// table as stored and after a caller changed the Hall symbols of the rows
// of the group's number (each takes the next row's, the last "P 1"): the
// rows are judged by the symbols they hold at the time.
void dump_named_groups(sym::spacegroup_record& g) {
  namespace tab = kvx_symmetry_tables;
  for (const char* s : {"P 21/c", "C 2/c", "I 41/a m d", "F m -3 m", "P 63/m m c", "R -3 c"}) {
    for (int edited = 0; edited <= 2; ++edited) {
      build(s, nullptr, g);  // (also restores the table)
      if (edited > 0) {
        std::vector<size_t> rows;
        for (size_t i = 0; i < tab::spgr_info.size(); ++i)
          if (tab::spgr_info[i].group_number == g.number) rows.push_back(i);
        for (size_t k = 0; k < rows.size(); ++k)
          tab::spgr_info[rows[k]].hall_symbol =
              k + 1 < rows.size() ? tab::spgr_info[rows[k + 1]].hall_symbol : std::string("P 1");
        if (edited == 2 && !rows.empty()) tab::spgr_info[rows[0]].hall_symbol = g.hall_symbol;
      }
      std::string text;
      sym::get_hallsymb_from_gener(g, &text);
      dump_group(std::string("NAMED ") + s + " edited=" + std::to_string(edited) + " [" + text + "]", g);
    }
  }
  tab::set_spgr_info();
}

// Operator texts, read and written.
void dump_operator_texts() {
  for (const std::string& t : lines_of("optexts.txt")) {
    kvx_base::mat3<int32_t> rot{};
    kvx_base::vec3<float> tr{};
    sym::read_xsym(t, 1, rot, &tr);
    std::string text;
    sym::get_symsymbi(rot, tr, text);
    std::printf("OP [%s]", t.c_str());
    putm("r", rot);
    putv("t", tr);
    put("w", text);
    kvx_base::mat3<float> rf{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) rf[i][j] = static_cast<float>(rot[i][j]) * (j == 1 ? 0.5f : 1.0f);
    kvx_base::vec3<float> tf = {tr[0] + 0.1f, tr[1] - 1.0f / 3.0f, -tr[2]};
    sym::get_symsymbr(rf, tf, text);
    put("wr", text);
    errors();
  }
  // Operator texts written from real rotations: coefficients at and near
  // 1 and -1, fractions, decimals and negligible ones, first and later in a
  // row, rows of zeros, under four tolerances (a negative one among them).
  {
    const float keep = kvx_math_general::epss;
    const float c[] = {0.0f,  1.0f,  -1.0f, 1.0f + 3.0e-7f, -1.0f + 2.0e-6f, 0.5f,    -0.5f,
                       1.0f / 3.0f, -2.0f / 3.0f, 1.5f, 2.0f, -3.0f, 0.1234f, -1.0e-4f,
                       1.0e-7f, 5.0f / 12.0f, -7.0f / 24.0f, 0.999f, 37.0f, -0.0f};
    const float t[] = {0.0f, 0.5f, -0.25f, 0.1f, 1.0e-5f, -1.0f / 3.0f, 2.0e-4f, 3.0e-4f, 2.0f, -0.0f};
    for (float eps : {keep, 0.0f, 0.02f, -1.0f}) {
      kvx_math_general::epss = eps;
      for (size_t a = 0; a < std::size(c); ++a) {
        std::printf("WR eps=%08x", std::bit_cast<uint32_t>(eps));
        for (size_t b = 0; b < std::size(c); ++b) {
          const kvx_base::mat3<float> r = {{{c[a], c[b], 0.0f}, {0.0f, c[b], c[a]}, {0.0f, 0.0f, 0.0f}}};
          const kvx_base::vec3<float> v = {t[(a + b) % 10], t[(3 * a + b) % 10], t[(a + 2 * b) % 10]};
          std::string text;
          sym::get_symsymbr(r, v, text);
          std::printf(" [%s]", text.c_str());
        }
        std::printf("\n");
      }
    }
    kvx_math_general::epss = keep;
  }
}

// Special positions given by the benchmark list.
void dump_positions(const std::vector<std::string>& settings, sym::spacegroup_record& g) {
  for (const std::string& l : lines_of("wyckoff.txt")) {
    const auto f = split(l);
    if (f.size() != 2) continue;
    sym::set_spacegroup(f[0], g);
    std::array<std::string, 192> texts;
    int32_t norb = 0;
    sym::wyckoff_orbit(g, f[1], norb, texts);
    std::printf("WYCKOFF %s | %s norb=%d", f[0].c_str(), f[1].c_str(), norb);
    for (const std::string& t : texts) std::printf(" [%s]", t.c_str());
    errors();
  }
  // Orbits of generated positions (coefficients -3 to 3, translations with
  // and without a fraction's text, texts not in the written form, texts
  // longer than an orbit entry) in every seventh setting, under two
  // tolerances, with room for every position and for only three.
  {
    std::vector<std::string> names;
    for (const std::string& l : settings) {
      const auto f = split(l);
      if (f.size() >= 3) names.push_back(f[1]);
    }
    uint32_t state = 7u;
    auto pick = [&state](int m) {
      state = state * 1664525u + 1013904223u;
      return static_cast<int>((state >> 8) % static_cast<uint32_t>(m));
    };
    const char* shifts[] = {"", "+1/2", "+1/4", "+3/4", "+1/3", "-2/3", "+1/8", "+0.1234",
                            "-1/4", "+5/6", "+1/12", "+0.0001", "-1", "+2", "+7/24", "+0.5"};
    const std::vector<std::string> given = {
        "x,y,z", "X,Y,Z", "x, y, z", "+x,y,z", "x,y,z+0.5", "2x+y+1/12,x-y+5/12,z+11/24",
        "-2x+2y-2z+0.1234,-2x+2y-2z+0.1234,-2x+2y-2z+0.1234", "x,-x,1/4", "x,y,z ", "9x,y,z", "x,,z"};
    const float keep = kvx_math_general::epss;
    for (float eps : {keep, 0.02f})
      for (size_t gi = 0; gi < names.size(); gi += 7) {
        kvx_math_general::epss = keep;
        sym::set_spacegroup(names[gi], g);
        kvx_math_general::epss = eps;
        std::vector<std::string> positions = given;
        for (int q = 0; q < 8; ++q) {
          std::string p;
          for (int i = 0; i < 3; ++i) {
            std::string field;
            for (int j = 0; j < 3; ++j) {
              const int c = pick(3) == 0 ? 0 : pick(7) - 3;
              if (c == 0) continue;
              if (c < 0) field += '-';
              else if (!field.empty()) field += '+';
              if (c != 1 && c != -1) field += static_cast<char>('0' + (c < 0 ? -c : c));
              field += "xyz"[j];
            }
            std::string t = shifts[pick(16)];
            if (field.empty()) t = t.empty() ? "0" : t[0] == '+' ? t.substr(1) : t;
            p += (i > 0 ? "," : "") + field + t;
          }
          positions.push_back(p);
        }
        for (const std::string& p : positions)
          for (size_t room : {size_t{48}, size_t{3}}) {
            std::vector<std::string> texts(room, "junk");
            int32_t norb = -5;
            sym::wyckoff_orbit(g, p, norb, texts);
            std::printf("ORBIT %s | %s | eps=%08x room=%zu norb=%d", names[gi].c_str(), p.c_str(),
                        std::bit_cast<uint32_t>(eps), room, norb);
            for (const std::string& t : texts) std::printf(" [%s]", t.c_str());
            errors();
          }
      }
    kvx_math_general::epss = keep;
  }
}

// Niggli reduction in every form.
void dump_niggli() {
  for (const std::string& l : lines_of("cells.txt")) {
    std::array<float, 6> p{};
    if (std::sscanf(l.c_str(), "%f %f %f %f %f %f", &p[0], &p[1], &p[2], &p[3], &p[4], &p[5]) == 6) niggli_all(p);
  }
  // Awkward cells for the reduction and its transformation: tiny and huge
  // cells (frames that fail the inversion, squares that overflow), flat and
  // needle-like cells, angles a hair off 90, 60 and 120, primitive cells of
  // centred lattices, bases whose reduction needs entries beyond 2 (nothing
  // within reach of the search), a negative edge, and cells that are no
  // cells (not a number, infinity, impossible angles).
  {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::array<float, 6> awkward[] = {
        {1.0e-7f, 1.0e-7f, 1.0e-7f, 90, 90, 90},   {2.0e-7f, 2.0e-7f, 2.0e-7f, 90, 90, 90},
        {3.0e-7f, 1, 1, 90, 90, 90},               {1.0e-3f, 1.0e-3f, 1.0e-3f, 60, 60, 60},
        {1.0e6f, 1.0e6f, 1.0e6f, 90, 90, 90},      {1.0e19f, 1.0e19f, 1.0e19f, 90, 90, 90},
        {2.0e19f, 1, 1, 90, 90, 90},               {5, 5, 5, 119.9f, 119.9f, 119.9f},
        {5, 5, 5, 119.999f, 119.999f, 119.999f},   {10, 10, 10, 1.0f, 1.0f, 1.5f},
        {1, 1, 100, 90, 90, 90},                   {1, 100, 100, 90, 90, 90},
        {0.5f, 50, 80, 90, 95, 90},                {5, 5, 5, 89.99f, 90.01f, 90},
        {6, 6, 6, 90.0001f, 90, 89.9999f},         {4, 4, 7, 90, 90, 119.99f},
        {4, 4, 7, 90, 90, 120.01f},                {3, 3, 3, 60.01f, 59.99f, 60},
        {3, 3, 3, 59.9999f, 60, 60.0001f},         {3.4641016f, 3.4641016f, 3.4641016f, 109.47122f, 109.47122f, 109.47122f},
        {4.2426405f, 4.2426405f, 4.2426405f, 60, 60, 60}, {3.6055513f, 3.6055513f, 5, 90, 90, 112.61986f},
        {5.2068331f, 5.2068331f, 5.2068331f, 57.390536f, 57.390536f, 57.390536f},
        {3, 15.524175f, 5, 90, 90, 14.931417f},    {3, 4, 25.5f, 90, 90, 90},
        {4, 9.0f, 5, 90, 90, 63.612f},             {-3, 4, 5, 90, 90, 90},
        {0, 5, 5, 90, 90, 90},                     {5, 5, 5, 90, 90, nan},
        {5, 5, nan, 90, 90, 90},                   {5, 5, 5, 90, 90, inf},
        {5, 6, 7, 89.9f, 90.1f, 179.8f},           {5, 6, 7, 100, 100, 160},
    };
    for (const auto& p : awkward) niggli_all(p);
  }
  // Cells of random bases (a fixed generator, so every run draws the same),
  // many of them far from reduced.
  uint32_t seed = 12345u;
  auto draw = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  for (int k = 0; k < 400; ++k) {
    std::array<std::array<float, 3>, 3> v{};
    for (auto& row : v)
      for (float& x : row) x = 10.0f * draw() - 5.0f;
    if (k % 3 == 0)
      for (int j = 0; j < 3; ++j) v[2][j] += 3.0f * v[0][j] - 2.0f * v[1][j];
    auto dot = [](const std::array<float, 3>& a, const std::array<float, 3>& b) {
      return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    };
    const float la = std::sqrt(dot(v[0], v[0])), lb = std::sqrt(dot(v[1], v[1])), lc = std::sqrt(dot(v[2], v[2]));
    if (la < 0.5f || lb < 0.5f || lc < 0.5f) continue;
    const float r2d = 57.29577951f;
    std::array<float, 6> p = {la, lb, lc, std::acos(dot(v[1], v[2]) / (lb * lc)) * r2d,
                              std::acos(dot(v[0], v[2]) / (la * lc)) * r2d,
                              std::acos(dot(v[0], v[1]) / (la * lb)) * r2d};
    niggli_all(p);
  }
}

}  // namespace

int main() {
  const auto settings = lines_of("settings.txt");
  sym::spacegroup_record g;  // reused, as callers do: the reset is part of the check
  dump_settings(settings, g);
  build_numbers_and_odd_texts(g);
  dump_restored_tables(g);
  dump_generated_groups(g);
  dump_named_groups(g);
  dump_operator_texts();
  dump_positions(settings, g);
  dump_niggli();
  return 0;
}
