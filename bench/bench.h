// Shared pieces of kvx_bench: the fixed input lists, the common form of an
// operator used to compare both libraries' results, and the registration
// hooks of the two sides.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace kvx_bench {

// Lines of bench/inputs/<name>, without blank lines and "#" comments.
std::vector<std::string> input_lines(const std::string& name, const std::string& kept = {});
// Fields of a line split at '|'.
std::vector<std::string> fields(const std::string& line);

struct group_input {
  int number = 0;
  std::string hm;    // Hermann-Mauguin symbol
  std::string hall;  // Hall symbol
  std::string tag;   // benchmark name part (the H-M symbol without blanks)
};

struct bench_inputs {
  std::vector<std::string> op_texts;         // general-position texts
  std::vector<group_input> groups;           // the eight named groups
  std::vector<group_input> settings;         // the 612 tabulated settings
  std::vector<std::array<float, 6>> cells;   // a b c alpha beta gamma
  std::vector<std::string> cell_groups;      // the group of each cell ("# group NAME:")
  std::vector<std::string> group_names;      // the groups in file order
  std::vector<std::array<std::string, 2>> wyckoff;  // group, position
};
const bench_inputs& inputs();
// The cells of one group of cells.txt; every cell for an empty name.
std::vector<std::array<float, 6>> cells_of(const std::string& group);

// An operator with rotation and translation in 24ths, translation in 0..23.
struct op24 {
  std::array<int, 9> r{};
  std::array<int, 3> t{};
  auto operator<=>(const op24&) const = default;
};
using op_set = std::vector<op24>;  // sorted
op_set sorted(op_set s);

// The peer's side (bench/peer_gemmi.cpp); the functions return false when
// the peer is not built in.
namespace peer {
bool available();
std::string name();
void register_benchmarks();
bool read_op(const std::string& text, op24& op);
bool write_op(const op24& op, std::string& text);
// The full operator list (every centring and inversion image).
bool hall_ops(const std::string& hall, op_set& ops);
// Look-up by H-M symbol (the peer's own name for the setting, see
// same_setting_name), else by Hall symbol.
bool group_ops(const group_input& g, op_set& ops);
// The peer's name of the setting whose full operator list is `ops`: the H-M
// symbol itself or with an origin or axes choice appended (":1", ":2", ":H",
// ":R"); empty when none of them gives these operators.
std::string same_setting_name(const group_input& g, const op_set& ops);
bool niggli(const std::array<float, 6>& cell, std::array<double, 6>& reduced);
// Registered under peer/<row>: the peer's look-up by `name` timed alike.
void register_group_rows(const group_input& g, const std::string& name);
}  // namespace peer

}  // namespace kvx_bench
