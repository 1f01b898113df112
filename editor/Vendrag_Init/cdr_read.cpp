// Reading a Vendra input file into the document.
//
// Sections are found by the key of a line: its first four characters after
// the leading blanks, raised to upper case. The reader stores as it goes and
// stops at the first problem, leaving what it stored.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "KVX_Base/numeric.h"
#include "KVX_Base/texts.h"
#include "KVX_Base/units.h"
#include "KVX_Chem_Scatt.h"
#include "KVX_String_Util.h"
#include "KVX_Symmetry.h"
#include "Vendrag_Init.h"
#include "Vendrag_Init/keywords.h"
#include "Vendrag_Init/lattice.h"
#include "Vendrag_Init/report.h"
#include "Vendrag_Par.h"

namespace vendrag_initialize {

namespace vp = vendrag_parameters;
using detail::fail;
using detail::value_kind;
using kvx_base::trimmed;

namespace {

constexpr const char* mess_cell = "Problems reading cell parameters";
constexpr const char* mess_lattice = "Problems reading Lattice number";
constexpr const char* mess_symmetry = "Problems reading Symmetry information";
constexpr const char* mess_content = "Problems reading the Contents information";
constexpr const char* mess_control = "Problems reading the Control information";
constexpr const char* mess_unknown = "Keyword for Control unknown";
constexpr const char* mess_rocut = "Problems reading the Keyword ROCUTL/ROCUTH Control";
constexpr const char* mess_model = "Problems reading MODEL Information";
constexpr const char* mess_atom = "Problems reading Atom Information in MODEL";
constexpr const char* mess_mask = "Problems reading MASK/FIXED Information";
constexpr const char* mess_phase = "Problems reading Phase Information in MASK";

constexpr int title_len = 80;

// The numbers of one line. The spans hold one more number than any line may
// carry, so that a line with too many is seen as such.
struct numbers {
  std::array<float, 7> value{};
  std::array<int32_t, 7> whole{};
  int32_t count = 0;

  explicit numbers(std::string_view text) { kvx_string_utilities::getnum(text, value, whole, count); }
  // Number i (1-based) as an integer: its integer part, refused when the
  // number lies outside the 32-bit range (getnum saturates its integer part).
  // The integer part getnum gives is exact for long digit strings; the
  // value's own is taken when the two disagree (an exponent, as in 1E3).
  bool integer(int i, int32_t& out) const {
    const size_t k = static_cast<size_t>(i - 1);
    int32_t truncated = 0;
    if (!kvx_base::int_checked(value[k], truncated)) return false;
    out = static_cast<float>(whole[k]) == static_cast<float>(truncated) ? whole[k] : truncated;
    return true;
  }
};

std::string key_of(std::string_view line) {
  return kvx_base::upper(kvx_base::fit(kvx_base::adjustl(line), 4));
}

class cdr_reader {
 public:
  explicit cdr_reader(const kvx_base::text_array& lines) : lines_(lines), n_(lines.count()) {}

  bool read() {
    vp::title = trimmed(kvx_base::fit(line(1), title_len));
    return cell() && lattice() && operators() && group() && content() && symbols() &&
           control() && known_information();
  }

 private:
  const kvx_base::text_array& lines_;
  int n_;
  std::vector<std::string> texts_;

  const std::string& line(int i) const { return lines_.at1(i); }

  // First line among first..last whose key is `key`, 0 when none.
  int find_key(std::string_view key, int first, int last) const {
    for (int i = first; i <= last; ++i)
      if (key_of(line(i)) == key) return i;
    return 0;
  }

  static bool stop(const char* message) {
    fail(message);
    return false;
  }

  bool cell() {
    const int k = find_key("CELL", 2, n_ - 1);
    if (k == 0) return true;
    const numbers v(line(k + 1));
    if (v.count != 6) return stop(mess_cell);
    std::copy_n(v.value.begin(), 6, vp::cell.begin());
    return true;
  }

  bool lattice() {
    const int k = find_key("LATT", 2, n_ - 1);
    if (k == 0) return true;
    const numbers v(line(k + 1));
    if (v.count != 1 || !v.integer(1, vp::nlat)) return stop(mess_lattice);
    return true;
  }

  bool operators() {
    if (n_ - 1 < 2) return stop(mess_symmetry);
    int start = 0;
    int end = 0;
    for (int i = 2; i <= n_ - 1; ++i) {
      if (key_of(line(i)) != "SYMM") continue;
      start = i + 1;
      end = 0;
      for (int j = i + 2; j <= n_; ++j) {
        const std::string key = key_of(line(j));
        if (key == "CELL" || key == "LATT" || key == "CONT" || key == "&CON") {
          end = j - 1;
          break;
        }
      }
    }
    if (start == 0 || end == 0 || end < start) return stop(mess_symmetry);
    texts_.clear();
    for (int i = start; i <= end; ++i) texts_.push_back(trimmed(line(i)));
    for (std::string& t : detail::centring_texts(vp::nlat))
      texts_.push_back(t);
    if (vp::nlat < 0) texts_.push_back("-X,-Y,-Z");
    if (static_cast<int>(texts_.size()) > detail::max_operator_texts) return stop(mess_symmetry);
    return true;
  }

  bool group() {
    namespace cs = kvx_crystallographic_symmetry;
    cs::set_spacegroup(" ", vp::spgr, &texts_, static_cast<int32_t>(texts_.size()), "GEN");
    if (cs::err_symm) {
      fail(std::string(mess_symmetry) + "\n" + trimmed(kvx_base::adjustl(cs::err_symm_mess)));
      return false;
    }
    std::string hall;
    cs::get_hallsymb_from_gener(vp::spgr, &hall);
    vp::spgname = trimmed(kvx_base::fit(vp::spgr.hm_symbol, 30));
    return true;
  }

  bool content() {
    for (int i = 2; i <= n_ - 1; ++i) {
      if (key_of(line(i)) != "CONT") continue;
      for (int j = i + 1; j <= std::min(i + vp::max_content, n_); ++j) {
        const numbers v(line(j));
        if (v.count != 2) break;
        if (vp::n_type >= vp::max_content) return stop(mess_content);
        vp::content_entry_record& row = vp::content[static_cast<size_t>(vp::n_type)];
        ++vp::n_type;
        if (!v.integer(1, row.atomic_number) || !v.integer(2, row.count)) return stop(mess_content);
      }
    }
    if (vp::n_type == 0) return stop(mess_content);
    return true;
  }

  bool symbols() {
    namespace ct = kvx_scattering_chemical_tables;
    ct::set_chem_info();
    int64_t sum = 0;
    for (int i = 0; i < vp::n_type; ++i) {
      vp::content_entry_record& row = vp::content[static_cast<size_t>(i)];
      for (const ct::chem_info_record& e : ct::chem_info) {
        if (e.z == row.atomic_number) {
          row.symbol = kvx_base::fit(e.symbol, 2);
          break;
        }
      }
      if (row.atomic_number != 1) sum += row.count;
    }
    ct::remove_chem_info();
    if (sum < INT32_MIN || sum > INT32_MAX) return stop(mess_content);
    vp::ncell = static_cast<int32_t>(sum);
    return true;
  }

  bool control() {
    for (int i = 2; i <= n_; ++i) {
      if (key_of(line(i)) != "&CON") continue;
      if (!control_line(line(i))) return false;
    }
    return true;
  }

  // Which keyword an item names: its row, or nullptr with `skip` set for an
  // item to pass over silently, or nullptr with `message` set.
  static const detail::control_keyword* recognise(std::string_view item, bool& skip,
                                                  const char*& message) {
    skip = false;
    message = mess_unknown;
    const std::string head = kvx_base::upper(kvx_base::fit(item, 6));
    const std::string_view key4 = std::string_view(head).substr(0, 4);
    if (key4 == "ROCU" && head[5] != 'L' && head[5] != 'H') {
      message = mess_rocut;
      return nullptr;
    }
    for (const detail::control_keyword& k : detail::keywords) {
      if (k.key.size() != 4) continue;
      if (key4 != k.key && key4 != k.alt_key) continue;
      if (k.sixth != 0 && head[5] != k.sixth) continue;
      if (!k.key6.empty() && head != k.key6) continue;
      return &k;
    }
    if (key4 == "SEPM") {
      skip = true;
      return nullptr;
    }
    for (const detail::control_keyword& k : detail::keywords)
      if (k.key.size() == 2 && head.substr(0, 2) == k.key) return &k;
    return nullptr;
  }

  bool control_line(const std::string& text) {
    std::string rest = kvx_base::adjustl(text);
    const size_t blank = rest.find(' ');
    if (blank == std::string::npos) return stop(mess_control);
    rest = trimmed(kvx_base::adjustl(rest.substr(blank)));
    while (!rest.empty()) {
      size_t comma = rest.find(',');
      if (comma == std::string::npos) {
        const size_t slash = rest.find('/');
        if (slash == std::string::npos) return stop(mess_unknown);
        rest[slash] = ',';
        continue;
      }
      const std::string item = rest.substr(0, comma);
      const size_t equal = rest.find('=');
      std::string value;
      if (equal == std::string::npos)
        value = item;
      else if (equal < comma)
        value = rest.substr(equal + 1, comma - equal - 1);
      bool skip = false;
      const char* message = nullptr;
      const detail::control_keyword* k = recognise(item, skip, message);
      if (k == nullptr && !skip) return stop(message);
      if (k != nullptr) {
        const numbers v(value);
        if (v.count != 1) return stop(k->message.data());
        int32_t whole = 0;
        switch (k->kind) {
          case value_kind::integer:
            if (!v.integer(1, whole)) return stop(k->message.data());
            *k->ivalue = whole;
            break;
          case value_kind::whole:
            if (!v.integer(1, whole)) return stop(k->message.data());
            *k->rvalue = static_cast<float>(whole);
            break;
          case value_kind::real:
            *k->rvalue = v.value[0];
            break;
        }
      }
      rest = trimmed(kvx_base::adjustl(rest.substr(comma + 1)));
    }
    return true;
  }

  // A count line after a key line: exactly one number, 100 at most. The
  // count reaches the document only once it is known to be in range, so a
  // refused count leaves the document's as it was; a count below 0 reads
  // no row and is kept as 0.
  static_assert(vp::max_model == vp::max_mask);
  bool count_line(int key_line, int32_t& count, const char* message) {
    if (key_line + 1 > n_) return stop(message);
    const numbers v(line(key_line + 1));
    int32_t read = 0;
    if (v.count != 1 || !v.integer(1, read) || read > vp::max_model) return stop(message);
    count = std::max(read, 0);
    return true;
  }

  bool known_information() {
    if (vp::karle != 1) return true;
    int k = find_key("MODE", 2, n_);
    if (k != 0) {
      if (!count_line(k, vp::n_model, mess_model)) return false;
      vp::model.fill(vp::model_atom_record{});
      for (int r = 1; r <= vp::n_model; ++r) {
        const int i = k + 1 + r;
        if (i > n_) return stop(mess_atom);
        const numbers v(line(i));
        vp::model_atom_record& a = vp::model[static_cast<size_t>(r - 1)];
        if (v.count < 5 || !v.integer(1, a.atomic_number)) return stop(mess_atom);
        a.x = v.value[1];
        a.y = v.value[2];
        a.z = v.value[3];
        a.multiplicity = v.value[4];
      }
    }
    k = find_key("MASK", 2, n_);
    const int k2 = find_key("FIXE", 2, n_);
    if (k == 0 || (k2 != 0 && k2 < k)) k = k2;
    if (k != 0) {
      if (!count_line(k, vp::n_mask, mess_mask)) return false;
      vp::mask.fill(vp::mask_reflection_record{});
      for (int r = 1; r <= vp::n_mask; ++r) {
        const int i = k + 1 + r;
        if (i > n_) return stop(mess_phase);
        const numbers v(line(i));
        vp::mask_reflection_record& p = vp::mask[static_cast<size_t>(r - 1)];
        if (v.count != 5 || !v.integer(1, p.h) || !v.integer(2, p.k) || !v.integer(3, p.l))
          return stop(mess_phase);
        p.amplitude = v.value[3];
        p.phase = v.value[4];
      }
    }
    return true;
  }
};

// Length of the longest line of a file (0 when it cannot be read).
int longest_line(const std::string& path) {
  int32_t unit = -1;
  kvx_string_utilities::get_logunit(unit);
  if (unit <= 0 || !kvx_base::open_read(unit, path)) return 0;
  size_t longest = 0;
  std::string raw;
  while (kvx_base::read_line(unit, raw) == kvx_base::read_status::ok)
    longest = std::max(longest, raw.size());
  kvx_base::close_unit(unit);
  return static_cast<int>(std::min<size_t>(longest, INT32_MAX));
}

}  // namespace

void read_cdrfile() {
  const std::string base = trimmed(vp::filenam);
  const std::string path = trimmed(vp::var_workdir) + base + ".cdr";
  const std::string mess_input = "Problems reading the input file " + base + ".cdr";

  // Lines are read whole: the array is as wide as the longest line (and at
  // least as wide as a title), so no item of a long control record is lost.
  const int width = std::max(longest_line(path), title_len);
  int32_t n = 0;
  kvx_string_utilities::number_lines(path, n);
  if (n < 1) {
    fail(mess_input);
    return;
  }
  kvx_base::text_array lines(n, width);
  kvx_string_utilities::reading_lines(path, n, lines);
  if (kvx_string_utilities::err_string) {
    fail(mess_input);
    return;
  }
  cdr_reader(lines).read();
}

}  // namespace vendrag_initialize
