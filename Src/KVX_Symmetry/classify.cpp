// Rotation orders, crystal systems, Laue classes and point groups.
#include <cmath>

#include "KVX_Sym_Table.h"
#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry {

using namespace detail;
namespace tab = kvx_symmetry_tables;

// The order code follows from the determinant and the trace alone.
int32_t axes_rotation(const mat3<int32_t>& rotation) {
  // A rotation of order n has trace 1 + 2cos(360/n) in any cell setting, so the two integers are
  // enough. The rows 0 -1 0 / 1 0 0 / 0 0 1 have determinant 1 and trace 1, which gives 4.
  const int32_t d = det(rotation), t = trace(rotation);
  if (d == 1) {
    switch (t) {
      case 3: return 1;
      case 2: return 6;
      case 1: return 4;
      case 0: return 3;
      case -1: return 2;
      default: return 0;
    }
  }
  // An improper operator is the inversion times a proper one, so its trace is the negated trace of
  // the proper one: a mirror has trace 1, its two-fold partner -1, hence code -2. The inversion
  // itself has trace -3 and gets -1.
  if (d == -1) {
    switch (t) {
      case -3: return -1;
      case -2: return -6;
      case -1: return -4;
      case 0: return -3;
      case 1: return -2;
      default: return 0;
    }
  }
  return 0;
}

// Counts operators by the absolute value of their order code, so a mirror counts as a two-fold and
// -4 as a four-fold. The thresholds fit a list without centring repeats and with one operator of
// each inversion pair. An undeterminable rotation sets the error and leaves both outputs as they
// were.
void get_crystal_system_r_op(int32_t n_ops, std::span<const mat3<int32_t>> rotations,
                             int32_t& system_code, std::string& family_letter) {
  int n2 = 0, n3 = 0, n4 = 0, n6 = 0;
  for (int k = 0; k < n_ops && k < static_cast<int>(rotations.size()); ++k) {
    switch (std::abs(axes_rotation(rotations[static_cast<size_t>(k)]))) {
      case 0:
        set_err(" Axes rotation wrong");
        return;
      case 2: ++n2; break;
      case 3: ++n3; break;
      case 4: ++n4; break;
      case 6: ++n6; break;
      default: break;
    }
  }
  // The order of the tests matters, since higher systems contain the axes of lower ones: 23 has
  // eight three-folds but also three two-folds, 6 has two three-folds beside its two six-folds,
  // and 4 has one two-fold. Tested from the bottom, they would pass for orthorhombic, trigonal and
  // monoclinic.
  if (n3 == 8) system_code = 7, family_letter = "c";
  else if (n6 == 2) system_code = 6, family_letter = "h";
  else if (n3 == 2) system_code = 5, family_letter = "h";
  else if (n4 == 2) system_code = 4, family_letter = "t";
  else if (n2 == 3) system_code = 3, family_letter = "o";
  else if (n2 == 1) system_code = 2, family_letter = "m";
  else system_code = 1, family_letter = "a";
}

void get_crystal_system_r_st(int32_t n_ops, std::span<const std::string> op_texts,
                             int32_t& system_code, std::string& family_letter) {
  std::vector<i3> rots;
  for (int k = 0; k < n_ops && k < static_cast<int>(op_texts.size()); ++k) {
    // The zero matrix has determinant 0, so an entry still zero after the reading gets order code
    // 0 and is reported by the call below.
    i3 r{};
    read_xsym(op_texts[static_cast<size_t>(k)], 1, r);
    rots.push_back(r);
  }
  get_crystal_system_r_op(static_cast<int32_t>(rots.size()), rots, system_code, family_letter);
}

// Gives the signed row of the rotation in tab::mod6, numbered from 1: i when it equals row i, -i
// when it equals the negated row. With no match in the range, position is 0 and the error message
// is set.
void searchop(const mat3<int32_t>& rotation, int32_t first_row, int32_t last_row,
              int32_t& position) {
  init_err_symm();
  // The whole range is tried with the plain sign before the negated one, so a direct match wins
  // over a match by inversion.
  for (int s = 1; s >= -1; s -= 2) {
    for (int i = first_row; i <= last_row; ++i) {
      if (i < 1 || i > 36) continue;
      bool eq = true;
      for (int r = 0; r < 3 && eq; ++r)
        for (int c = 0; c < 3 && eq; ++c)
          eq = rotation[r][c] == s * tab::mod6[i - 1][r][c];
      if (eq) {
        position = s * i;
        return;
      }
    }
  }
  position = 0;
  std::string m = " Try to re-write your S.O. using a rotational part";
  if (first_row == 1 && last_row == 24)
    m += " identical to a S.O. of the space group P m -3 m";
  else if (first_row == 25 && last_row == 36)
    m += " identical to a S.O. of the space group P 6/m m m";
  else
    m += " identical to a S.O. of the space group P m -3 m or P 6/m m m";
  set_err(m);
}

namespace {

// Both sides of a name comparison go through the same width, so table entries and callers' names
// are compared in one form.
std::string row5(std::string_view s) { return kvx_base::fit(s, 5); }

// The two-fold axes and mirrors of one orientation class are conjugate under
// the principal axis, so a name is decided by the class of the first one
// found: two-folds y,x,-z / x-y,-y,-z / -x,-x+y,-z (rows 31-33) or
// -y,-x,-z / -x+y,y,-z / x,x-y,-z (34-36); mirrors y,x,z / x-y,-y,z /
// -x,-x+y,z (22-24 of the hexagonal list); mirrors -x,y,z / x,-y,z (28, 27
// of the cubic list).
// Search of the first reduced operator of order code `code`; p untouched
// (0) when there is none.
int first_position(const spacegroup_record& g, int code, int first, int last) {
  // Only the first operator with this code is looked up. The result is negative when it matches a
  // negated row, and 0 also when searchop finds no row.
  for (int k = 0; k < g.num_ops && k < static_cast<int>(g.symop.size()); ++k) {
    if (axes_rotation(g.symop[static_cast<size_t>(k)].rot) == code) {
      int p = 0;
      searchop(g.symop[static_cast<size_t>(k)].rot, first, last, p);
      return p;
    }
  }
  return 0;
}

bool has_code(const spacegroup_record& g, int code) {
  for (int k = 0; k < g.num_ops && k < static_cast<int>(g.symop.size()); ++k)
    if (axes_rotation(g.symop[static_cast<size_t>(k)].rot) == code) return true;
  return false;
}

// The number of reduced operators of each rotation order code (-6 to 6).
struct rotation_counts {
  // Codes -6 to 6 map to indices 0 to 12; index 6, code 0, stays empty because get_laue_pg stops
  // at such an operator before counting it.
  int n[13] = {};  // n[code + 6]
  int total = 0;
  int of(int code) const { return n[code + 6]; }
};

// Cubic groups: eight three-fold axes.
void name_cubic(const spacegroup_record& group, const rotation_counts& n,
                std::string& pg, std::string& lc) {
  // The total counts reduced operators, without inversion partners: m-3 has 24 rotations but
  // arrives here with 12, like 23, and only the centring flag separates the two.
  const int total = n.total;
  const bool acentric = group.centred == 1;
  auto N = [&n](int code) { return n.of(code); };
  if (total == 12) {
    pg = acentric ? "23" : "m-3";
    lc = "m-3";
  } else if (total == 24) {
    if (acentric) {
      if (N(4) == 6) pg = "432";
      if (N(-4) == 6) pg = "-43m";
    } else {
      pg = "m-3m";
    }
    lc = "m-3m";
  }
}

// Hexagonal groups: a six-fold axis.
void name_hexagonal(const spacegroup_record& group, const rotation_counts& n,
                    std::string& pg, std::string& lc) {
  const int total = n.total;
  const bool acentric = group.centred == 1;
  auto N = [&n](int code) { return n.of(code); };
  if (total == 6) {
    if (acentric) {
      if (N(6) == 2) pg = "6";
      if (N(-6) == 2) pg = "-6";
    } else {
      pg = "6/m";
    }
    lc = "6/m";
  } else if (total == 12) {
    if (acentric) {
      // The groups -62m and -6m2 have the same counts and differ only in where their two-folds
      // lie, so the row of the first one decides.
      if (N(-6) == 2 && has_code(group, 2)) {
        const int p = first_position(group, 2, 25, 36);
        pg = (p >= 31 && p <= 33) ? "-62m" : "-6m2";
      }
      if (N(6) == 2) {
        // The seven two-folds of 622 are six across the principal axis and the one along it, the
        // six-fold applied three times.
        if (N(2) == 7) pg = "622";
        if (N(-2) == 6) pg = "6mm";
      }
    } else {
      pg = "6/mmm";
    }
    lc = "6/mmm";
  }
}

// Trigonal groups: a three-fold axis; the hexagonal axes of a hexagonal
// setting decide between the two orientations of the two-folds and mirrors.
void name_trigonal(const spacegroup_record& group, const rotation_counts& n,
                   std::string& pg, std::string& lc) {
  const int total = n.total;
  const bool acentric = group.centred == 1;
  auto N = [&n](int code) { return n.of(code); };
  if (total == 3) {
    pg = acentric ? "3" : "-3";
    lc = "-3";
  } else if (total == 6) {
    // Without hexagonal axes the two orientations are not told apart, and the counts alone give
    // the name.
    if (!group.hexa) {
      if (acentric) {
        if (N(2) == 3) pg = "32";
        if (N(-2) == 3) pg = "3m";
      } else {
        pg = "-3m";
      }
      lc = "-3m";
    } else if (!acentric) {
      int p = 0;
      if (has_code(group, -2)) {
        p = first_position(group, -2, 25, 36);
        // A mirror matches the negated row of its two-fold, and this turns that into its number in
        // the hexagonal list: y,x,z is minus row 34 (-y,-x,-z), so p = -34 becomes 34 - 12 = 22,
        // the -31m class.
        if (p < 0) p = -p - 12;
        pg = lc = (p >= 22 && p <= 24) ? "-31m" : "-3m";
      } else {
        // Proper rotations only: named from the first two-fold axis.
        p = first_position(group, 2, 25, 36);
        if (p < 0) p = -p - 12;
        pg = lc = (p >= 34 && p <= 36) ? "-31m" : "-3m";
      }
    } else {
      if (N(2) == 3) {
        int p = first_position(group, 2, 25, 36);
        if (p < 0) p = -p - 12;
        // A first two-fold -y,-x,-z is row 34 and gives 312; y,x,-z is row 31 and gives 32.
        if (p >= 34 && p <= 36) pg = "312", lc = "-31m";
        else pg = "32", lc = "-3m";
      }
      if (N(-2) == 3) {
        int p = first_position(group, -2, 25, 36);
        if (p < 0) p = -p - 12;
        if (p >= 22 && p <= 24) pg = "31m", lc = "-31m";
        else pg = "3m", lc = "-3m";
      }
    }
  }
}

// Tetragonal groups: a four-fold axis.
void name_tetragonal(const spacegroup_record& group, const rotation_counts& n,
                     std::string& pg, std::string& lc) {
  const int total = n.total;
  const bool acentric = group.centred == 1;
  auto N = [&n](int code) { return n.of(code); };
  if (total == 4) {
    if (acentric) {
      if (N(4) == 2) pg = "4";
      if (N(-4) == 2) pg = "-4";
    } else {
      pg = "4/m";
    }
    lc = "4/m";
  } else if (total == 8) {
    if (acentric) {
      if (N(-4) == 2) {
        int p = first_position(group, -2, 1, 24);
        // A mirror found as a negated row moves to the second half of the cubic list: -x,y,z is
        // minus row 4 and becomes 28, so mirrors across the cell axes give -4m2 and others -42m.
        if (p < 0) p = 24 - p;
        pg = (p == 27 || p == 28) ? "-4m2" : "-42m";
      }
      if (N(4) == 2) {
        // Five two-folds are four across the principal axis plus the square of the four-fold.
        if (N(2) == 5) pg = "422";
        if (N(-2) == 4) pg = "4mm";
      }
    } else {
      pg = "4/mmm";
    }
    lc = "4/mmm";
  }
}

}  // namespace

// Counts the order codes, picks the family from them and leaves the name to its helper. Both names
// come back empty after an error.
void get_laue_pg(const spacegroup_record& group, std::string& laue, std::string& point_group) {
  laue.clear();
  point_group.clear();
  init_err_symm();
  if (group.num_ops == 0) {
    set_err(" No symmetry operators are given");
    return;
  }
  rotation_counts counts;
  for (int k = 0; k < group.num_ops && k < static_cast<int>(group.symop.size()); ++k) {
    const int c = axes_rotation(group.symop[static_cast<size_t>(k)].rot);
    if (c == 0) {
      set_err(" Rotation Not Determined");
      return;
    }
    ++counts.n[c + 6];
    ++counts.total;
  }
  const int total = counts.total;
  auto N = [&counts](int code) { return counts.of(code); };
  const bool acentric = group.centred == 1;
  std::string pg, lc;
  // Both signs are added because the reduced list of a centrosymmetric group may hold either
  // member of an inversion pair. The families run from high to low symmetry, as in
  // get_crystal_system_r_op.
  if (N(3) + N(-3) == 8) {
    name_cubic(group, counts, pg, lc);
  } else if (N(6) + N(-6) == 2) {
    name_hexagonal(group, counts, pg, lc);
  } else if (N(3) + N(-3) == 2) {
    name_trigonal(group, counts, pg, lc);
  } else if (N(4) + N(-4) == 2) {
    name_tetragonal(group, counts, pg, lc);
  } else if (N(2) + N(-2) == 3) {
    if (acentric) {
      if (N(2) == 3) pg = "222";
      if (N(-2) == 2) {
        // The three settings share their counts, so the direction of the single two-fold decides:
        // row 4 lies along x (2mm), row 3 along y (m2m), anything else is taken as z (mm2).
        const int p = first_position(group, 2, 1, 24);
        pg = p == 4 ? "2mm" : (p == 3 ? "m2m" : "mm2");
      }
    } else {
      pg = "mmm";
    }
    lc = "mmm";
  } else if (N(2) + N(-2) == 1) {
    if (acentric) {
      if (N(2) == 1) pg = "2";
      if (N(-2) == 1) pg = "m";
    } else {
      pg = "2/m";
    }
    lc = "2/m";
  } else if (total == 1) {
    pg = acentric ? "1" : "-1";
    lc = "-1";
  }
  // Counts that fit no family leave both names empty without setting an error here.
  laue = lc;
  point_group = pg;
}

int32_t get_laue_num(std::string_view name) {
  const std::string key = row5(left(name));
  for (int k = 1; k <= 16; ++k) {
    if (row5(tab::laue_class[static_cast<size_t>(k - 1)]) == key) {
      // Entries 15 and 16 are further names for classes 13 and 14, so the result lies in 1 to 14,
      // or is 0 for an unknown name.
      if (k == 15) return 13;
      if (k == 16) return 14;
      return k;
    }
  }
  return 0;
}

int32_t get_pointgroup_num(std::string_view name) {
  const std::string key = row5(left(name));
  for (int k = 1; k <= 41; ++k) {
    if (row5(tab::point_group[static_cast<size_t>(k - 1)]) == key) {
      // Entries 40 and 41 share the numbers 36 and 39, so the result lies in 1 to 39, or is 0 for
      // an unknown name.
      if (k == 40) return 36;
      if (k == 41) return 39;
      return k;
    }
  }
  return 0;
}

// Takes table positions, so 15 and 16 are valid here although get_laue_num returns neither.
// Outside 1 to 16 the error is set and name keeps its old value.
void get_laue_str(int32_t laue_index, std::string& name) {
  init_err_symm();
  if (laue_index < 1 || laue_index > 16) {
    set_err(" Laue Number Incorrect");
    return;
  }
  name = kvx_base::trimmed(tab::laue_class[static_cast<size_t>(laue_index - 1)]);
}

// Positions 40 and 41 are accepted as well, though get_pointgroup_num does not return them; a
// number out of range leaves name unchanged.
void get_pointgroup_str(int32_t pg_index, std::string& name) {
  init_err_symm();
  if (pg_index < 1 || pg_index > 41) {
    set_err(" Point Group Number Incorrect");
    return;
  }
  name = kvx_base::trimmed(tab::point_group[static_cast<size_t>(pg_index - 1)]);
}

}  // namespace kvx_crystallographic_symmetry
