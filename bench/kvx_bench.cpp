// kvx_bench: the operations users repeat most, timed with Google Benchmark,
// side by side with a peer library on the same inputs where it has the same
// operation. Before timing, both libraries' results are compared on every
// input, so that a ratio never compares different work.
//
//   kvx_bench [Google Benchmark options]     e.g. --benchmark_repetitions=5
//
// The repetitions of all rows run interleaved in random order. After the
// runs a table gives, per pair, the minimum and the median CPU time of each
// side and the ratios Korvex / peer (CPU time, as the machine may be shared).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "KVX_Cryst_Types.h"
#include "KVX_Molecules.h"
#include "KVX_Sym_Table.h"
#include "KVX_Symmetry.h"
#include "bench.h"

namespace kvx_bench {

namespace sym = kvx_crystallographic_symmetry;
namespace cm = kvx_crystal_metrics;
namespace mol = kvx_molecular_crystals;

// ------------------------------------------------------------------ inputs

// The lines of an input file without blank lines and comments; comments
// starting with `kept` stay.
std::vector<std::string> input_lines(const std::string& name, const std::string& kept) {
  const char* dir = std::getenv("KVX_BENCH_INPUTS");
  const std::string path = std::string(dir ? dir : KVX_BENCH_INPUTS) + "/" + name;
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "kvx_bench: cannot open %s\n", path.c_str());
    std::exit(2);
  }
  std::vector<std::string> lines;
  std::string s;
  while (std::getline(in, s)) {
    if (!s.empty() && s.back() == '\r') s.pop_back();
    if (s.empty() || (s[0] == '#' && (kept.empty() || s.rfind(kept, 0) != 0))) continue;
    lines.push_back(s);
  }
  return lines;
}

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> f;
  std::string cur;
  for (char c : line) {
    if (c == '|') {
      f.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  f.push_back(cur);
  return f;
}

namespace {

std::vector<group_input> read_groups(const std::string& name) {
  std::vector<group_input> out;
  for (const std::string& l : input_lines(name)) {
    const auto f = fields(l);
    if (f.size() < 3) continue;
    group_input g;
    g.number = std::atoi(f[0].c_str());
    g.hm = f[1];
    g.hall = f[2];
    for (char c : g.hm)
      if (c != ' ') g.tag += c;
    out.push_back(g);
  }
  return out;
}

}  // namespace

const bench_inputs& inputs() {
  static const bench_inputs in = [] {
    bench_inputs r;
    r.op_texts = input_lines("optexts.txt");
    r.groups = read_groups("groups.txt");
    r.settings = read_groups("settings.txt");
    std::string group;
    for (const std::string& l : input_lines("cells.txt", "# group ")) {
      if (l.rfind("# group ", 0) == 0) {
        group = l.substr(8, l.find(':') - 8);
        r.group_names.push_back(group);
        continue;
      }
      std::istringstream s(l);
      std::array<float, 6> c{};
      for (float& x : c) s >> x;
      if (!s) continue;
      r.cells.push_back(c);
      r.cell_groups.push_back(group);
    }
    for (const std::string& l : input_lines("wyckoff.txt")) {
      const auto f = fields(l);
      if (f.size() == 2) r.wyckoff.push_back({f[0], f[1]});
    }
    return r;
  }();
  return in;
}

std::vector<std::array<float, 6>> cells_of(const std::string& group) {
  const bench_inputs& in = inputs();
  std::vector<std::array<float, 6>> cells;
  for (size_t i = 0; i < in.cells.size(); ++i)
    if (group.empty() || in.cell_groups[i] == group) cells.push_back(in.cells[i]);
  return cells;
}

op_set sorted(op_set s) {
  std::sort(s.begin(), s.end());
  return s;
}

namespace {

// ------------------------------------------------------- Korvex's results

op24 to_op24(const kvx_base::mat3<int32_t>& rot, const kvx_base::vec3<float>& tr) {
  op24 o;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) o.r[3 * i + j] = rot[i][j];
    o.t[i] = ((static_cast<int>(std::lround(tr[i] * 24.0f)) % 24) + 24) % 24;
  }
  return o;
}

bool kvx_group_ops(const std::string& text, std::optional<std::string_view> mode, op_set& ops) {
  sym::spacegroup_record g;
  sym::set_spacegroup(text, g, nullptr, std::nullopt, mode);
  if (sym::err_symm || g.multip == 0) return false;
  ops.clear();
  for (int k = 0; k < g.multip; ++k) ops.push_back(to_op24(g.symop[k].rot, g.symop[k].tr));
  ops = sorted(std::move(ops));
  return true;
}

// The full operator list of a reduced set as the builder forms it: the
// reduced operators, their inversion images for a centric group, then the
// whole list again for each centring vector, translations into [0, 1).
float frac1(float u) {
  const float w = u + 10.0f;
  return w - std::floor(w);
}
void expand(int32_t n, int32_t centred, const kvx_base::vec3<float>& centre,
            const std::vector<kvx_base::mat3<int32_t>>& rot, const std::vector<kvx_base::vec3<float>>& tr,
            std::vector<sym::symop_record>& out) {
  out.clear();
  for (int k = 0; k < n; ++k) out.push_back({rot[static_cast<size_t>(k)], tr[static_cast<size_t>(k)]});
  if (centred != 1)
    for (int k = 0; k < n; ++k) {
      sym::symop_record o;
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) o.rot[i][j] = -out[static_cast<size_t>(k)].rot[i][j];
        o.tr[i] = frac1((centred == 0 ? 2.0f * centre[i] : 0.0f) - out[static_cast<size_t>(k)].tr[i]);
      }
      out.push_back(o);
    }
  const size_t m = out.size();
  for (int c = 2; c <= sym::nlat; ++c)
    for (size_t k = 0; k < m; ++k) {
      sym::symop_record o = out[k];
      for (int i = 0; i < 3; ++i) o.tr[i] = frac1(sym::ltr[static_cast<size_t>(i)][static_cast<size_t>(c - 1)] + o.tr[i]);
      out.push_back(o);
    }
}

// Scratch lists of the operator sources, kept by the caller as the
// interface intends. The sources clear the whole of both lists first; 24
// entries hold any reduced set (the builder passes 384, which costs the
// clearing of 18 KB more on every call).
struct source_lists {
  std::vector<kvx_base::mat3<int32_t>> rot = std::vector<kvx_base::mat3<int32_t>>(24);
  std::vector<kvx_base::vec3<float>> tr = std::vector<kvx_base::vec3<float>>(24);
  std::string lattice_symbol;
};

// Hall symbol to the full operator list.
bool kvx_hall_full(const std::string& hall, source_lists& w, std::vector<sym::symop_record>& out) {
  int32_t system = 0, centred = 0, lattice = 0, n = 0, n_gen = 0;
  kvx_base::vec3<float> centre{};
  sym::get_so_from_hall(system, centred, lattice, n, w.rot, w.tr, w.lattice_symbol, centre, n_gen, hall);
  if (sym::err_symm) return false;
  expand(n, centred, centre, w.rot, w.tr, out);
  return true;
}

// H-M symbol to the full operator list (the symbol's own reading, no record).
bool kvx_hms_full(const std::string& hm, source_lists& w, std::vector<sym::symop_record>& out) {
  int32_t system = 0, centred = 0, lattice = 0, n = 0;
  sym::get_so_from_hms(system, centred, lattice, n, w.rot, w.tr, w.lattice_symbol, hm);
  if (sym::err_symm) return false;
  expand(n, centred, {0.0f, 0.0f, 0.0f}, w.rot, w.tr, out);
  return true;
}

op_set as_op_set(const std::vector<sym::symop_record>& ops) {
  op_set s;
  for (const sym::symop_record& o : ops) s.push_back(to_op24(o.rot, o.tr));
  return sorted(std::move(s));
}

// The peer's name of each named group's setting, found by its operators.
std::map<std::string, std::string> peer_names;

mol::molecule_record load_molecule() {
  const auto lines = input_lines("molecule.txt");
  mol::molecule_record m;
  mol::init_molecule(m, static_cast<int32_t>(lines.size()));
  m.coordinate_kind = "C";
  for (size_t i = 0; i < lines.size(); ++i) {
    std::istringstream s(lines[i]);
    s >> m.atom_label[i] >> m.atom_symbol[i] >> m.coords[i][0] >> m.coords[i][1] >> m.coords[i][2];
    m.occupancy[i] = 1.0f;
  }
  return m;
}

// ------------------------------------------------------ equality checks

int mismatches = 0;

void report(const char* what, int same, int total, const std::string& first_diff) {
  std::printf("  %-44s %s on %d of %d inputs%s%s\n", what, same == total ? "identical" : "DIFFERENT",
              same, total, first_diff.empty() ? "" : "; first difference: ", first_diff.c_str());
  if (same != total) ++mismatches;
}

void check_against_peer() {
  const bench_inputs& in = inputs();
  std::printf("Results of Korvex and %s compared before timing:\n", peer::name().c_str());
  if (!peer::available()) {
    std::printf("  the peer is not built in: Korvex timings only\n");
    return;
  }
  {  // operator texts read by both
    int same = 0;
    std::string diff;
    for (const std::string& t : in.op_texts) {
      kvx_base::mat3<int32_t> rot{};
      kvx_base::vec3<float> tr{};
      sym::read_xsym(t, 1, rot, &tr);
      op24 mine = to_op24(rot, tr), theirs;
      if (!sym::err_symm && peer::read_op(t, theirs) && mine == theirs) ++same;
      else if (diff.empty()) diff = t;
    }
    report("operator texts read", same, static_cast<int>(in.op_texts.size()), diff);
  }
  {  // texts written by each, read back by the other
    int same = 0;
    std::string diff;
    for (const std::string& t : in.op_texts) {
      kvx_base::mat3<int32_t> rot{};
      kvx_base::vec3<float> tr{};
      sym::read_xsym(t, 1, rot, &tr);
      const op24 op = to_op24(rot, tr);
      std::string mine, theirs;
      sym::get_symsymbi(rot, tr, mine);
      op24 back_peer, back_mine;
      bool ok = peer::read_op(mine, back_peer) && back_peer == op;
      ok = ok && peer::write_op(op, theirs);
      sym::read_xsym(theirs, 1, rot, &tr);
      back_mine = to_op24(rot, tr);
      ok = ok && !sym::err_symm && back_mine == op;
      if (ok) ++same;
      else if (diff.empty()) diff = mine + " / " + theirs;
    }
    report("operator texts written (read back crosswise)", same, static_cast<int>(in.op_texts.size()),
           diff);
  }
  {  // Hall symbol -> full operator list, the operation timed on both sides
    int same = 0;
    std::string diff;
    source_lists w;
    std::vector<sym::symop_record> full;
    for (const group_input& g : in.groups) {
      op_set mine, theirs, record;
      const bool ok = kvx_hall_full(g.hall, w, full);
      if (ok) mine = as_op_set(full);
      if (ok && kvx_group_ops(g.hall, "HAL", record) && record == mine && peer::hall_ops(g.hall, theirs) &&
          mine == theirs)
        ++same;
      else if (diff.empty()) diff = g.hall;
    }
    report("Hall symbol -> full operator lists", same, static_cast<int>(in.groups.size()), diff);
  }
  {  // H-M symbol -> full operator list; the peer's name of the same setting
    int same = 0;
    std::string diff;
    source_lists w;
    std::vector<sym::symop_record> full;
    for (const group_input& g : in.groups) {
      op_set record;
      const bool ok = kvx_group_ops(g.hm, std::nullopt, record) && kvx_hms_full(g.hm, w, full) &&
                      as_op_set(full) == record;
      const std::string name = ok ? peer::same_setting_name(g, record) : std::string();
      if (!name.empty()) {
        ++same;
        peer_names[g.tag] = name;
        if (name != g.hm) std::printf("  (%s is \"%s\" in the peer's table)\n", g.hm.c_str(), name.c_str());
      } else if (diff.empty()) {
        diff = g.hm;
      }
    }
    report("H-M symbol -> full operator lists (same setting)", same, static_cast<int>(in.groups.size()), diff);
  }
  {  // the 612 settings
    // A symbol the two tables read as different settings (another default
    // origin or axes) is compared through the row's Hall symbol.
    int same = 0, by_hall = 0;
    std::string diff;
    for (const group_input& g : in.settings) {
      op_set mine, theirs;
      const bool built = kvx_group_ops(g.hm, std::nullopt, mine);
      if (built && peer::group_ops(g, theirs) && mine == theirs) {
        ++same;
      } else if (built && peer::hall_ops(g.hall, theirs) && mine == theirs) {
        ++same;
        ++by_hall;
      } else if (diff.empty()) {
        diff = g.hm;
      }
    }
    report("settings -> operator sets", same, static_cast<int>(in.settings.size()), diff);
    if (by_hall > 0)
      std::printf("  (%d H-M symbols name another setting in the peer's table: compared by Hall symbol)\n",
                  by_hall);
  }
  {  // Niggli reduction
    int same = 0;
    std::string diff;
    for (const auto& c : in.cells) {
      float a = c[0], b = c[1], cc = c[2], al = c[3], be = c[4], ga = c[5];
      kvx_base::mat3<float> trans{};
      cm::niggli_cell_params(a, b, cc, al, be, ga, nullptr, nullptr, &trans);
      const std::array<float, 6> mine = {a, b, cc, al, be, ga};
      std::array<double, 6> theirs{};
      bool ok = !cm::err_crys && peer::niggli(c, theirs);
      for (int i = 0; i < 6 && ok; ++i)
        ok = std::fabs(mine[i] - theirs[i]) <= (i < 3 ? 1.0e-3 : 1.0e-2);
      // The transformation: determinant +1, and T G T^t is the reduced
      // cell's metric (G the input cell's).
      if (ok) {
        cm::crystal_cell_record in_cell, out_cell;
        cm::set_crystal_cell({c[0], c[1], c[2]}, {c[3], c[4], c[5]}, in_cell);
        cm::set_crystal_cell({a, b, cc}, {al, be, ga}, out_cell);
        double d = 0.0;
        for (int j = 0; j < 3; ++j)
          d += trans[0][j] * (trans[1][(j + 1) % 3] * trans[2][(j + 2) % 3] -
                              trans[1][(j + 2) % 3] * trans[2][(j + 1) % 3]);
        ok = std::fabs(d - 1.0) < 1.0e-4;
        const double scale = out_cell.GD[0][0] + out_cell.GD[1][1] + out_cell.GD[2][2];
        for (int i = 0; i < 3 && ok; ++i)
          for (int j = 0; j < 3 && ok; ++j) {
            double g = 0.0;
            for (int k = 0; k < 3; ++k)
              for (int l = 0; l < 3; ++l) g += trans[i][k] * in_cell.GD[k][l] * trans[j][l];
            ok = std::fabs(g - out_cell.GD[i][j]) <= 1.0e-4 * scale;
          }
      }
      if (ok) {
        ++same;
      } else if (diff.empty()) {
        char buf[200];
        std::snprintf(buf, sizeof buf, "%g %g %g %g %g %g", c[0], c[1], c[2], c[3], c[4], c[5]);
        diff = buf;
      }
    }
    report("Niggli cells (1e-3 A, 0.01 deg) and transformations", same, static_cast<int>(in.cells.size()), diff);
  }
}

// ---------------------------------------------------------- Korvex timings

void op_read(benchmark::State& state) {
  const auto& texts = inputs().op_texts;
  kvx_base::mat3<int32_t> rot{};
  kvx_base::vec3<float> tr{};
  for (auto _ : state)
    for (const std::string& t : texts) {
      sym::read_xsym(t, 1, rot, &tr);
      benchmark::DoNotOptimize(rot);
      benchmark::DoNotOptimize(tr);
    }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}

void op_write(benchmark::State& state) {
  std::vector<sym::symop_record> ops;
  for (const std::string& t : inputs().op_texts) {
    sym::symop_record o;
    sym::read_xsym(t, 1, o.rot, &o.tr);
    ops.push_back(o);
  }
  // Each text is a new string, as on the peer's side.
  for (auto _ : state)
    for (const sym::symop_record& o : ops) {
      std::string text;
      sym::get_symsymbi(o.rot, o.tr, text);
      benchmark::DoNotOptimize(text.data());
    }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ops.size()));
}

// Hall symbol to the full operator list.
void hall_ops(benchmark::State& state, const std::string& hall) {
  source_lists w;
  std::vector<sym::symop_record> out;
  for (auto _ : state) {
    kvx_hall_full(hall, w, out);
    benchmark::DoNotOptimize(out.data());
  }
}

// H-M symbol to the full operator list, no record.
void ops_by_symbol(benchmark::State& state, const std::string& hm) {
  source_lists w;
  std::vector<sym::symop_record> out;
  for (auto _ : state) {
    kvx_hms_full(hm, w, out);
    benchmark::DoNotOptimize(out.data());
  }
}

void group(benchmark::State& state, const std::string& text, const char* mode) {
  sym::spacegroup_record g;
  for (auto _ : state) {
    sym::set_spacegroup(text, g, nullptr, std::nullopt, mode ? std::optional<std::string_view>(mode)
                                                              : std::nullopt);
    benchmark::DoNotOptimize(g.multip);
  }
}

// What every build must do whatever the group, measured where a build does
// it (between builds of other settings): the settings and Wyckoff tables
// brought back to their stored rows, and every field of a record read to
// empty it (here a record already empty, so nothing is written).
void least_build(sym::spacegroup_record& g) {
  kvx_symmetry_tables::set_spgr_info();
  kvx_symmetry_tables::set_wyckoff_info();
  size_t used = g.hm_symbol.size() | g.symop.size() | g.symop_symb.size();
  for (const sym::wyckoff_site_record& o : g.wyckoff.orbit) {
    used |= o.site.size() | o.str_orig.size();
#pragma GCC unroll 16
    for (const std::string& t : o.str_orbit) used |= t.size();
  }
  benchmark::DoNotOptimize(used);
}

// Every setting by its H-M symbol; the counters give the median and the
// largest time of one setting, and the median of the least build above. The
// builds are timed in a pass of their own, each after the build of the
// setting before it; the least build is timed in a second pass, each after
// an (untimed) build of the setting, where a build would follow.
void settings_612(benchmark::State& state) {
  const auto& all = inputs().settings;
  std::vector<double> total(all.size(), 0.0), least(all.size(), 0.0);
  sym::spacegroup_record g, empty;
  for (auto _ : state) {
    for (size_t i = 0; i < all.size(); ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      sym::set_spacegroup(all[i].hm, g);
      benchmark::DoNotOptimize(g.multip);
      total[i] += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }
    state.PauseTiming();  // the row's time is that of the builds' pass
    for (size_t i = 0; i < all.size(); ++i) {
      sym::set_spacegroup(all[i].hm, g);
      benchmark::DoNotOptimize(g.multip);
      const auto t0 = std::chrono::steady_clock::now();
      least_build(empty);
      least[i] += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }
    state.ResumeTiming();
  }
  const auto median_of = [&](std::vector<double> s) {
    for (double& t : s) t /= static_cast<double>(state.iterations());
    std::sort(s.begin(), s.end());
    return s[s.size() / 2];
  };
  state.counters["median_us"] = median_of(total);
  state.counters["max_us"] = *std::max_element(total.begin(), total.end()) / static_cast<double>(state.iterations());
  state.counters["least_us"] = median_of(least);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(all.size()));
}

// Every cell, or those of one group of cells.txt.
void niggli_trans(benchmark::State& state, const std::string& group) {
  const std::vector<std::array<float, 6>> cells = cells_of(group);
  kvx_base::mat3<float> trans{};
  for (auto _ : state)
    for (const auto& c : cells) {
      float a = c[0], b = c[1], cc = c[2], al = c[3], be = c[4], ga = c[5];
      cm::niggli_cell_params(a, b, cc, al, be, ga, nullptr, nullptr, &trans);
      benchmark::DoNotOptimize(a);
      benchmark::DoNotOptimize(trans);
    }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cells.size()));
}

// What a caller of get_transfm_matrix does: the transformation from each
// cell (or those of one group of cells.txt) to its Niggli-reduced cell. The
// two cell records are built before timing. Where no matrix with entries
// -2..2 reaches the reduced cell, the search runs through all candidates;
// such cells are timed too, as a caller cannot know beforehand. Counters:
// reached, the cells for which a matrix was found; check, a weighted sum of
// the matrices found, so that two builds can be seen to give the same.
void transfm_matrix(benchmark::State& state, const std::string& group) {
  const std::vector<std::array<float, 6>> cells = cells_of(group);
  std::vector<cm::crystal_cell_record> from(cells.size()), to(cells.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    const auto& c = cells[i];
    cm::set_crystal_cell({c[0], c[1], c[2]}, {c[3], c[4], c[5]}, from[i]);
    float a = c[0], b = c[1], cc = c[2], al = c[3], be = c[4], ga = c[5];
    cm::niggli_cell_params(a, b, cc, al, be, ga, nullptr, &to[i]);
  }
  kvx_base::mat3<float> trm{};
  bool ok = false;
  int reached = 0;
  double check = 0.0;
  for (size_t i = 0; i < cells.size(); ++i) {
    cm::get_transfm_matrix(from[i], to[i], trm, ok);
    reached += ok;
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) check += (1 + i) * (1 + 3 * r + k) * trm[r][k];
  }
  state.counters["reached"] = reached;
  state.counters["check"] = check;
  for (auto _ : state)
    for (size_t i = 0; i < cells.size(); ++i) {
      cm::get_transfm_matrix(from[i], to[i], trm, ok);
      benchmark::DoNotOptimize(trm);
      benchmark::DoNotOptimize(ok);
    }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cells.size()));
}

// The other forms of the reduction, without and with the transformation.
void niggli_forms(benchmark::State& state, int form, bool with_trans) {
  const auto& cells = inputs().cells;
  std::vector<cm::crystal_cell_record> recs(cells.size());
  for (size_t i = 0; i < cells.size(); ++i)
    cm::set_crystal_cell({cells[i][0], cells[i][1], cells[i][2]}, {cells[i][3], cells[i][4], cells[i][5]},
                         recs[i]);
  kvx_base::mat3<float> trans{};
  kvx_base::mat3<float>* tp = with_trans ? &trans : nullptr;
  cm::crystal_cell_record out;
  for (auto _ : state)
    for (size_t i = 0; i < cells.size(); ++i) {
      const auto& c = cells[i];
      switch (form) {
        case 0: {
          float a = c[0], b = c[1], cc = c[2], al = c[3], be = c[4], ga = c[5];
          cm::niggli_cell_params(a, b, cc, al, be, ga, nullptr, nullptr, tp);
          benchmark::DoNotOptimize(a);
          break;
        }
        case 1: {
          std::array<float, 6> p = c;
          cm::niggli_cell_abc(p, nullptr, &out, tp);
          benchmark::DoNotOptimize(p);
          break;
        }
        case 2: {
          cm::niggli_matrix n = {{{recs[i].GD[0][0], recs[i].GD[1][1], recs[i].GD[2][2]},
                                  {recs[i].GD[1][2], recs[i].GD[0][2], recs[i].GD[0][1]}}};
          cm::niggli_cell_nigglimat(n, nullptr, &out, tp);
          benchmark::DoNotOptimize(n);
          break;
        }
        case 3: {
          cm::crystal_cell_record r = recs[i];
          cm::niggli_cell_type(r, nullptr, &out, tp);
          benchmark::DoNotOptimize(out.cell);
          break;
        }
        default: {
          const auto& m = recs[i].Cr_Orth_cel;
          cm::niggli_cell_vect({m[0][0], m[1][0], m[2][0]}, {m[0][1], m[1][1], m[2][1]},
                               {m[0][2], m[1][2], m[2][2]}, nullptr, &out, tp);
          benchmark::DoNotOptimize(out.cell);
          break;
        }
      }
    }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cells.size()));
}

void set_cell(benchmark::State& state) {
  const auto& cells = inputs().cells;
  cm::crystal_cell_record r;
  for (auto _ : state)
    for (const auto& c : cells) {
      cm::set_crystal_cell({c[0], c[1], c[2]}, {c[3], c[4], c[5]}, r);
      benchmark::DoNotOptimize(r.GD);
    }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cells.size()));
}

void wyckoff(benchmark::State& state) {
  const auto& list = inputs().wyckoff;
  std::map<std::string, sym::spacegroup_record> groups;
  for (const auto& w : list)
    if (!groups.count(w[0])) sym::set_spacegroup(w[0], groups[w[0]]);
  std::array<std::string, 192> texts;
  int32_t norb = 0;
  for (auto _ : state)
    for (const auto& w : list) {
      sym::wyckoff_orbit(groups[w[0]], w[1], norb, texts);
      benchmark::DoNotOptimize(norb);
    }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size()));
}

void zmatrix(benchmark::State& state, bool to_z) {
  mol::molecule_record m = load_molecule(), z, back;
  mol::cartesian_to_zmatrix(m, &z);  // builds the connectivity once
  for (auto _ : state) {
    if (to_z) mol::cartesian_to_zmatrix(m, &z);
    else mol::zmatrix_to_cartesian(z, &back);
    benchmark::DoNotOptimize(to_z ? z.coords.data() : back.coords.data());
  }
}

// A child process (no shell) timed as a whole, wall time from its start to
// its end: the converter on the shipped example, or a trivial program for
// the start-up that any process pays.
void process(benchmark::State& state, bool the_converter) {
  const std::string exe = the_converter ? std::string(KVX_BENCH_CONVERTER) : std::string("/bin/true");
  const std::string input = std::string(KVX_BENCH_SOURCE) + "/examples/benzene.kvxf";
  const std::string output = "/tmp/kvx_bench_" + std::to_string(getpid()) + ".zqrf";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> argv = {const_cast<char*>(exe.c_str())};
  if (the_converter) {
    argv.push_back(const_cast<char*>(input.c_str()));
    argv.push_back(const_cast<char*>(output.c_str()));
  }
  argv.push_back(nullptr);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("cannot start the program");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the program failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&fa);
  std::remove(output.c_str());
}

// Two parts of a build: the refill of the settings and Wyckoff tables, which
// every build must do whatever the group (every row as stored again after
// every call: the tables are compared with what the last fill left, byte for
// byte, and filled again only where they differ) and so bounds each build
// from below, and the special positions of a group, written and compared as
// texts image by image.
void floor_tables(benchmark::State& state) {
  for (auto _ : state) {
    kvx_symmetry_tables::set_spgr_info();
    kvx_symmetry_tables::set_wyckoff_info();
    benchmark::DoNotOptimize(kvx_symmetry_tables::wyckoff_info.data());
  }
}

void part_special_positions(benchmark::State& state, const std::string& hm) {
  sym::spacegroup_record g;
  sym::set_spacegroup(hm, g);
  std::vector<std::string> reps;
  for (int k = 0; k < g.wyckoff.num_orbit; ++k) reps.push_back(g.wyckoff.orbit[static_cast<size_t>(k)].str_orbit[0]);
  std::array<std::string, 48> texts;
  int32_t norb = 0;
  for (auto _ : state)
    for (const std::string& r : reps) {
      sym::wyckoff_orbit(g, r, norb, texts);
      benchmark::DoNotOptimize(norb);
    }
}

// The site routines on every Wyckoff row of the bench groups, the free
// parameters generic and the coordinates rounded to four decimals:
// multiplicity, orbit and stabilizer of each point. Korvex only.
void site_routines(benchmark::State& state) {
  struct point {
    const sym::spacegroup_record* g;
    kvx_base::vec3<float> x;
  };
  static std::map<std::string, sym::spacegroup_record> groups;
  std::vector<point> points;
  for (const group_input& gi : inputs().groups) {
    sym::spacegroup_record& g = groups[gi.hm];
    sym::set_spacegroup(gi.hm, g);
    for (int k = 0; k < g.wyckoff.num_orbit; ++k) {
      kvx_base::mat3<int32_t> rot{};
      kvx_base::vec3<float> tr{};
      sym::read_xsym(g.wyckoff.orbit[static_cast<size_t>(k)].str_orbit[0], 1, rot, &tr, false);
      const float free[3] = {0.1357f, 0.2468f, 0.3791f};
      kvx_base::vec3<float> x{};
      for (int i = 0; i < 3; ++i)
        x[i] = std::round((rot[i][0] * free[0] + rot[i][1] * free[1] + rot[i][2] * free[2] + tr[i]) * 1e4f) / 1e4f;
      points.push_back({&g, x});
    }
    points.push_back({&g, {0.1357f, 0.2468f, 0.3791f}});  // the general position
  }
  int32_t mult = 0, order = 0;
  kvx_base::Mat<float> orb, atr;
  std::vector<int32_t> ptr;
  for (auto _ : state)
    for (const point& p : points) {
      benchmark::DoNotOptimize(sym::get_multip_pos(p.x, *p.g));
      sym::get_orbit(p.x, *p.g, mult, orb);
      sym::get_stabilizer(p.x, *p.g, order, ptr, atr);
      benchmark::DoNotOptimize(mult + order);
    }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}

// set_spacegroup beside the peer's look-up, full list and operator texts.
void record_texts(benchmark::State& state, const std::string& hm) {
  sym::spacegroup_record g;
  for (auto _ : state) {
    sym::set_spacegroup(hm, g);
    benchmark::DoNotOptimize(g.symop_symb.data());
  }
}

void register_korvex() {
  benchmark::RegisterBenchmark("kvx/op_read", op_read);
  benchmark::RegisterBenchmark("kvx/op_write", op_write);
  for (const group_input& g : inputs().groups)
    benchmark::RegisterBenchmark(("kvx/hall_ops/" + g.tag).c_str(), hall_ops, g.hall)
        ->Unit(benchmark::kMicrosecond);
  for (const group_input& g : inputs().groups) {
    benchmark::RegisterBenchmark(("kvx/ops_by_symbol/" + g.tag).c_str(), ops_by_symbol, g.hm)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("kvx/record_texts/" + g.tag).c_str(), record_texts, g.hm)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("kvx/record_vs_lookup/group_hm/" + g.tag).c_str(), group, g.hm, "HMS")
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("kvx/record_vs_lookup/group_number/" + g.tag).c_str(), group,
                                 std::to_string(g.number), "ITC")
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("kvx/group_hall/" + g.tag).c_str(), group, g.hall, "HAL")
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("kvx/record_vs_lookup/settings_612", settings_612)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("kvx/floor/table_refill", floor_tables)->Unit(benchmark::kMicrosecond);
  for (const group_input& g : inputs().groups)
    benchmark::RegisterBenchmark(("kvx/part/special_positions/" + g.tag).c_str(), part_special_positions, g.hm)
        ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("kvx/niggli_trans", niggli_trans, std::string())->Unit(benchmark::kMicrosecond);
  for (const std::string& g : inputs().group_names)
    benchmark::RegisterBenchmark(("kvx/niggli_trans/" + g).c_str(), niggli_trans, g)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("kvx/transfm_matrix", transfm_matrix, std::string())->Unit(benchmark::kMicrosecond);
  for (const std::string& g : inputs().group_names)
    benchmark::RegisterBenchmark(("kvx/transfm_matrix/" + g).c_str(), transfm_matrix, g)
        ->Unit(benchmark::kMicrosecond);
  static const char* form_names[] = {"params", "abc", "nigglimat", "type", "vect"};
  for (int f = 0; f < 5; ++f)
    for (bool t : {false, true})
      benchmark::RegisterBenchmark(
          (std::string("kvx/niggli_forms/") + form_names[f] + (t ? "_trans" : "")).c_str(), niggli_forms,
          f, t)
          ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("kvx/set_crystal_cell", set_cell)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("kvx/wyckoff_orbit", wyckoff)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("kvx/site_routines", site_routines)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("kvx/zmatrix/from_cartesian", zmatrix, true)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("kvx/zmatrix/to_cartesian", zmatrix, false)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("kvx/process/converter_benzene", process, true)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("kvx/process/trivial_start", process, false)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

// The peer's rows of the named groups, under the peer's name of the setting
// that Korvex builds.
void register_peer_groups() {
  for (const group_input& g : inputs().groups) {
    const auto p = peer_names.find(g.tag);
    if (p != peer_names.end()) peer::register_group_rows(g, p->second);
  }
}

// ------------------------------------------------ medians and ratio table

// Every repetition's time is kept (CPU time per iteration; wall time for the
// rows timed by hand, the child processes); the console shows the
// aggregates only. The table gives per pair the minimum and the median of
// the repetitions of each side, and the ratios Korvex / peer.
class ratio_reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
        std::string name = r.run_name.str();
        const size_t manual = name.find("/manual_time");
        if (manual != std::string::npos) name.erase(manual);
        const bool wall = name.find("/process/") != std::string::npos;
        const double t = wall ? r.GetAdjustedRealTime() : r.GetAdjustedCPUTime();
        times_[name].push_back(t / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1.0e9);
        const auto c = r.counters.find("median_us");
        if (c != r.counters.end()) setting_medians_[name].push_back(c->second.value);
        const auto l = r.counters.find("least_us");
        if (l != r.counters.end()) least_medians_[name].push_back(l->second.value);
      }
      if (r.run_type == Run::RT_Aggregate || r.repetitions <= 1) shown.push_back(r);
    }
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
  }

  void print_ratios() const {
    std::printf("\nRepetitions interleaved; per row the minimum and the median (ns per iteration) of each side,\n"
                "and the ratios Korvex / %s of the minima and of the medians. Row kinds:\n"
                "  op_read, op_write, hall_ops (Hall symbol -> full operator list), ops_by_symbol (H-M symbol\n"
                "  -> full operator list), niggli_trans: the same work on both sides;\n"
                "  transfm_matrix: get_transfm_matrix from each cell to its Niggli-reduced cell (Korvex only);\n"
                "  record_texts: Korvex's whole record (set_spacegroup) vs the peer's look-up, full list and texts;\n"
                "  record_vs_lookup/*: whole record vs look-up (Korvex does far more work: special positions,\n"
                "  table refills, classification);\n"
                "  floor/table_refill: what every build must do whatever the group (Korvex only): every byte of\n"
                "  the settings and Wyckoff tables checked against the last fill; part/special_positions: the share of a build that\n"
                "  writes and compares the special positions' texts image by image (Korvex only).\n",
                peer::name().c_str());
    std::printf("  %-40s %11s %11s %11s %11s %7s %7s\n", "operation", "kvx min", "kvx median", "peer min",
                "peer median", "r(min)", "r(med)");
    for (const auto& [name, t] : times_) {
      if (name.rfind("kvx/", 0) != 0) continue;
      const std::string rest = name.substr(4);
      const auto p = times_.find("peer/" + rest);
      const double mn = *std::min_element(t.begin(), t.end()), md = median(t);
      if (p == times_.end()) {
        std::printf("  %-40s %11.1f %11.1f %11s %11s %7s %7s\n", rest.c_str(), mn, md, "-", "-", "-", "-");
      } else {
        const double pmn = *std::min_element(p->second.begin(), p->second.end()), pmd = median(p->second);
        std::printf("  %-40s %11.1f %11.1f %11.1f %11.1f %7.2f %7.2f\n", rest.c_str(), mn, md, pmn, pmd, mn / pmn,
                    md / pmd);
      }
    }
    for (const auto& [name, v] : setting_medians_)
      std::printf("  %s: median time of one setting %.2f us (median of the repetitions)\n", name.c_str(), median(v));
    for (const auto& [name, v] : least_medians_)
      std::printf("  %s: the least build (tables checked, a record read) timed after each build: median %.2f us\n",
                  name.c_str(), median(v));
    const auto conv = times_.find("kvx/process/converter_benzene");
    const auto triv = times_.find("kvx/process/trivial_start");
    if (conv != times_.end() && triv != times_.end())
      std::printf("  converter, whole process (wall): median %.3f ms, of which a trivial program's start-up %.3f ms\n",
                  median(conv->second) * 1.0e-6, median(triv->second) * 1.0e-6);
  }

 private:
  static double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
  }
  std::map<std::string, std::vector<double>> times_;
  std::map<std::string, std::vector<double>> setting_medians_;
  std::map<std::string, std::vector<double>> least_medians_;
};

std::string cpu_model() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("model name", 0) == 0) {
      const size_t c = line.find(':');
      return c == std::string::npos ? line : line.substr(c + 2);
    }
  return "unknown";
}

}  // namespace

}  // namespace kvx_bench

int main(int argc, char** argv) {
  using namespace kvx_bench;
  std::printf("kvx_bench: %u cores, CPU %s, compiler g++ %s, peer %s\n", std::thread::hardware_concurrency(),
              cpu_model().c_str(), __VERSION__, peer::name().c_str());
  const bench_inputs& in = inputs();
  std::printf("Inputs: %zu operator texts, %zu groups, %zu settings, %zu cells, %zu Wyckoff positions\n",
              in.op_texts.size(), in.groups.size(), in.settings.size(), in.cells.size(), in.wyckoff.size());
  check_against_peer();
  std::fflush(stdout);
  register_korvex();
  peer::register_benchmarks();
  register_peer_groups();
  // Repetitions of all rows interleaved in random order, so that a change in
  // the machine's load falls on both sides alike; options given later win.
  std::vector<char*> args(argv, argv + argc);
  static char reps[] = "--benchmark_repetitions=9";
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, {reps, interleave});
  args.push_back(nullptr);
  argc = static_cast<int>(args.size()) - 1;
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ratio_reporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  rep.print_ratios();
  benchmark::Shutdown();
  return mismatches == 0 ? 0 : 3;
}
