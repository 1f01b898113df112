// Atoms of a whole unit cell: the record with its neighbour and distance
// storage, the copies between it and an atom list, and the expansion of an
// atom list over the cell.
#include <algorithm>
#include <climits>
#include <new>
#include <stdexcept>

#include "KVX_Atom_Mod.h"
#include "KVX_Atom_Mod/internal.h"
#include "KVX_Base/numeric.h"
#include "KVX_Math_Gen.h"

namespace kvx_atom_typedef {

namespace {

using detail::held;
using detail::refuse;

// A vector already held keeps its size and is cleared; an empty one is
// created with n elements.
template <class T>
void clear_or_make(std::vector<T>& v, int64_t n, const T& value) {
  if (v.empty())
    v.assign(static_cast<size_t>(std::max<int64_t>(n, 0)), value);
  else
    std::fill(v.begin(), v.end(), value);
}

// The same rule for a matrix: one without rows or without columns counts as not held and takes the
// new shape. The fill treats the elements as one contiguous block starting at data().
template <class T>
void clear_or_make(Mat<T>& a, int rows, int cols) {
  const size_t count = static_cast<size_t>(a.rows()) * static_cast<size_t>(a.cols());
  if (count == 0)
    a = Mat<T>(rows, cols);
  else
    std::fill(a.data(), a.data() + count, T{});
}

// Atoms of the cell record the per-atom arrays can hold.
size_t cell_room(const atoms_in_cell_record& c) {
  // A matrix with too few rows counts as 0 columns, which brings the whole room to 0, so a caller
  // that respects the room can index rows 0-2 of xyz and 0-9 of free_values.
  return std::min({c.labels.size(), detail::columns(c.xyz, 3), c.charge.size(), c.moment.size(),
                   detail::columns(c.free_values, 10)});
}

}  // namespace

// All sizes are worked out and tested before the first array is touched, which is what leaves the
// record unchanged on a refusal. With n = 2, m = 4 and dmax = 3.3, q is 3 and packed is 0.74048 *
// 27 = 19.99, rounded to 20; na is 8, k is max(20, 8) = 20, nk is 160 and the translations become
// 3 x 160.
void allocate_atoms_cell(int32_t n, int32_t m, float dmax, atoms_in_cell_record& cell_atoms) {
  // The product is formed in 64 bits so that it cannot overflow before the range test below sees
  // it.
  const int64_t n_cell = int64_t(n) * int64_t(m);
  const float q = dmax / 1.1f;
  const float packed = 0.74048f * (q * q * q);
  int32_t k_pack = 0;
  if (!kvx_base::nint_checked(packed, k_pack) || n_cell > INT32_MAX || n_cell < INT32_MIN) {
    refuse(" Atoms in cell: distance limit or number of atoms out of range");
    return;
  }
  const int32_t na = static_cast<int32_t>(n_cell);
  // The capacity is never below the number of atoms, so a neighbour column has room for one entry
  // per atom of the cell even when dmax is small.
  const int32_t k = std::max(k_pack, na);
  // The largest array (the translations) holds 3 N k numbers.
  const int64_t nk = std::max<int64_t>(int64_t(na) * int64_t(k), 0);
  // Dividing the limit by 3 keeps the element count 3 * nk within int32, and with it the cast of
  // nk to int for the columns of the translations.
  if (nk > INT32_MAX / 3) {
    refuse(" Atoms in cell: distance limit or number of atoms out of range");
    return;
  }
  const int32_t cols = std::max(na, 0);
  atoms_in_cell_record& c = cell_atoms;
  clear_or_make(c.labels, cols, std::string());
  clear_or_make(c.xyz, 3, cols);
  clear_or_make(c.charge, cols, 0.0f);
  clear_or_make(c.moment, cols, 0.0f);
  clear_or_make(c.free_values, 10, cols);
  clear_or_make(c.neighbour_count, cols, int32_t{0});
  clear_or_make(c.neighbours, k, cols);
  clear_or_make(c.distances, k, cols);
  clear_or_make(c.translations, 3, static_cast<int>(nk));
  clear_or_make(c.distance_list, nk, 0.0f);
  clear_or_make(c.distance_labels, nk, std::string());
  c.atom_count = na;
}

// A release is needed before a change of size, because allocate_atoms_cell only clears arrays that
// are not empty and leaves them at their old length.
void deallocate_atoms_cell(atoms_in_cell_record& cell_atoms) {
  atoms_in_cell_record& c = cell_atoms;
  std::vector<std::string>().swap(c.labels);
  c.xyz = Mat<float>();
  std::vector<float>().swap(c.charge);
  std::vector<float>().swap(c.moment);
  c.free_values = Mat<float>();
  std::vector<int32_t>().swap(c.neighbour_count);
  c.neighbours = Mat<int32_t>();
  c.distances = Mat<float>();
  c.translations = Mat<float>();
  std::vector<float>().swap(c.distance_list);
  std::vector<std::string>().swap(c.distance_labels);
}

void atoms_cell_to_list(const atoms_in_cell_record& cell_atoms, atom_list_record& atoms) {
  const int32_t n = cell_atoms.atom_count;
  const size_t need = static_cast<size_t>(std::max(n, 0));
  // Both size tests come before the first write, so a refusal leaves the list and its count as
  // they were. A negative count needs no room and passes.
  if (need > cell_room(cell_atoms)) {
    refuse(" The cell record holds fewer atoms than its count");
    return;
  }
  if (need > atoms.atoms.size()) {
    refuse(" The atom list has no room for the atoms of the cell record");
    return;
  }
  // The array is not shortened: entries beyond the new count stay in it, and the count alone marks
  // the end of the list.
  atoms.atom_count = n;
  for (size_t i = 0; i < need; ++i) {
    atom_record& a = atoms.atoms[i];
    const int c = static_cast<int>(i);
    a.label = detail::cut(cell_atoms.labels[i], 20);
    // The symbol is derived from the first two characters of the label, as the cell record stores
    // none: "Fe1_2" gives "Fe".
    a.chem_symbol = detail::cut(a.label, 2);
    for (int j = 0; j < 3; ++j) a.x[static_cast<size_t>(j)] = cell_atoms.xyz(j, c);
    a.occ = 1.0f;
    a.biso = 0.0f;
    a.mult = 1;
    a.atom_number = 0;
    // Only the first 10 of the 25 free values have a row in the cell record. The others, like
    // sfac_symbol, the u tensor and further fields not assigned here, keep what the target atom
    // held before.
    for (int j = 0; j < 10; ++j) a.free_values[static_cast<size_t>(j)] = cell_atoms.free_values(j, c);
    a.charge = cell_atoms.charge[i];
    a.moment = cell_atoms.moment[i];
  }
}

void atom_list_to_cell(const atom_list_record& atoms, atoms_in_cell_record& cell_atoms) {
  atoms_in_cell_record& c = cell_atoms;
  // Charge and moment are left out of the room because this copy does not write them; they keep
  // their earlier contents.
  const size_t room = std::min({c.labels.size(), detail::columns(c.xyz, 3),
                                detail::columns(c.free_values, 10)});
  if (static_cast<size_t>(std::max(atoms.atom_count, 0)) > room) {
    refuse(" The cell record has no room for the atoms of the list");
    return;
  }
  c.atom_count = atoms.atom_count;
  // The room was tested against the count, but the loop runs over the atoms really held: a
  // released list passes on its count and writes no columns.
  const size_t n = held(atoms);
  for (size_t i = 0; i < n; ++i) {
    const atom_record& a = atoms.atoms[i];
    const int col = static_cast<int>(i);
    c.labels[i] = detail::cut(a.label, 20);
    for (int j = 0; j < 3; ++j) c.xyz(j, col) = a.x[static_cast<size_t>(j)];
    for (int j = 0; j < 10; ++j) c.free_values(j, col) = a.free_values[static_cast<size_t>(j)];
  }
}

void atlist1_extencell_atlist2(const spacegroup_record& spg, const atom_list_record& atoms,
                               atom_list_record& expanded, bool conventional) {
  namespace cs = kvx_crystallographic_symmetry;
  const int32_t nop = detail::operators_for_cell(spg, conventional);
  const size_t n = held(atoms);
  std::vector<atom_record> work;
  try {
    cs::site_images_record site;
    for (size_t i = 0; i < n; ++i) {
      const atom_record& atom = atoms.atoms[i];
      if (!atom.active) continue;
      // Each image holds the atom's occupancy once for every operator that
      // gives it.
      cs::get_site_images(atom.x, spg, !conventional, nop, site);
      // Index in work of this atom's first image, so that first + p is image p of this atom and
      // not of an earlier one.
      const size_t first = work.size();
      const std::string stem = kvx_base::trimmed(atom.label);
      // At least one entry is made for an active atom: without any listed position it is placed at
      // site.x.
      for (size_t p = 0; p < std::max<size_t>(site.positions.size(), 1); ++p) {
        work.push_back(atom);
        atom_record& img = work.back();
        img.x = site.positions.empty() ? site.x : site.positions[p];
        // The first image keeps the label, mult and other fields of the source atom; from the
        // second on, the label gets the image number, as in "O1_2", and mult becomes 1.
        if (p == 0) continue;
        img.label = detail::cut(stem + "_" + std::to_string(p + 1), 20);
        img.active = true;
        img.mult = 1;
      }
      // Operators that repeat a position add their occupancy here; the one recorded for the
      // position is already counted by the copied atom. With occ 0.25, position_of = {1, 2, 1, 2}
      // and operators = {1, 2}, operators 3 and 4 each add 0.25, so both images end at 0.5.
      for (size_t k = 1; k < site.position_of.size(); ++k) {
        const size_t p = static_cast<size_t>(site.position_of[k] - 1);
        if (site.operators[p] != static_cast<int32_t>(k) + 1) work[first + p].occ += atom.occ;
      }
    }
  } catch (const std::bad_alloc&) {
    // A partly expanded list is dropped, so the caller gets an empty list with count 0 together
    // with the error.
    work.clear();
    refuse(" Not enough memory to expand the atom list over the cell");
  } catch (const std::length_error&) {
    work.clear();
    refuse(" Not enough memory to expand the atom list over the cell");
  }
  const int32_t count = static_cast<int32_t>(work.size());
  // The result replaces the target only after the last read of atoms, so both arguments may be the
  // same list.
  expanded.atoms = std::move(work);
  expanded.atom_count = count;
}

}  // namespace kvx_atom_typedef
