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
#include <limits>
#include <string>
#include <vector>

#include "KVX_Cryst_Types.h"
#include "KVX_Math_3D.h"
#include "KVX_Math_Gen.h"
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

}  // namespace

int main() {
  const auto settings = lines_of("settings.txt");
  sym::spacegroup_record g;  // reused, as callers do: the reset is part of the check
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
  for (int n = 1; n <= 230; ++n) {
    build(std::to_string(n), nullptr, g);
    build(std::to_string(n), "ITC", g);
  }
  // Texts that are no group, and the same builds under another tolerance
  // (texts of fractions depend on it).
  for (const char* bad : {"", "Q 1", "P 7", "231", "0", "-P 2ac 2ab 9", "P 21/q"}) build(bad, nullptr, g);
  {
    const float keep = kvx_math_general::epss;
    kvx_math_general::epss = 0.02f;
    for (const char* s : {"P 61 2 2", "F m -3 m", "-P 6c 2c", "R -3 c"}) build(s, nullptr, g);
    kvx_math_general::epss = keep;
  }
  // The tables after a build that followed a caller's edits of them: every
  // row is back in its stored form.
  {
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
  // Operator texts, read and written.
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
  // Special positions given by the benchmark list.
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
  // Niggli reduction in every form.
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
  return 0;
}
