// The peer side of kvx_bench: the same input lists timed with gemmi (the
// Debian package gemmi-dev), an independent crystallography library used
// here only as a measuring stick. No Korvex code uses it.
#include <benchmark/benchmark.h>

#include "bench.h"

#ifdef KVX_BENCH_GEMMI
#include <cmath>

#include <gemmi/cellred.hpp>
#include <gemmi/symmetry.hpp>
#include <gemmi/unitcell.hpp>
#include <gemmi/version.hpp>
#endif

namespace kvx_bench::peer {

#ifdef KVX_BENCH_GEMMI

namespace {

// Rotation entries in a gemmi::Op are integers scaled by Op::DEN (24), so -24 becomes -1 here. The
// division is an integer one, so an entry that is not a multiple of DEN would lose its fraction.
op24 from_gemmi(const gemmi::Op& op) {
  op24 o;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) o.r[3 * i + j] = op.rot[i][j] / gemmi::Op::DEN;
    // Translations stay in 24ths and are brought into 0 to 23. The second step is needed because %
    // keeps the sign in C++: -6 % 24 is -6, which becomes 18, while 30 becomes 6.
    o.t[i] = ((op.tran[i] % 24) + 24) % 24;
  }
  return o;
}

// Inverse of from_gemmi for rotations. Translations are copied as they are, since both sides count
// in 24ths, and they are not wrapped here.
gemmi::Op to_gemmi(const op24& o) {
  gemmi::Op op;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) op.rot[i][j] = o.r[3 * i + j] * gemmi::Op::DEN;
    op.tran[i] = o.t[i];
  }
  return op;
}

// Iterating over GroupOps yields each symmetry operation combined with each centring vector, so
// the set is the full list. Sorting gives it a fixed order, on which the == in same_setting_name
// relies.
op_set from_gemmi(const gemmi::GroupOps& g) {
  op_set s;
  for (const gemmi::Op& op : g) s.push_back(from_gemmi(op));
  return sorted(std::move(s));
}

// Turns an exception from the look-up into a null pointer, so callers have one failure case to
// test.
const gemmi::SpaceGroup* by_name(const group_input& g) {
  try {
    return gemmi::find_spacegroup_by_name(g.hm);
  } catch (const std::exception&) {
    return nullptr;
  }
}

void op_read(benchmark::State& state) {
  const auto& texts = inputs().op_texts;
  for (auto _ : state)
    for (const std::string& t : texts) benchmark::DoNotOptimize(gemmi::parse_triplet(t));
  // Counting texts rather than passes makes the reported rate one per operator: 10 iterations over
  // 50 texts count as 500 items.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}

// Each text is a new string, as on Korvex's side.
void op_write(benchmark::State& state) {
  // Parsing is done before the timed loop, so that only the writing is measured.
  std::vector<gemmi::Op> ops;
  for (const std::string& t : inputs().op_texts) ops.push_back(gemmi::parse_triplet(t));
  for (auto _ : state)
    for (const gemmi::Op& op : ops) {
      std::string text = op.triplet();
      benchmark::DoNotOptimize(text.data());
    }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ops.size()));
}

// The tolerance of Korvex's reduction, 1e-4 (A B C)^(1/6), so that both
// sides choose the same cell where an angle is 90 degrees within rounding.
double same_epsilon(const gemmi::GruberVector& gv) { return 1.0e-4 * std::pow(gv.A * gv.B * gv.C, 1.0 / 6.0); }

// The full operator list of a group into a list the caller keeps.
void full_list(const gemmi::GroupOps& g, std::vector<gemmi::Op>& out) {
  // clear() keeps the capacity, so once the list has grown, later passes of a timed loop do not
  // pay for allocating it again.
  out.clear();
  for (const gemmi::Op& op : g) out.push_back(op);
}

const gemmi::SpaceGroup* by_peer_name(const std::string& name) {
  try {
    return gemmi::find_spacegroup_by_name(name);
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace

bool available() { return true; }
std::string name() { return std::string("gemmi ") + GEMMI_VERSION; }

// A text that gemmi rejects throws before the assignment, so op keeps its old value when the
// result is false.
bool read_op(const std::string& text, op24& op) {
  try {
    op = from_gemmi(gemmi::parse_triplet(text));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool write_op(const op24& op, std::string& text) {
  text = to_gemmi(op).triplet();
  return true;
}

bool hall_ops(const std::string& hall, op_set& ops) {
  try {
    ops = from_gemmi(gemmi::symops_from_hall(hall.c_str()));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The name is tried first and the Hall symbol only if the name is not found. Operators found by
// name are not compared with g.hall; same_setting_name is the one that compares settings.
bool group_ops(const group_input& g, op_set& ops) {
  if (const gemmi::SpaceGroup* sg = by_name(g)) {
    ops = from_gemmi(sg->operations());
    return true;
  }
  return hall_ops(g.hall, ops);
}

std::string same_setting_name(const group_input& g, const op_set& ops) {
  for (const char* choice : {"", ":1", ":2", ":H", ":R"}) {
    const std::string n = g.hm + choice;
    if (const gemmi::SpaceGroup* sg = by_peer_name(n))
      if (from_gemmi(sg->operations()) == ops) return n;
  }
  return std::string();
}

bool niggli(const std::array<float, 6>& c, std::array<double, 6>& reduced) {
  // 'P' takes the cell as primitive, so no centring is removed first. The last argument turns on
  // tracking of the change of basis, as in the timed niggli_trans rows.
  gemmi::GruberVector gv(gemmi::UnitCell(c[0], c[1], c[2], c[3], c[4], c[5]), 'P', true);
  // A, B and C are squared edges, so the tolerance scales with the cell: for a cube of edge 10
  // they are 100 each, the sixth root of the product is 10 and epsilon is 1e-3.
  gv.niggli_reduce(same_epsilon(gv));
  reduced = gv.cell_parameters();
  return true;
}

void register_group_rows(const group_input& g, const std::string& peer_name) {
  const gemmi::SpaceGroup* sg = by_peer_name(peer_name);
  // The timed bodies below dereference the look-up of this same name without a test, so a name
  // that is not found must not get any rows.
  if (!sg) return;
  const std::string tag = g.tag;
  // Operators from the symbol: look-up and the full list.
  benchmark::RegisterBenchmark(("peer/ops_by_symbol/" + tag).c_str(), [peer_name](benchmark::State& st) {
    std::vector<gemmi::Op> out;
    for (auto _ : st) {
      // The look-up stays inside the loop because it is part of the cost being measured; only the
      // storage of out is reused.
      full_list(gemmi::find_spacegroup_by_name(peer_name)->operations(), out);
      benchmark::DoNotOptimize(out.data());
    }
  })->Unit(benchmark::kMicrosecond);
  // The nearest the peer has to a record: look-up, full list and its texts.
  benchmark::RegisterBenchmark(("peer/record_texts/" + tag).c_str(), [peer_name](benchmark::State& st) {
    std::vector<gemmi::Op> out;
    std::vector<std::string> texts;
    for (auto _ : st) {
      full_list(gemmi::find_spacegroup_by_name(peer_name)->operations(), out);
      texts.resize(out.size());
      for (size_t k = 0; k < out.size(); ++k) texts[k] = out[k].triplet();
      benchmark::DoNotOptimize(texts.data());
    }
  })->Unit(benchmark::kMicrosecond);
  // The whole record on Korvex's side against this look-up.
  benchmark::RegisterBenchmark(("peer/record_vs_lookup/group_hm/" + tag).c_str(), [peer_name](benchmark::State& st) {
    std::vector<gemmi::Op> out;
    for (auto _ : st) {
      full_list(gemmi::find_spacegroup_by_name(peer_name)->operations(), out);
      benchmark::DoNotOptimize(out.data());
    }
  })->Unit(benchmark::kMicrosecond);
  // The benchmarks run after this function has returned, so the lambda captures a copy of the
  // number and not a reference to g.
  const int number = g.number;
  benchmark::RegisterBenchmark(("peer/record_vs_lookup/group_number/" + tag).c_str(), [number](benchmark::State& st) {
    std::vector<gemmi::Op> out;
    for (auto _ : st) {
      full_list(gemmi::find_spacegroup_by_number(number)->operations(), out);
      benchmark::DoNotOptimize(out.data());
    }
  })->Unit(benchmark::kMicrosecond);
}

void register_benchmarks() {
  benchmark::RegisterBenchmark("peer/op_read", op_read);
  benchmark::RegisterBenchmark("peer/op_write", op_write);
  for (const group_input& g : inputs().groups) {
    // Copied for the lambda's capture, which must own its text until the benchmark runs.
    const std::string hall = g.hall;
    // Hall symbol to the full operator list.
    benchmark::RegisterBenchmark(("peer/hall_ops/" + g.tag).c_str(), [hall](benchmark::State& st) {
      std::vector<gemmi::Op> out;
      for (auto _ : st) {
        full_list(gemmi::symops_from_hall(hall.c_str()), out);
        benchmark::DoNotOptimize(out.data());
      }
    })->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("peer/record_vs_lookup/settings_612", [](benchmark::State& st) {
    const auto& all = inputs().settings;
    std::vector<gemmi::Op> out;
    for (auto _ : st)
      for (const group_input& g : all) {
        // Same order as group_ops: the name, then the Hall symbol, so a setting unknown by name is
        // still timed.
        if (const gemmi::SpaceGroup* sg = by_name(g))
          full_list(sg->operations(), out);
        else
          full_list(gemmi::symops_from_hall(g.hall.c_str()), out);
        benchmark::DoNotOptimize(out.data());
      }
    // One item is one setting, whichever of the two ways it was reached.
    st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(all.size()));
  })->Unit(benchmark::kMillisecond);
  const auto niggli_trans = [](benchmark::State& st, const std::string& group) {
    const std::vector<std::array<float, 6>> cells = cells_of(group);
    for (auto _ : st)
      for (const auto& c : cells) {
        // The reduction changes gv in place, so each cell needs a fresh vector in each pass, and
        // its construction is part of the time.
        gemmi::GruberVector gv(gemmi::UnitCell(c[0], c[1], c[2], c[3], c[4], c[5]), 'P', true);
        gv.niggli_reduce(same_epsilon(gv));
        benchmark::DoNotOptimize(gv.cell_parameters());
        // This pointer is set only because tracking was requested in the constructor; passing
        // false there would leave it null.
        benchmark::DoNotOptimize(gv.change_of_basis->rot);
      }
    st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(cells.size()));
  };
  benchmark::RegisterBenchmark("peer/niggli_trans", niggli_trans, std::string())->Unit(benchmark::kMicrosecond);
  for (const std::string& g : inputs().group_names)
    benchmark::RegisterBenchmark(("peer/niggli_trans/" + g).c_str(), niggli_trans, g)->Unit(benchmark::kMicrosecond);
}

#else  // the peer is not installed

bool available() { return false; }
std::string name() { return "none"; }
void register_benchmarks() {}
bool read_op(const std::string&, op24&) { return false; }
bool write_op(const op24&, std::string&) { return false; }
bool hall_ops(const std::string&, op_set&) { return false; }
bool group_ops(const group_input&, op_set&) { return false; }
std::string same_setting_name(const group_input&, const op_set&) { return std::string(); }
void register_group_rows(const group_input&, const std::string&) {}
bool niggli(const std::array<float, 6>&, std::array<double, 6>&) { return false; }

#endif

}  // namespace kvx_bench::peer
