// Crystal systems, Laue classes, point groups and lattice centrings.
// Texts are held at their full width, blanks included.
#include "KVX_Sym_Table.h"

namespace kvx_symmetry_tables {

constexpr std::array<std::string_view, 7> sys_cry = {{
    "Triclinic   ", "Monoclinic  ", "Orthorhombic", "Tetragonal  ",
    "Trigonal    ", "Hexagonal   ", "Cubic       ",
}};

// Entry 6 has its blank before the R; entries 15 and 16 are the older forms
// of 13 and 14, carried by no settings row.
constexpr std::array<std::string_view, 16> laue_class = {{
    "-1   ", "2/m  ", "mmm  ", "4/m  ", "4/mmm", "-3 R ", "-3m R", "-3   ",
    "-3m1 ", "-31m ", "6/m  ", "6/mmm", "m-3  ", "m-3m ", "m3   ", "m3m  ",
}};

// Entries 40 and 41 are the older forms of 36 and 39.
constexpr std::array<std::string_view, 41> point_group = {{
    "1    ", "-1   ", "2    ", "m    ", "2/m  ", "222  ", "mm2  ", "m2m  ",
    "2mm  ", "mmm  ", "4    ", "-4   ", "4/m  ", "422  ", "4mm  ", "-42m ",
    "-4m2 ", "4/mmm", "3    ", "-3   ", "32   ", "3m   ", "-3m  ", "312  ",
    "31m  ", "-31m ", "6    ", "-6   ", "6/m  ", "622  ", "6mm  ", "-62m ",
    "-6m2 ", "6/mmm", "23   ", "m-3  ", "432  ", "-43m ", "m-3m ", "m3   ",
    "m3m  ",
}};

// Centring text lines by centring code: P, A, B, C, I, R, F, Z.
constexpr std::array<std::string_view, 8> latt = {{
    "  P: { 000 }                                       ",
    "  A: { 000;  0  1/2 1/2 }+                         ",
    "  B: { 000; 1/2  0  1/2 }+                         ",
    "  C: { 000; 1/2 1/2  0  }+                         ",
    "  I: { 000; 1/2 1/2 1/2 }+                         ",
    "  R: { 000; 2/3 1/3 1/3; 1/3 2/3 2/3   }+          ",
    "  F: { 000;  0  1/2 1/2; 1/2  0  1/2; 1/2 1/2  0 }+",
    "  Z: { 000;  Unconventional Z-centering vectors  }+",
}};

// Centring vectors; 2/3 and 1/3 are the nearest single-precision values.
constexpr std::array<std::array<float, 3>, 2> ltr_a = {{{0.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.5f}}};
constexpr std::array<std::array<float, 3>, 2> ltr_b = {{{0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.5f}}};
constexpr std::array<std::array<float, 3>, 2> ltr_c = {{{0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.0f}}};
constexpr std::array<std::array<float, 3>, 2> ltr_i = {{{0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f}}};
constexpr std::array<std::array<float, 3>, 3> ltr_r = {
    {{0.0f, 0.0f, 0.0f}, {0.6666667f, 0.33333334f, 0.33333334f}, {0.33333334f, 0.6666667f, 0.6666667f}}};
constexpr std::array<std::array<float, 3>, 4> ltr_f = {
    {{0.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.5f}, {0.5f, 0.0f, 0.5f}, {0.5f, 0.5f, 0.0f}}};

}  // namespace kvx_symmetry_tables
