// The unformatted save file of a space group.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "KVX_Base/units.h"
#include "KVX_Symmetry.h"

using namespace kvx_crystallographic_symmetry;

namespace {

namespace fs = std::filesystem;

// Checks that space-group records survive a trip through the binary save file and that damaged
// files are refused. Records are written through a unit and read back from the same path; in
// between, a case may take the raw bytes, alter them and store them again. The cases share one
// path in the fixture, so each write replaces the previous contents. Reading reports success per
// record, and the stored fields are then compared with those of the record written.
class SaveFile : public ::testing::Test {
 protected:
  // The process number keeps test runs that go on at the same time from using one another's file.
  fs::path path_ = fs::temp_directory_path() / ("kvx_spg_save_" + std::to_string(::getpid()));
  void TearDown() override { fs::remove(path_); }

  // Records go out in the order of the pointers, which stay owned by the caller. A failed open
  // ends only this helper, not the case that called it.
  void write(const std::vector<const spacegroup_record*>& groups) {
    const int unit = kvx_base::free_unit();
    ASSERT_TRUE(kvx_base::open_unformatted_write(unit, path_.string()));
    for (const spacegroup_record* g : groups) write_bin_spacegroup(*g, unit);
    kvx_base::close_unit(unit);
  }
  std::vector<unsigned char> bytes() {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void put_bytes(const std::vector<unsigned char>& b) {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  // Reads n records in sequence and goes on after a failure, so ok has one flag per record. The
  // open is checked with EXPECT because ASSERT cannot be used in a function that returns a value.
  std::vector<spacegroup_record> read(int n, std::vector<bool>& ok) {
    const int unit = kvx_base::free_unit();
    EXPECT_TRUE(kvx_base::open_unformatted_read(unit, path_.string()));
    std::vector<spacegroup_record> out(static_cast<size_t>(n));
    ok.assign(static_cast<size_t>(n), false);
    for (int i = 0; i < n; ++i) {
      // vector<bool> hands out proxies, which cannot bind to a bool reference, hence the local
      // flag.
      bool s = false;
      read_bin_spacegroup(out[static_cast<size_t>(i)], unit, s);
      ok[static_cast<size_t>(i)] = s;
    }
    kvx_base::close_unit(unit);
    return out;
  }
};

// The copy avoids a misaligned load, as offsets such as 347 are not multiples of four. The bytes
// are taken in the host's order, and at + 4 must not pass the end of b.
int32_t le32(const std::vector<unsigned char>& b, size_t at) {
  int32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// Every field the file keeps.
void expect_stored_fields_equal(const spacegroup_record& a, const spacegroup_record& b) {
  EXPECT_EQ(a.number, b.number);
  EXPECT_EQ(a.hm_symbol, b.hm_symbol);
  EXPECT_EQ(a.hall_symbol, b.hall_symbol);
  EXPECT_EQ(a.crystal_system, b.crystal_system);
  EXPECT_EQ(a.laue, b.laue);
  EXPECT_EQ(a.point_group, b.point_group);
  EXPECT_EQ(a.table_setting, b.table_setting);
  EXPECT_EQ(a.setting_type, b.setting_type);
  EXPECT_EQ(a.hexa, b.hexa);
  EXPECT_EQ(a.lattice_char, b.lattice_char);
  EXPECT_EQ(a.lattice_symbol, b.lattice_symbol);
  EXPECT_EQ(a.num_lattice, b.num_lattice);
  EXPECT_EQ(a.lattice_trans, b.lattice_trans);
  EXPECT_EQ(a.bravais, b.bravais);
  EXPECT_EQ(a.centre, b.centre);
  EXPECT_EQ(a.centred, b.centred);
  EXPECT_EQ(a.centre_coord, b.centre_coord);
  EXPECT_EQ(a.num_ops, b.num_ops);
  EXPECT_EQ(a.multip, b.multip);
  EXPECT_EQ(a.num_gen, b.num_gen);
  // The loop below indexes both lists, so a difference in length has to stop the comparison here.
  ASSERT_EQ(a.symop.size(), b.symop.size());
  for (size_t i = 0; i < a.symop.size(); ++i) {
    EXPECT_EQ(a.symop[i].rot, b.symop[i].rot);
    EXPECT_EQ(a.symop[i].tr, b.symop[i].tr);
  }
  EXPECT_EQ(a.symop_symb, b.symop_symb);
  EXPECT_EQ(a.asym_unit, b.asym_unit);
  EXPECT_EQ(a.wyckoff.num_orbit, b.wyckoff.num_orbit);
  for (int i = 0; i < a.wyckoff.num_orbit; ++i) {
    const auto& x = a.wyckoff.orbit[static_cast<size_t>(i)];
    const auto& y = b.wyckoff.orbit[static_cast<size_t>(i)];
    EXPECT_EQ(x.norb, y.norb);
    EXPECT_EQ(x.str_orig, y.str_orig);
    // Only the first norb texts of an orbit are compared; slots past the count are left out.
    for (int k = 0; k < x.norb; ++k)
      EXPECT_EQ(x.str_orbit[static_cast<size_t>(k)], y.str_orbit[static_cast<size_t>(k)]);
  }
}

TEST_F(SaveFile, P1RecordsAndBytes) {
  spacegroup_record g;
  set_spacegroup("P 1", g);
  ASSERT_EQ(g.multip, 1);
  write({&g});
  const std::vector<unsigned char> b = bytes();
  // 465 bytes of content and five pairs of 4-byte lengths make 505. The fixed offsets below rely
  // on it.
  ASSERT_EQ(b.size(), 505u);
  // Records of 339, 48, 50, 24 and 4 bytes, each framed twice.
  const int32_t sizes[] = {339, 48, 50, 24, 4};
  size_t at = 0;
  // The records start at 0, 347, 403, 461 and 493; the last step lands on 505.
  for (int32_t s : sizes) {
    EXPECT_EQ(le32(b, at), s);
    EXPECT_EQ(le32(b, at + 4 + static_cast<size_t>(s)), s);
    at += 8 + static_cast<size_t>(s);
  }
  // Header: number 1, then "P 1" padded to 20 characters.
  EXPECT_EQ(le32(b, 4), 1);
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 28), "P 1                 ");
  // hexa false as 0, num_lattice 1, the null vector.
  EXPECT_EQ(le32(b, 4 + 4 + 20 + 16 + 12 + 15 + 90), 0);
  EXPECT_EQ(le32(b, 4 + 4 + 20 + 16 + 12 + 15 + 90 + 4 + 3), 1);
  // The operator record: identity column by column, null translation.
  const int32_t rot[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(le32(b, 347 + 4 + 4 * static_cast<size_t>(k)), rot[k]);
  EXPECT_EQ(std::string(b.begin() + 407, b.begin() + 457), "x,y,z" + std::string(45, ' '));

  std::vector<bool> ok;
  const std::vector<spacegroup_record> r = read(1, ok);
  EXPECT_TRUE(ok[0]);
  expect_stored_fields_equal(g, r[0]);
}

TEST_F(SaveFile, GroupsRoundTripInOrder) {
  spacegroup_record a, b, c;
  set_spacegroup("P 21/c", a);
  set_spacegroup("F d -3 m", b);
  const std::vector<std::string> gen = {"-x,-y,z", "x+1/2,y+1/2,z"};
  set_spacegroup("", c, &gen, 2, "GEN");
  ASSERT_FALSE(err_symm);
  ASSERT_GT(a.wyckoff.num_orbit, 0);
  // Without a symbol here, the empty one read back would prove nothing.
  ASSERT_FALSE(c.generalized_hall.empty());
  const bool hexa_before = hexa;
  write({&a, &b, &c});
  // Marks the error state, so that a read that clears or overwrites it shows up.
  err_symm = true;
  err_symm_mess = "untouched";
  std::vector<bool> ok;
  const std::vector<spacegroup_record> r = read(3, ok);
  EXPECT_EQ(ok, (std::vector<bool>{true, true, true}));
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, "untouched");
  EXPECT_EQ(hexa, hexa_before);
  expect_stored_fields_equal(a, r[0]);
  expect_stored_fields_equal(b, r[1]);
  expect_stored_fields_equal(c, r[2]);
  // Not stored: the generalized Hall symbol, the Wyckoff multiplicities.
  EXPECT_EQ(r[2].generalized_hall, "");
  EXPECT_EQ(r[0].wyckoff.orbit[0].multp, 0);
  // A record never built round-trips.
  spacegroup_record none;
  write({&none});
  const std::vector<spacegroup_record> n = read(1, ok);
  EXPECT_TRUE(ok[0]);
  EXPECT_EQ(n[0].multip, 0);
  EXPECT_EQ(n[0].num_lattice, 0);
}

TEST_F(SaveFile, ShortDamagedAndOutOfRangeFiles) {
  spacegroup_record g;
  set_spacegroup("C 1 2/m 1", g);
  write({&g});
  const std::vector<unsigned char> good = bytes();
  std::vector<bool> ok;

  // Ends after the header: the header fields are in, the arrays sized.
  const size_t header = 8 + 327 + 12 * 2;
  put_bytes({good.begin(), good.begin() + static_cast<long>(header)});
  std::vector<spacegroup_record> r = read(1, ok);
  EXPECT_FALSE(ok[0]);
  EXPECT_EQ(r[0].hm_symbol, g.hm_symbol);
  EXPECT_EQ(r[0].lattice_trans, g.lattice_trans);
  // Four operators times two lattice points.
  EXPECT_EQ(r[0].symop.size(), 8u);

  // An operator record one byte too long, properly framed.
  std::vector<unsigned char> b(good.begin(), good.begin() + static_cast<long>(header));
  const unsigned char len49[4] = {49, 0, 0, 0};
  b.insert(b.end(), len49, len49 + 4);
  // Skips the 4-byte length and takes the 48 bytes of the first operator.
  b.insert(b.end(), good.begin() + static_cast<long>(header) + 4,
           good.begin() + static_cast<long>(header) + 52);
  b.push_back(0);
  b.insert(b.end(), len49, len49 + 4);
  put_bytes(b);
  r = read(1, ok);
  EXPECT_FALSE(ok[0]);

  // Counts out of range in a well-framed header: refused before sizing.
  auto patched = [&](size_t at, int32_t v) {
    std::vector<unsigned char> p = good;
    std::memcpy(p.data() + at, &v, 4);
    return p;
  };
  const size_t num_lattice_at = 4 + 4 + 20 + 16 + 12 + 15 + 90 + 4 + 3;
  // The count sits 8 bytes before the end of the header's content: 4 + 351 - 8 = 347.
  const size_t multip_at = 4 + 327 + 24 - 8;
  for (const auto& p : {patched(num_lattice_at, 3), patched(num_lattice_at, -1),
                        patched(multip_at, 193), patched(multip_at, -2)}) {
    put_bytes(p);
    r = read(1, ok);
    EXPECT_FALSE(ok[0]);
    // A negative count turned into a size would be huge, so the list must stay within 192, that is
    // 48 rotations times 4 lattice points.
    EXPECT_LE(r[0].symop.size(), 192u);
  }
  // An orbit count of 27.
  spacegroup_record p1;
  set_spacegroup("P 1", p1);
  write({&p1});
  std::vector<unsigned char> q = bytes();
  const int32_t big = 27;
  // The last record is a 4-byte count and its closing length, so the count starts 8 bytes before
  // the end.
  std::memcpy(q.data() + q.size() - 8, &big, 4);
  put_bytes(q);
  r = read(1, ok);
  EXPECT_FALSE(ok[0]);

  // A record whose arrays do not match its counts is not written.
  spacegroup_record bad = g;
  // Three operators against a multip of 8.
  bad.symop.resize(3);
  // Clears the flag so that the error seen below comes from the write.
  init_err_symm();
  write({&bad});
  EXPECT_TRUE(err_symm);
  EXPECT_TRUE(bytes().empty());
}

}  // namespace
