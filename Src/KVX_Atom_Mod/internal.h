// Helpers shared by the topic files of the atom module.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "KVX_Atom_Mod.h"
#include "KVX_Base/texts.h"

namespace kvx_atom_typedef::detail {

// A text field of declared length: cut to len, trailing blanks dropped.
inline std::string cut(std::string_view s, int len) {
  if (static_cast<int>(s.size()) > len) s = s.substr(0, static_cast<size_t>(len));
  return kvx_base::trimmed(s);
}

// The atoms a list really holds (a released list keeps its count).
inline size_t held(const atom_list_record& list) {
  return std::min(list.atoms.size(), static_cast<size_t>(std::max<int32_t>(list.atom_count, 0)));
}

inline void refuse(std::string_view text) { kvx_base::set_error(err_atmd, err_atmd_mess, text); }

// Columns of a matrix of at least `rows` rows; 0 when it has fewer rows.
template <class T>
size_t columns(const Mat<T>& m, int rows) {
  return m.rows() >= rows ? static_cast<size_t>(m.cols()) : 0;
}

// Operators 1..count that the group really holds.
inline int32_t held_ops(const spacegroup_record& spg, int32_t count) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(count, 0, static_cast<int64_t>(spg.symop.size())));
}

// Number of operators of the first block of the operator table (the
// reduced set and, for a centric group, its inversion products), or every
// operator for the conventional cell.
inline int32_t operators_for_cell(const spacegroup_record& spg, bool conventional) {
  if (conventional) return held_ops(spg, spg.multip);
  const int64_t n = spg.centred == 1 ? int64_t(spg.num_ops) : 2 * int64_t(spg.num_ops);
  return held_ops(spg, static_cast<int32_t>(std::clamp<int64_t>(n, 0, INT32_MAX)));
}

}  // namespace kvx_atom_typedef::detail
