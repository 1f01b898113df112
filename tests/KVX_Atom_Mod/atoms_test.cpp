// Atom records and lists, pair names, magnetic atom lists.
#include <gtest/gtest.h>

#include "KVX_Atom_Mod.h"

using namespace kvx_atom_typedef;

namespace {

// Under AddressSanitizer an impossible allocation aborts instead of failing.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHugeAllocationsFail = false;
#else
// Guards the tests that ask for 2147483647 atoms and expect the request to fail in an orderly way.
constexpr bool kHugeAllocationsFail = true;
#endif

// Compares floats exactly, which holds because initial values are assigned and not computed.
void expect_initial(const atom_record& a) {
  EXPECT_EQ(a.label, "");
  EXPECT_EQ(a.chem_symbol, "");
  EXPECT_EQ(a.sfac_symbol, "");
  EXPECT_EQ(a.wyckoff, ".");
  EXPECT_TRUE(a.active);
  EXPECT_EQ(a.u_type, "none");
  EXPECT_EQ(a.th_type, "isotr");
  EXPECT_EQ(a.info, "None");
  EXPECT_EQ(a.mult, 0);
  EXPECT_EQ(a.occ, 0.0f);
  EXPECT_EQ(a.x, (vec3<float>{0, 0, 0}));
  EXPECT_EQ(a.u, (std::array<float, 6>{}));
  EXPECT_EQ(a.free_values, (std::array<float, 25>{}));
  EXPECT_EQ(a.free_codes, (std::array<int32_t, 25>{}));
}

// Changes strings, flags, numbers and arrays, up to the last free value at index 24, so that an
// incomplete reset shows up. The label carries k, which keeps the records of one list
// distinguishable.
atom_record modified(int k) {
  atom_record a;
  a.label = "C" + std::to_string(k);
  a.chem_symbol = "C";
  a.active = false;
  a.mult = k;
  a.x = {0.1f * k, 0.2f, 0.3f};
  a.u = {0.01f, 0.02f, 0.03f, 0, 0.005f, 0};
  a.free_values[24] = 1.5f;
  a.info = "mod";
  return a;
}

}  // namespace

TEST(AtomList, InitAndAllocate) {
  atom_record a = modified(3);
  init_atom_type(a);
  expect_initial(a);

  atom_list_record list;
  allocate_atom_list(10, list);
  for (int i = 0; i < 10; ++i) list.atoms[i] = modified(i);
  // Starts at 7 so that the 0 expected below proves the call wrote it.
  int32_t status = 7;
  // Going from ten modified atoms to three must give initial atoms, not the first three of the old
  // ones.
  allocate_atom_list(3, list, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(list.atom_count, 3);
  ASSERT_EQ(list.atoms.size(), 3u);
  for (const auto& x : list.atoms) expect_initial(x);

  allocate_atom_list(0, list, &status);
  EXPECT_EQ(list.atom_count, 0);
  EXPECT_TRUE(list.atoms.empty());
  // A negative count is stored as given while the array is empty, so atom_count can't be relied on
  // as the size of atoms.
  allocate_atom_list(-2, list);
  EXPECT_EQ(list.atom_count, -2);
  EXPECT_TRUE(list.atoms.empty());
}

TEST(AtomList, AllocationFailureLeavesAnEmptyList) {
  if (!kHugeAllocationsFail) GTEST_SKIP();
  atom_list_record list;
  int32_t status = 0;
  // The largest int32 count. Unlike a negative count, a failed allocation sets the count to 0 and
  // reports -1.
  allocate_atom_list(2147483647, list, &status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(list.atom_count, 0);
  EXPECT_TRUE(list.atoms.empty());
}

TEST(AtomList, DeallocateKeepsTheCount) {
  atom_list_record list;
  allocate_atom_list(5, list);
  deallocate_atom_list(list);
  EXPECT_TRUE(list.atoms.empty());
  EXPECT_EQ(list.atom_count, 5);
  // Releasing a list that is already empty is allowed and still leaves the count at 5.
  deallocate_atom_list(list);
  EXPECT_EQ(list.atom_count, 5);
}

TEST(AtomList, CopyIsIndependent) {
  atom_list_record src, dst;
  allocate_atom_list(2, src);
  src.atoms[0] = modified(1);
  src.atoms[1] = modified(2);
  // The target starts larger than the source, so the copy has to replace its size and not just
  // fill the first two atoms.
  allocate_atom_list(7, dst);
  copy_atom_list(src, dst);
  EXPECT_EQ(dst.atom_count, 2);
  ASSERT_EQ(dst.atoms.size(), 2u);
  EXPECT_EQ(dst.atoms[1].label, "C2");
  EXPECT_EQ(dst.atoms[1].x, src.atoms[1].x);
  EXPECT_EQ(dst.atoms[1].free_values, src.atoms[1].free_values);
  EXPECT_FALSE(dst.atoms[0].active);
  // Changing the copy must not show in the source.
  dst.atoms[0].label = "X";
  EXPECT_EQ(src.atoms[0].label, "C1");
  // A released source keeps its count: the copy gets initial atoms.
  deallocate_atom_list(src);
  copy_atom_list(src, dst);
  EXPECT_EQ(dst.atom_count, 2);
  ASSERT_EQ(dst.atoms.size(), 2u);
  expect_initial(dst.atoms[0]);
}

TEST(AtomList, UequiForEveryHeldAtom) {
  kvx_crystal_metrics::crystal_cell_record cell;
  kvx_crystal_metrics::set_crystal_cell({4, 5, 7}, {90, 100, 90}, cell);
  atom_list_record list;
  allocate_atom_list(2, list);
  // The fifth component couples a and c. With sin^2(100) = 0.96985 and cos(100) = -0.17365 the sum
  // is (0.01 + 0.03)/0.96985 + 0.02 + 2*0.005*(-0.17365)/0.96985 = 0.059453, and a third of it is
  // 0.019818.
  list.atoms[0].u = {0.01f, 0.02f, 0.03f, 0, 0.005f, 0};
  list.atoms[0].u_type = "beta";  // taken as U_ij whatever the type says
  list.atoms[1].u = {0.02f, 0.02f, 0.02f, 0, 0, 0};
  atom_uequi_list(cell, list);
  EXPECT_NEAR(list.atoms[0].ueq, 0.0198177257, 2e-8);  // by hand
  // (U, U, U, 0, 0, 0) on a monoclinic cell, a a* = c c* = 1/sin(beta):
  // (0.02/sb^2 + 0.02 + 0.02/sb^2) / 3
  EXPECT_NEAR(list.atoms[1].ueq, 0.0204145494, 2e-8);
  list.atom_count = 5;  // more than held: only the held atoms are touched
  // No expectation follows: the call only has to get through without going past the two atoms
  // held.
  atom_uequi_list(cell, list);
}

TEST(PairNames, WrtLab) {
  struct lab_case {
    const char *n1, *n2, *pair;
  };
  // The result has eight characters, with the second name starting at the fifth. A name is taken
  // up to its underscore. With underscores in both, a long first name isn't cut to four:
  // "Carbon12" is laid down whole and "H" replaces only its fifth character, giving "CarbHn12".
  // Without them the first name is cut and the rest is blank: "CarbH   ".
  const lab_case cases[] = {
      {"C1_2", "O3", "C1  O3  "},       {"Fe1", "O2_5", "Fe1 O2  "},
      {"Ow12_3", "H1_2", "Ow12H1  "},   {"C_1", "_5", "C       "},
      {"Carbon12_3", "H_1", "CarbHn12"}, {"Carbon12", "H", "CarbH   "},
      {"", "", "        "},
  };
  for (const auto& k : cases) EXPECT_EQ(wrt_lab(k.n1, k.n2), k.pair) << k.n1 << " " << k.n2;
}

TEST(PairNames, EquivAtm) {
  struct equiv_case {
    const char *n1, *n2, *pair;
    bool result;
  };
  // Both names need an underscore, and either order matches. Only the characters before it are
  // compared, so "C_2" fits "C1" and an empty prefix fits anything, while "O33_1" doesn't fit
  // "O3". Case matters, and trailing blanks of the pair may be missing.
  const equiv_case cases[] = {
      {"C1_2", "O3_1", "C1  O3  ", true},  {"O3_4", "C1_1", "C1  O3  ", true},
      {"C1", "O3_1", "C1  O3  ", false},   {"C1_2", "O3", "C1  O3  ", false},
      {"C_2", "O_1", "C1  O3  ", true},    {"N1_2", "O3_1", "C1  O3  ", false},
      {"_2", "_1", "C1  O3  ", true},      {"C1_2", "O3_1", "C1", false},
      {"C1_2", "O3_1", "C1  O3", true},  {"C1_2", "O33_1", "C1  O3", false},   {"Ow12_3", "H1_2", "Ow12H1  ", true},
      {"c1_2", "O3_1", "C1  O3  ", false},
  };
  for (const auto& k : cases)
    EXPECT_EQ(equiv_atm(k.n1, k.n2, k.pair), k.result) << k.n1 << " " << k.n2 << " [" << k.pair << "]";
}

// The initial magnetic atom differs from the plain one: its multiplicity is 1 and its info is
// empty, where expect_initial asks for 0 and "None".
TEST(MagneticAtoms, AllocateAndRelease) {
  magnetic_atom_list_record list;
  allocate_matom_list(2, list);
  EXPECT_EQ(list.atom_count, 2);
  EXPECT_FALSE(list.value_given);
  EXPECT_EQ(list.value, 0.0f);
  EXPECT_EQ(list.direction, (vec3<float>{0, 0, 1}));
  ASSERT_EQ(list.atoms.size(), 2u);
  for (const auto& a : list.atoms) {
    EXPECT_EQ(a.label, "");
    EXPECT_EQ(a.wyckoff, ".");
    EXPECT_TRUE(a.active);
    EXPECT_EQ(a.mult, 1);
    EXPECT_EQ(a.u_type, "none");
    EXPECT_EQ(a.th_type, "isotr");
    EXPECT_EQ(a.tensor_kind, "none");
    EXPECT_EQ(a.info, "");
    EXPECT_EQ(a.magnetic_data[1068], 0.0f);
    EXPECT_EQ(a.free_codes[24], 0);
  }
  // The nullopt stands in for the value so that a direction can be given alone; value_given must
  // then stay false.
  allocate_matom_list(3, list, std::nullopt, vec3<float>{1, 0, 0});
  EXPECT_EQ(list.direction, (vec3<float>{1, 0, 0}));
  EXPECT_FALSE(list.value_given);
  // The direction from the call before must not survive: left out, it returns to (0, 0, 1).
  allocate_matom_list(4, list, 2.5f);
  EXPECT_TRUE(list.value_given);
  EXPECT_EQ(list.value, 2.5f);
  EXPECT_EQ(list.direction, (vec3<float>{0, 0, 1}));
  deallocate_matom_list(list);
  EXPECT_TRUE(list.atoms.empty());
  EXPECT_EQ(list.atom_count, 4);
  magnetic_atom_record m;
  // Both fields are moved off their initial values first, so the checks below can't pass without a
  // reset.
  m.mult = 9;
  m.tensor_kind = "x";
  init_matom_type(m);
  EXPECT_EQ(m.mult, 1);
  EXPECT_EQ(m.tensor_kind, "none");
  if (kHugeAllocationsFail) {
    // Called without a status argument: the failure shows only in the zero count and the empty
    // array.
    allocate_matom_list(2147483647, list);
    EXPECT_EQ(list.atom_count, 0);
    EXPECT_TRUE(list.atoms.empty());
  }
}
