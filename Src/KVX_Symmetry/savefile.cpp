// The unformatted save file of a space group: a header record, two records
// per operator, the asymmetric unit, and the special Wyckoff orbits.
#include <string>

#include "KVX_Base/records.h"
#include "KVX_Base/texts.h"
#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry {

using detail::set_err;

namespace {

using kvx_base::rec_reader;
using kvx_base::rec_status;
using kvx_base::rec_writer;

constexpr int max_lattice = 192;
constexpr int max_ops = 192;
constexpr int max_orbits = 26;
constexpr int max_positions = 48;
// Bytes of the header without its lattice vectors: 287 of text and ten 4-byte values, 327
// together. It has to follow every change to the header fields in the writer and the reader.
constexpr size_t header_fixed = 327;
// Nine rotation integers and three translation reals of 4 bytes each.
constexpr size_t op_bytes = 48;
constexpr size_t op_text_bytes = 50;
constexpr size_t asym_bytes = 24;
constexpr size_t count_bytes = 4;
constexpr size_t position_bytes = 40;

// The next record, which must hold exactly n bytes.
bool next(rec_reader& r, int unit, size_t n) {
  return r.read(unit) == rec_status::ok && r.remaining() == n;
}

// Reads a field of exactly len characters and drops the blanks that padded it. On failure s keeps
// its old value.
bool text(rec_reader& r, std::string& s, int len) {
  std::string t;
  if (!r.get_text(t, len)) return false;
  s = kvx_base::trimmed(t);
  return true;
}

// The writer indexes the arrays by the counts of the record, so each count is checked against its
// array first.
bool arrays_match(const spacegroup_record& g) {
  if (g.num_lattice < 0 || g.num_lattice > max_lattice) return false;
  // A matrix without elements is accepted only when num_lattice is 0. Extra columns are allowed,
  // as only the first num_lattice are written.
  if (g.lattice_trans.rows() * g.lattice_trans.cols() != 0 || g.num_lattice != 0)
    if (g.lattice_trans.rows() != 3 || g.lattice_trans.cols() < g.num_lattice) return false;
  if (g.multip > 0 && (static_cast<int>(g.symop.size()) < g.multip ||
                       static_cast<int>(g.symop_symb.size()) < g.multip))
    return false;
  if (g.wyckoff.num_orbit > max_orbits) return false;
  for (int i = 0; i < g.wyckoff.num_orbit; ++i) {
    const int n = g.wyckoff.orbit[static_cast<size_t>(i)].norb;
    if (n < 0 || n > max_positions) return false;
  }
  return true;
}

}  // namespace

// The check comes before the first record, so a refused group sets the error pair and writes
// nothing to the unit.
void write_bin_spacegroup(const spacegroup_record& spg, int32_t unit) {
  if (!arrays_match(spg)) {
    set_err(" Space-group record not written: its arrays do not match its counts");
    return;
  }
  rec_writer w;
  // The fields carry no tags: their order and widths here must be the same as in
  // read_bin_spacegroup.
  w.put_i(spg.number).put_text(spg.hm_symbol, 20).put_text(spg.hall_symbol, 16);
  w.put_text(spg.crystal_system, 12).put_text(spg.laue, 5).put_text(spg.point_group, 5);
  w.put_text(spg.table_setting, 5).put_text(spg.setting_type, 90).put_l(spg.hexa);
  w.put_text(spg.lattice_char, 1).put_text(spg.lattice_symbol, 2).put_i(spg.num_lattice);
  for (int c = 0; c < spg.num_lattice; ++c)
    for (int i = 0; i < 3; ++i) w.put_r(spg.lattice_trans(i, c));
  w.put_text(spg.bravais, 51).put_text(spg.centre, 80).put_i(spg.centred);
  w.put_r(spg.centre_coord).put_i(spg.num_ops).put_i(spg.multip).put_i(spg.num_gen);
  w.write(unit);
  // Each operator takes a numeric record and then a text record. The one writer is reused, so it
  // is cleared before each new record is filled.
  for (int k = 0; k < spg.multip; ++k) {
    w.clear();
    w.put_i(spg.symop[static_cast<size_t>(k)].rot).put_r(spg.symop[static_cast<size_t>(k)].tr);
    w.write(unit);
    w.clear();
    w.put_text(spg.symop_symb[static_cast<size_t>(k)], 50);
    w.write(unit);
  }
  w.clear();
  // All three lower limits go first and then the three upper ones, and the reader loops in the
  // same order.
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) w.put_r(spg.asym_unit[static_cast<size_t>(i)][static_cast<size_t>(j)]);
  w.write(unit);
  w.clear();
  w.put_i(spg.wyckoff.num_orbit);
  w.write(unit);
  for (int o = 0; o < spg.wyckoff.num_orbit; ++o) {
    const wyckoff_site_record& s = spg.wyckoff.orbit[static_cast<size_t>(o)];
    w.clear();
    w.put_i(s.norb);
    w.write(unit);
    w.clear();
    w.put_text(s.str_orig, 40);
    w.write(unit);
    for (int p = 0; p < s.norb; ++p) {
      w.clear();
      w.put_text(s.str_orbit[static_cast<size_t>(p)], 40);
      w.write(unit);
    }
  }
}

// Any early return leaves ok false and spg partly filled, so a caller must test ok before using
// the group.
void read_bin_spacegroup(spacegroup_record& spg, int32_t unit, bool& ok) {
  spg = spacegroup_record{};
  ok = false;
  rec_reader r;
  if (r.read(unit) != rec_status::ok) return;
  // Taken before any field is read, because remaining() shrinks as the fields are consumed.
  const size_t size = r.remaining();
  if (!(r.get_i(spg.number) && text(r, spg.hm_symbol, 20) && text(r, spg.hall_symbol, 16) &&
        text(r, spg.crystal_system, 12) && text(r, spg.laue, 5) &&
        text(r, spg.point_group, 5) && text(r, spg.table_setting, 5) &&
        text(r, spg.setting_type, 90) && r.get_l(spg.hexa) && text(r, spg.lattice_char, 1) &&
        text(r, spg.lattice_symbol, 2) && r.get_i(spg.num_lattice)))
    return;
  // The count is checked before it sizes the matrix. Each vector adds 12 bytes, so a header with 4
  // vectors must hold 327 + 48 = 375 bytes.
  if (spg.num_lattice < 0 || spg.num_lattice > max_lattice ||
      size != header_fixed + 12 * static_cast<size_t>(spg.num_lattice))
    return;
  spg.lattice_trans = Mat<float>(3, spg.num_lattice, 0.0f);
  for (int c = 0; c < spg.num_lattice; ++c)
    for (int i = 0; i < 3; ++i)
      if (!r.get_r(spg.lattice_trans(i, c))) return;
  if (!(text(r, spg.bravais, 51) && text(r, spg.centre, 80) && r.get_i(spg.centred) &&
        r.get_r(spg.centre_coord) && r.get_i(spg.num_ops) && r.get_i(spg.multip) &&
        r.get_i(spg.num_gen)))
    return;
  // The count is bounded before the operator arrays are allocated from it. Operators without any
  // lattice vector are refused.
  if (spg.multip < 0 || spg.multip > max_ops || (spg.num_lattice == 0 && spg.multip != 0))
    return;
  spg.symop.assign(static_cast<size_t>(spg.multip), symop_record{});
  spg.symop_symb.assign(static_cast<size_t>(spg.multip), std::string());
  for (int k = 0; k < spg.multip; ++k) {
    symop_record& op = spg.symop[static_cast<size_t>(k)];
    // The size test runs first, so the fields are taken only from a record of the expected length.
    if (!next(r, unit, op_bytes) || !r.get_i(op.rot) || !r.get_r(op.tr)) return;
    if (!next(r, unit, op_text_bytes) || !text(r, spg.symop_symb[static_cast<size_t>(k)], 50))
      return;
  }
  if (!next(r, unit, asym_bytes)) return;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i)
      if (!r.get_r(spg.asym_unit[static_cast<size_t>(i)][static_cast<size_t>(j)])) return;
  // Read into a local and stored only after the range check, so the group never holds a count
  // larger than its orbit array. The same is done with norb below.
  int32_t num_orbit = 0;
  if (!next(r, unit, count_bytes) || !r.get_i(num_orbit)) return;
  if (num_orbit < 0 || num_orbit > max_orbits) return;
  spg.wyckoff.num_orbit = num_orbit;
  for (int o = 0; o < num_orbit; ++o) {
    wyckoff_site_record& s = spg.wyckoff.orbit[static_cast<size_t>(o)];
    int32_t norb = 0;
    if (!next(r, unit, count_bytes) || !r.get_i(norb)) return;
    if (norb < 0 || norb > max_positions) return;
    s.norb = norb;
    if (!next(r, unit, position_bytes) || !text(r, s.str_orig, 40)) return;
    for (int p = 0; p < norb; ++p)
      if (!next(r, unit, position_bytes) || !text(r, s.str_orbit[static_cast<size_t>(p)], 40))
        return;
  }
  // Reached only when every record announced by the counts was present with its exact size.
  ok = true;
}

}  // namespace kvx_crystallographic_symmetry
