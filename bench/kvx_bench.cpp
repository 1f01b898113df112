// kvx_bench: the operations users repeat most, timed with Google Benchmark,
// side by side with a peer library on the same inputs where it has the same
// operation. Before timing, both libraries' results are compared on every
// input, so that a ratio never compares different work.
//
//   kvx_bench [Google Benchmark options]     e.g. --benchmark_repetitions=5
//
// After the runs a table gives, per pair, the median CPU time of each side
// and the ratio Korvex / peer (CPU time, as the machine may be shared).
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
#include "KVX_Symmetry.h"
#include "bench.h"

namespace kvx_bench {

namespace sym = kvx_crystallographic_symmetry;
namespace cm = kvx_crystal_metrics;
namespace mol = kvx_molecular_crystals;

// ------------------------------------------------------------------ inputs

std::vector<std::string> input_lines(const std::string& name) {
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
    if (s.empty() || s[0] == '#') continue;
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
    for (const std::string& l : input_lines("cells.txt")) {
      std::istringstream s(l);
      std::array<float, 6> c{};
      for (float& x : c) s >> x;
      if (s) r.cells.push_back(c);
    }
    for (const std::string& l : input_lines("wyckoff.txt")) {
      const auto f = fields(l);
      if (f.size() == 2) r.wyckoff.push_back({f[0], f[1]});
    }
    return r;
  }();
  return in;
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
  {  // Hall symbol -> operators
    int same = 0;
    std::string diff;
    for (const group_input& g : in.groups) {
      op_set mine, theirs;
      if (kvx_group_ops(g.hall, "HAL", mine) && peer::hall_ops(g.hall, theirs) && mine == theirs)
        ++same;
      else if (diff.empty()) diff = g.hall;
    }
    report("Hall symbol -> operator sets", same, static_cast<int>(in.groups.size()), diff);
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
      if (ok) {
        ++same;
      } else if (diff.empty()) {
        char buf[200];
        std::snprintf(buf, sizeof buf, "%g %g %g %g %g %g", c[0], c[1], c[2], c[3], c[4], c[5]);
        diff = buf;
      }
    }
    report("Niggli reduced cells (1e-3 A, 0.01 deg)", same, static_cast<int>(in.cells.size()), diff);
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
  std::string text;
  for (auto _ : state)
    for (const sym::symop_record& o : ops) {
      sym::get_symsymbi(o.rot, o.tr, text);
      benchmark::DoNotOptimize(text.data());
    }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ops.size()));
}

void hall_ops(benchmark::State& state, const std::string& hall) {
  int32_t system = 0, centred = 0, lattice = 0, n_ops = 0, n_gen = 0;
  std::vector<kvx_base::mat3<int32_t>> rot;
  std::vector<kvx_base::vec3<float>> tr;
  std::string lattice_symbol;
  kvx_base::vec3<float> centre{};
  for (auto _ : state) {
    sym::get_so_from_hall(system, centred, lattice, n_ops, rot, tr, lattice_symbol, centre, n_gen, hall);
    benchmark::DoNotOptimize(n_ops);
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

// Every setting by its H-M symbol; the counters give the median and the
// largest time of one setting.
void settings_612(benchmark::State& state) {
  const auto& all = inputs().settings;
  std::vector<double> total(all.size(), 0.0);
  sym::spacegroup_record g;
  for (auto _ : state)
    for (size_t i = 0; i < all.size(); ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      sym::set_spacegroup(all[i].hm, g);
      benchmark::DoNotOptimize(g.multip);
      total[i] += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }
  for (double& t : total) t /= static_cast<double>(state.iterations());
  std::vector<double> s = total;
  std::sort(s.begin(), s.end());
  state.counters["median_us"] = s[s.size() / 2];
  state.counters["max_us"] = s.back();
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(all.size()));
}

void niggli_trans(benchmark::State& state) {
  const auto& cells = inputs().cells;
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

// The converter on the shipped example, as a child process (no shell).
void converter(benchmark::State& state) {
  const std::string exe = KVX_BENCH_CONVERTER;
  const std::string input = std::string(KVX_BENCH_SOURCE) + "/examples/benzene.kvxf";
  const std::string output = "/tmp/kvx_bench_" + std::to_string(getpid()) + ".zqrf";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> argv = {const_cast<char*>(exe.c_str()), const_cast<char*>(input.c_str()),
                             const_cast<char*>(output.c_str()), nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("cannot start mol_zqrf");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("mol_zqrf failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&fa);
  std::remove(output.c_str());
}

void register_korvex() {
  benchmark::RegisterBenchmark("kvx/op_read", op_read);
  benchmark::RegisterBenchmark("kvx/op_write", op_write);
  for (const group_input& g : inputs().groups)
    benchmark::RegisterBenchmark(("kvx/hall_ops/" + g.tag).c_str(), hall_ops, g.hall)
        ->Unit(benchmark::kMicrosecond);
  for (const group_input& g : inputs().groups) {
    benchmark::RegisterBenchmark(("kvx/group_hm/" + g.tag).c_str(), group, g.hm, "HMS")
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("kvx/group_number/" + g.tag).c_str(), group,
                                 std::to_string(g.number), "ITC")
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("kvx/group_hall/" + g.tag).c_str(), group, g.hall, "HAL")
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("kvx/settings_612", settings_612)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("kvx/niggli_trans", niggli_trans)->Unit(benchmark::kMicrosecond);
  static const char* form_names[] = {"params", "abc", "nigglimat", "type", "vect"};
  for (int f = 0; f < 5; ++f)
    for (bool t : {false, true})
      benchmark::RegisterBenchmark(
          (std::string("kvx/niggli_forms/") + form_names[f] + (t ? "_trans" : "")).c_str(), niggli_forms,
          f, t)
          ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("kvx/set_crystal_cell", set_cell)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("kvx/wyckoff_orbit", wyckoff)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("kvx/zmatrix/from_cartesian", zmatrix, true)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("kvx/zmatrix/to_cartesian", zmatrix, false)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("kvx/converter_benzene", converter)->Unit(benchmark::kMillisecond);
}

// ------------------------------------------------ medians and ratio table

class ratio_reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const double ns = r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1.0e9;
      if (r.run_type == Run::RT_Iteration)
        times_[r.run_name.str()].push_back(ns);
      else if (r.aggregate_name == "median")
        medians_[r.run_name.str()] = ns;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void print_ratios() const {
    std::printf("\nMedians of the repetitions (CPU ns per iteration) and ratio Korvex / %s:\n",
                peer::name().c_str());
    std::printf("  %-32s %14s %14s %8s\n", "operation", "Korvex", "peer", "ratio");
    std::map<std::string, double> m;
    for (const auto& [name, t] : times_) m[name] = median(t);
    for (const auto& [name, t] : medians_) m[name] = t;
    for (const auto& [name, mine] : m) {
      if (name.rfind("kvx/", 0) != 0) continue;
      const std::string rest = name.substr(4);
      const auto p = m.find("peer/" + rest);
      if (p == m.end()) {
        std::printf("  %-32s %14.1f %14s %8s\n", rest.c_str(), mine, "-", "-");
      } else {
        const double theirs = p->second;
        std::printf("  %-32s %14.1f %14.1f %8.2f\n", rest.c_str(), mine, theirs, mine / theirs);
      }
    }
  }

 private:
  static double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
  }
  std::map<std::string, std::vector<double>> times_;
  std::map<std::string, double> medians_;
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
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ratio_reporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  rep.print_ratios();
  benchmark::Shutdown();
  return mismatches == 0 ? 0 : 3;
}
