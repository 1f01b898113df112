// The atom-list save file: bytes against a hand-built record, round trip,
// and refusal of counts and records the file cannot back.
#include <gtest/gtest.h>

#include "../KVX_Cryst_Types/test_files.h"
#include "KVX_Atom_Mod.h"
#include "KVX_Base/units.h"

using namespace kvx_atom_typedef;
using namespace cell_test_files;

namespace {

// Neighbouring fields get different values, so that a swap or a shift in the record would show.
// Odd k gives an inactive atom and even k an active one, which puts both flags into a list of
// three.
atom_record sample(int k) {
  atom_record a;
  a.label = "Fe" + std::to_string(k) + "_long_label";
  a.chem_symbol = "Fe";
  a.sfac_symbol = "FE3+";
  a.wyckoff = "b";
  a.active = (k % 2) == 0;
  a.atom_number = 26 + k;
  a.mult = 4 * k;
  a.x = {0.1f * k, -0.25f, 0.5f};
  a.x_std = {0.001f, 0.002f, 0.003f};
  a.x_multipliers = {1, 0, -1};
  a.x_codes = {1, 2, 3};
  a.occ = 0.5f;
  a.occ_std = 0.01f;
  a.occ_multiplier = 1;
  a.occ_code = 4;
  a.biso = 1.25f;
  a.biso_std = 0.05f;
  a.biso_multiplier = 2;
  a.biso_code = 5;
  a.u_type = "u_ij";
  a.th_type = "aniso";
  for (int i = 0; i < 6; ++i) {
    a.u[i] = 0.01f * (i + 1);
    a.u_std[i] = 0.001f * (i + 1);
    a.u_multipliers[i] = float(i);
    a.u_codes[i] = 10 + i;
  }
  a.ueq = 0.02f;
  a.charge = 3;
  a.moment = 4.5f;
  a.indices = {1, -2, 3, -4, 5};
  a.free_count = 3;
  // All 25 slots are filled although free_count is 3, because the record holds the whole arrays
  // whatever the count says.
  for (int i = 0; i < 25; ++i) {
    a.free_values[i] = 0.5f * i;
    a.free_multipliers[i] = -0.5f * i;
    a.free_codes[i] = 100 + i;
  }
  a.info = "from the Fe site";
  return a;
}

// The 599-byte payload of one atom, by hand.
bytes atom_payload(const atom_record& a) {
  // The fields follow one another without padding. After the two type strings of 4 and 5
  // characters the numbers start at offset 127, which is no multiple of four, so a plain struct
  // copy would not give this layout.
  bytes p;
  p.text(a.label, 20).text(a.chem_symbol, 2).text(a.sfac_symbol, 4);
  // True is written as -1, all bits set. The three strings before it take 20 + 2 + 4 = 26 bytes,
  // which is the offset of the flag.
  p.i32(a.active ? -1 : 0).i32(a.atom_number).i32(a.mult);
  for (float v : a.x) p.f32(v);
  for (float v : a.x_std) p.f32(v);
  for (float v : a.x_multipliers) p.f32(v);
  for (int32_t v : a.x_codes) p.i32(v);
  p.f32(a.occ).f32(a.occ_std).f32(a.occ_multiplier).i32(a.occ_code);
  p.f32(a.biso).f32(a.biso_std).f32(a.biso_multiplier).i32(a.biso_code);
  p.text(a.u_type, 4).text(a.th_type, 5);
  for (float v : a.u) p.f32(v);
  for (float v : a.u_std) p.f32(v);
  // ueq stands between the deviations of the tensor and its multipliers; moving it would shift
  // everything after it by four bytes.
  p.f32(a.ueq);
  for (float v : a.u_multipliers) p.f32(v);
  for (int32_t v : a.u_codes) p.i32(v);
  p.f32(a.charge).f32(a.moment);
  for (int32_t v : a.indices) p.i32(v);
  p.i32(a.free_count);
  for (float v : a.free_values) p.f32(v);
  for (float v : a.free_multipliers) p.f32(v);
  for (int32_t v : a.free_codes) p.i32(v);
  p.text(a.info, 40);
  return p;
}

// The frame puts a length marker of four bytes on each side, so this record takes 4 + 4 + 4 = 12
// bytes.
std::vector<unsigned char> count_record(int32_t n) {
  bytes p;
  p.i32(n);
  return p.framed();
}

// Floats are compared exactly because the file keeps their bits. wyckoff is left out on purpose:
// it is not part of the record.
void expect_same_atom(const atom_record& a, const atom_record& b) {
  EXPECT_EQ(a.label, b.label);
  EXPECT_EQ(a.chem_symbol, b.chem_symbol);
  EXPECT_EQ(a.sfac_symbol, b.sfac_symbol);
  EXPECT_EQ(a.active, b.active);
  EXPECT_EQ(a.atom_number, b.atom_number);
  EXPECT_EQ(a.mult, b.mult);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.x_std, b.x_std);
  EXPECT_EQ(a.x_multipliers, b.x_multipliers);
  EXPECT_EQ(a.x_codes, b.x_codes);
  EXPECT_EQ(a.occ, b.occ);
  EXPECT_EQ(a.occ_code, b.occ_code);
  EXPECT_EQ(a.biso_multiplier, b.biso_multiplier);
  EXPECT_EQ(a.u_type, b.u_type);
  EXPECT_EQ(a.th_type, b.th_type);
  EXPECT_EQ(a.u, b.u);
  EXPECT_EQ(a.u_std, b.u_std);
  EXPECT_EQ(a.ueq, b.ueq);
  EXPECT_EQ(a.u_multipliers, b.u_multipliers);
  EXPECT_EQ(a.u_codes, b.u_codes);
  EXPECT_EQ(a.charge, b.charge);
  EXPECT_EQ(a.moment, b.moment);
  EXPECT_EQ(a.indices, b.indices);
  EXPECT_EQ(a.free_count, b.free_count);
  EXPECT_EQ(a.free_values, b.free_values);
  EXPECT_EQ(a.free_multipliers, b.free_multipliers);
  EXPECT_EQ(a.free_codes, b.free_codes);
  EXPECT_EQ(a.info, b.info);
}

// ok starts as false, so true can only come from the reader. The unit is closed before returning,
// which lets the next call reuse the number and the file name. EXPECT is used because ASSERT
// cannot stand in a function that returns a value.
bool read_list(const std::vector<unsigned char>& content, atom_list_record& list) {
  const std::string path = temp_path("atoms_in.bin");
  write_bytes(path, content);
  const int unit = kvx_base::free_unit(40);
  EXPECT_TRUE(kvx_base::open_unformatted_read(unit, path));
  bool ok = false;
  read_bin_atom_list(list, unit, ok);
  kvx_base::close_unit(unit);
  return ok;
}

atom_list_record three_atoms() {
  atom_list_record l;
  allocate_atom_list(3, l);
  for (int i = 0; i < 3; ++i) l.atoms[i] = sample(i + 1);
  return l;
}

}  // namespace

TEST(AtomSaveFile, BytesOfTheRecords) {
  const atom_list_record l = three_atoms();
  const std::string path = temp_path("atoms.bin");
  const int unit = kvx_base::free_unit(40);
  ASSERT_TRUE(kvx_base::open_unformatted_write(unit, path));
  write_bin_atom_list(l, unit);
  kvx_base::close_unit(unit);
  const auto got = file_bytes(path);
  // 12 bytes for the count record, then 599 + 8 = 607 for each atom with its markers.
  ASSERT_EQ(got.size(), 12u + 607u * 3u);
  std::vector<unsigned char> expected = count_record(3);
  for (const auto& a : l.atoms) {
    const bytes p = atom_payload(a);
    ASSERT_EQ(p.b.size(), 599u);
    append(expected, p.framed());
  }
  EXPECT_EQ(got, expected);
  // The label is cut to 20 characters; the info sits at payload offset 559.
  EXPECT_EQ(std::string(got.begin() + 16, got.begin() + 36), "Fe1_long_label      ");
  EXPECT_EQ(std::string(got.begin() + 16 + 559, got.begin() + 16 + 575), "from the Fe site");
}

TEST(AtomSaveFile, RoundTrip) {
  const atom_list_record l = three_atoms();
  // The input is built by hand and not by the writer, so an error made alike in writing and
  // reading cannot hide.
  std::vector<unsigned char> content = count_record(3);
  for (const auto& a : l.atoms) append(content, atom_payload(a).framed());
  atom_list_record back;
  // The list starts with seven entries to show that reading resizes it to the count in the file.
  allocate_atom_list(7, back);
  ASSERT_TRUE(read_list(content, back));
  EXPECT_EQ(back.atom_count, 3);
  ASSERT_EQ(back.atoms.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    expect_same_atom(back.atoms[i], l.atoms[i]);
    // The samples had b here. Since the file does not carry this field, it comes back as a point.
    EXPECT_EQ(back.atoms[i].wyckoff, ".");
  }
}

TEST(AtomSaveFile, FlagsReadByTheirLowestBit) {
  std::vector<unsigned char> content = count_record(2);
  // 1 has its lowest bit set and counts as true; 2 is nonzero but even and counts as false. The
  // writer's -1 has the bit set as well.
  for (int32_t flag : {1, 2}) {
    bytes p = atom_payload(sample(1));
    const bytes f = bytes().i32(flag);
    // Overwrites the four flag bytes in place, so the length of the record and its markers stay
    // right.
    std::copy(f.b.begin(), f.b.end(), p.b.begin() + 26);
    append(content, p.framed());
  }
  atom_list_record back;
  ASSERT_TRUE(read_list(content, back));
  EXPECT_TRUE(back.atoms[0].active);
  EXPECT_FALSE(back.atoms[1].active);
}

TEST(AtomSaveFile, CountsAndDamagedRecords) {
  const atom_list_record l = three_atoms();
  // The count announced and the number of atoms present are chosen separately, so that they can
  // disagree. held can be 3 at most, the size of l.
  auto atoms_after = [&](int32_t count, int held) {
    std::vector<unsigned char> c = count_record(count);
    for (int i = 0; i < held; ++i) append(c, atom_payload(l.atoms[i]).framed());
    return c;
  };
  // Count 0: an empty list.
  atom_list_record list = three_atoms();
  // The list holds three atoms beforehand, so the result shows that a count of 0 succeeds and
  // clears it.
  EXPECT_TRUE(read_list(atoms_after(0, 0), list));
  EXPECT_EQ(list.atom_count, 0);
  EXPECT_TRUE(list.atoms.empty());
  // End of file: the list as it was.
  list = three_atoms();
  EXPECT_FALSE(read_list({}, list));
  EXPECT_EQ(list.atom_count, 3);
  EXPECT_EQ(list.atoms[2].label, l.atoms[2].label);
  // Counts the file cannot hold are refused before reading any atom.
  for (int32_t count : {5, -1, 2147483647}) {
    list = three_atoms();
    EXPECT_FALSE(read_list(atoms_after(count, 2), list)) << count;
    EXPECT_EQ(list.atom_count, 0);
    EXPECT_TRUE(list.atoms.empty());
  }
  // A short atom record fills what it holds, then fails.
  std::vector<unsigned char> c = atoms_after(2, 1);
  bytes shortp;
  shortp.text("Short", 20).text("Na", 2);
  append(c, shortp.framed());
  // Two atoms need 2 * 607 = 1214 bytes after the count. The full record and the short one give
  // 607 + 30 = 637, and this filler adds 608, so the count passes and the failure comes from the
  // short record itself.
  append(c, bytes().text("", 600).framed());  // room enough for the count
  list = atom_list_record{};
  EXPECT_FALSE(read_list(c, list));
  // The list keeps both entries in spite of the failure, so a caller must look at ok before using
  // them. Fields that the short record did not reach keep their defaults.
  ASSERT_EQ(list.atoms.size(), 2u);
  expect_same_atom(list.atoms[0], l.atoms[0]);
  EXPECT_EQ(list.atoms[1].label, "Short");
  EXPECT_EQ(list.atoms[1].chem_symbol, "Na");
  EXPECT_EQ(list.atoms[1].info, "None");
  // A trailing marker unlike the leading one.
  c = atoms_after(2, 2);
  // The last byte of the file belongs to the closing marker of the second atom; one changed bit
  // makes it differ from the opening one.
  c.back() ^= 0x01;
  EXPECT_FALSE(read_list(c, list));
  // A longer atom record is accepted and its rest skipped.
  c = count_record(2);
  bytes longer = atom_payload(l.atoms[0]);
  // Eight extra bytes make the payload 607 long. The reader must move on by the marked length and
  // not by 599, or the second atom would be read from the wrong place.
  longer.i32(77).i32(78);
  append(c, longer.framed());
  append(c, atom_payload(l.atoms[1]).framed());
  EXPECT_TRUE(read_list(c, list));
  expect_same_atom(list.atoms[1], l.atoms[1]);
}
