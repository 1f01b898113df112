// The atom-list save file: a count record, then one record per atom.
#include <algorithm>
#include <exception>

#include "KVX_Atom_Mod.h"
#include "KVX_Base/records.h"
#include "KVX_Base/texts.h"
#include "KVX_Base/units.h"

namespace kvx_atom_typedef {

namespace {

// Framed size of one atom record: 599 bytes and two markers.
constexpr int64_t atom_record_bytes = 607;

// The array length is not stored in the record: it comes from the field's type, so resizing such a
// field changes the file format.
template <size_t N>
void put(kvx_base::rec_writer& w, const std::array<float, N>& v) {
  for (float x : v) w.put_r(x);
}
template <size_t N>
void put(kvx_base::rec_writer& w, const std::array<int32_t, N>& v) {
  for (int32_t x : v) w.put_i(x);
}
// Stops at the first value that cannot be read. The elements before it are already overwritten, so
// the array is usable only when the result is true.
template <size_t N>
bool get(kvx_base::rec_reader& r, std::array<float, N>& v) {
  for (float& x : v)
    if (!r.get_r(x)) return false;
  return true;
}
template <size_t N>
bool get(kvx_base::rec_reader& r, std::array<int32_t, N>& v) {
  for (int32_t& x : v)
    if (!r.get_i(x)) return false;
  return true;
}
// Reads a field of fixed width and strips its padding. The target keeps its old value when the
// read fails.
bool get_text(kvx_base::rec_reader& r, std::string& s, int len) {
  std::string t;
  if (!r.get_text(t, len)) return false;
  s = kvx_base::trimmed(t);
  return true;
}

// The order and widths must match those in write_bin_atom_list exactly, as nothing in the record
// names its fields. The && chain reads from left to right and stops at the first failure, leaving
// later fields as they were.
bool read_atom(kvx_base::rec_reader& r, atom_record& a) {
  return get_text(r, a.label, 20) && get_text(r, a.chem_symbol, 2) &&
         get_text(r, a.sfac_symbol, 4) && r.get_l(a.active) && r.get_i(a.atom_number) &&
         r.get_i(a.mult) && get(r, a.x) && get(r, a.x_std) && get(r, a.x_multipliers) &&
         get(r, a.x_codes) && r.get_r(a.occ) && r.get_r(a.occ_std) &&
         r.get_r(a.occ_multiplier) && r.get_i(a.occ_code) && r.get_r(a.biso) &&
         r.get_r(a.biso_std) && r.get_r(a.biso_multiplier) && r.get_i(a.biso_code) &&
         get_text(r, a.u_type, 4) && get_text(r, a.th_type, 5) && get(r, a.u) &&
         get(r, a.u_std) && r.get_r(a.ueq) && get(r, a.u_multipliers) && get(r, a.u_codes) &&
         r.get_r(a.charge) && r.get_r(a.moment) && get(r, a.indices) &&
         r.get_i(a.free_count) && get(r, a.free_values) && get(r, a.free_multipliers) &&
         get(r, a.free_codes) && get_text(r, a.info, 40);
}

}  // namespace

// The count goes alone in the first record, and each atom follows in its own. A field added here
// must also go into read_atom at the same place, and atom_record_bytes must grow with it.
void write_bin_atom_list(const atom_list_record& ats, int lun) {
  kvx_base::rec_writer w;
  w.put_i(ats.atom_count);
  w.write(lun);
  const size_t n =
      std::min(ats.atoms.size(), static_cast<size_t>(std::max<int32_t>(ats.atom_count, 0)));
  for (size_t i = 0; i < n; ++i) {
    const atom_record& a = ats.atoms[i];
    // One writer serves every record, so it is emptied before the next atom is added.
    w.clear();
    w.put_text(a.label, 20).put_text(a.chem_symbol, 2).put_text(a.sfac_symbol, 4);
    w.put_l(a.active).put_i(a.atom_number).put_i(a.mult);
    put(w, a.x);
    put(w, a.x_std);
    put(w, a.x_multipliers);
    put(w, a.x_codes);
    w.put_r(a.occ).put_r(a.occ_std).put_r(a.occ_multiplier).put_i(a.occ_code);
    w.put_r(a.biso).put_r(a.biso_std).put_r(a.biso_multiplier).put_i(a.biso_code);
    w.put_text(a.u_type, 4).put_text(a.th_type, 5);
    put(w, a.u);
    put(w, a.u_std);
    w.put_r(a.ueq);
    put(w, a.u_multipliers);
    put(w, a.u_codes);
    w.put_r(a.charge).put_r(a.moment);
    put(w, a.indices);
    w.put_i(a.free_count);
    put(w, a.free_values);
    put(w, a.free_multipliers);
    put(w, a.free_codes);
    w.put_text(a.info, 40);
    w.write(lun);
  }
}

void read_bin_atom_list(atom_list_record& ats, int lun, bool& ok) {
  ok = true;
  kvx_base::rec_reader r;
  int32_t count = 0;
  // Failing here leaves the caller's list untouched, while the later failures replace or empty it.
  if (r.read(lun) != kvx_base::rec_status::ok || !r.get_i(count)) {
    ok = false;
    return;
  }
  if (count == 0) {
    ats.atom_count = 0;
    std::vector<atom_record>().swap(ats.atoms);
    return;
  }
  // Refuse a count the rest of the file cannot hold before allocating.
  const int64_t size = kvx_base::unit_size(lun), pos = kvx_base::unit_tell(lun);
  // Dividing the remaining bytes avoids a product of the untrusted count: 6100 bytes left allow 10
  // atoms, since 10 records take 6070. Negative sizes or positions are refused as well.
  if (count < 0 || size < 0 || pos < 0 ||
      static_cast<int64_t>(count) > (size - pos) / atom_record_bytes) {
    ats.atom_count = 0;
    std::vector<atom_record>().swap(ats.atoms);
    ok = false;
    return;
  }
  // Swapping with an empty vector releases the storage, which clear() need not do, so the old and
  // new lists are not held together.
  std::vector<atom_record>().swap(ats.atoms);
  try {
    ats.atoms.resize(static_cast<size_t>(count));
  } catch (const std::exception&) {
    std::vector<atom_record>().swap(ats.atoms);
    ats.atom_count = 0;
    ok = false;
    return;
  }
  ats.atom_count = count;
  for (int32_t i = 0; i < count; ++i) {
    // On a bad record the list keeps its full size and count: the atoms before it are loaded, this
    // one may be partly filled, and the rest hold their initial values. The caller must therefore
    // test ok.
    if (r.read(lun) != kvx_base::rec_status::ok || !read_atom(r, ats.atoms[i])) {
      ok = false;
      return;
    }
  }
}

}  // namespace kvx_atom_typedef
