// The cell report, byte for byte, and the one-record cell save file.
#include <gtest/gtest.h>

#include <cstring>

#include "KVX_Base/units.h"
#include "KVX_Cryst_Types.h"
#include "test_files.h"

using namespace kvx_crystal_metrics;
using namespace cell_test_files;

// Builds a 5 x 6 x 7 cell with right angles, prints it through capture, and compares each line
// with a literal string, so a change in spacing, digits or trailing blanks fails here.
TEST(WriteCrystalCell, ReportOfAnOrthorhombicCell) {
  crystal_cell_record c;
  set_crystal_cell({5, 6, 7}, {90, 90, 90}, c);
  // With all angles at 90 the values can be worked out by hand: the volume is 5 x 6 x 7 = 210 and
  // its inverse 0.00476190, the GD diagonal holds the squares 25, 36, 49, and GR their inverses,
  // such as 1/36 = 0.027778.
  const std::vector<std::string> expected = {
      "",
      "        Metric information:",
      "        -------------------",
      "",
      " => Direct cell parameters:",
      "",
      "         a =       5.0000      b =       6.0000      c =       7.0000",
      "     alpha =       90.000   beta =       90.000  gamma =       90.000",
      "                        Direct Cell Volume =     210.0000",
      "",
      " => Reciprocal cell parameters:",
      "",
      "         a*=     0.200000      b*=     0.166667      c*=     0.142857",
      "     alpha*=       90.000   beta*=       90.000  gamma*=       90.000",
      "                    Reciprocal Cell Volume =   0.00476190",
      "",
      " => Direct and Reciprocal Metric Tensors:",
      "",
      "                   GD                                       GR",
      "     25.0000      0.0000      0.0000          0.040000    0.000000    0.000000",
      "      0.0000     36.0000      0.0000          0.000000    0.027778    0.000000",
      "      0.0000      0.0000     49.0000          0.000000    0.000000    0.020408",
      "",
      " =>  Cartesian frame: z // c; y is in the bc-plane; x is y ^ z   ",
      "",
      "     Crystal_to_Orthonormal_Matrix              Orthonormal_to_Crystal Matrix",
      "              Cr_Orth_cel                               Orth_Cr_cel  ",
      "      5.0000      0.0000      0.0000          0.200000    0.000000    0.000000",
      "      0.0000      6.0000      0.0000          0.000000    0.166667    0.000000",
      "      0.0000      0.0000      7.0000          0.000000    0.000000    0.142857",
      "",
      "     Busing-Levy B-matrix: Hc=B.H            Inverse of the Busing-Levy B-matrix",
      "                BL_M                                      BL_Minv  ",
      "    0.200000    0.000000    0.000000            5.0000      0.0000      0.0000",
      "    0.000000    0.166667    0.000000            0.0000      6.0000      0.0000",
      "    0.000000    0.000000    0.142857            0.0000      0.0000      7.0000",
  };
  const auto lines = capture("report.txt", [&](int u) { write_crystal_cell(c, u); });
  // ASSERT rather than EXPECT, because the loop below indexes lines and must not run on a shorter
  // report.
  ASSERT_EQ(lines.size(), 36u);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
}

TEST(WriteCrystalCell, FrameSentenceFollowsTheLetter) {
  const std::string xa = " =>  Cartesian frame: x // a; y is in the ab-plane; z is x ^ y   ";
  const std::string zc = " =>  Cartesian frame: z // c; y is in the bc-plane; x is y ^ z   ";
  const struct {
    std::optional<char> letter;
    const std::string* sentence;
  } cases[] = {{'A', &xa}, {'a', &xa}, {'C', &zc}, {'c', &zc}, {std::nullopt, &zc}};
  // Both cases of a letter select the same sentence, and leaving the letter out gives the z // c
  // one, as 'C' does.
  for (const auto& k : cases) {
    crystal_cell_record c;
    set_crystal_cell({5.1f, 6.3f, 7.7f}, {78, 95, 112}, c, k.letter);
    const auto lines = capture("frame.txt", [&](int u) { write_crystal_cell(c, u); });
    ASSERT_EQ(lines.size(), 36u);
    // Index 23 is the 24th report line; a line added or removed above it in the report moves this
    // index as well as the count of 36.
    EXPECT_EQ(lines[23], *k.sentence);
  }
}

TEST(WriteCrystalCell, TooWideValuesGiveAsterisksPerField) {
  crystal_cell_record c;
  // The number fields are 12 characters wide: 250000.0000 takes 11 and fits, while the volume
  // 10500000.0000 takes 13 and is replaced by asterisks.
  set_crystal_cell({250000, 6, 7}, {90, 90, 90}, c);  // V = 1.05e7
  const auto lines = capture("wide.txt", [&](int u) { write_crystal_cell(c, u); });
  ASSERT_EQ(lines.size(), 36u);
  EXPECT_EQ(lines[6], "         a =  250000.0000      b =       6.0000      c =       7.0000");
  EXPECT_EQ(lines[8], "                        Direct Cell Volume = ************");
  // 12345678.0000 needs 13 characters, so the field of a overflows; b and c on the same line must
  // still print normally.
  set_crystal_cell({12345678, 6, 7}, {90, 90, 90}, c);
  const auto l2 = capture("wide2.txt", [&](int u) { write_crystal_cell(c, u); });
  EXPECT_EQ(l2[6], "         a = ************      b =       6.0000      c =       7.0000");
}

TEST(WriteCrystalCell, FailedCellStillPrints) {
  crystal_cell_record c;
  // A zero edge, and angles that cannot close because 170 exceeds 10 + 10. Just the number of
  // lines is checked, not what the fields show.
  set_crystal_cell({0, 6, 7}, {10, 10, 170}, c);
  const auto lines = capture("failed.txt", [&](int u) { write_crystal_cell(c, u); });
  EXPECT_EQ(lines.size(), 36u);
}

namespace {

// The 297-byte payload built by hand from the fields, matrices column by column.
bytes cell_payload(const crystal_cell_record& c) {
  bytes p;
  // The order of these lists is the file layout. Six vectors take 72 bytes, six matrices 216, the
  // two volumes 8 and the letter 1, which makes 297.
  for (const auto* v : {&c.cell, &c.ang, &c.cell_std, &c.ang_std, &c.rcell, &c.rang})
    for (float x : *v) p.f32(x);
  // The column index runs in the outer loop, so element [1][0] is written second, although the
  // record is indexed row first.
  for (const auto* m : {&c.GD, &c.GR, &c.Cr_Orth_cel, &c.Orth_Cr_cel, &c.BL_M, &c.BL_Minv})
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) p.f32((*m)[i][j]);
  p.f32(c.cell_vol).f32(c.rcell_vol).text(std::string(1, c.cart_type), 1);
  return p;
}

bool same_bits(const crystal_cell_record& a, const crystal_cell_record& b) {
  // Compares 18 floats starting at cell, which relies on the six three-float vectors lying back to
  // back in the record; a field inserted among them would change what is compared. memcmp also
  // tells 0 from -0, which == would not.
  return std::memcmp(&a.cell, &b.cell, sizeof(float) * 18) == 0 &&
         std::memcmp(&a.GD, &b.GD, sizeof(mat3<float>)) == 0 &&
         std::memcmp(&a.GR, &b.GR, sizeof(mat3<float>)) == 0 &&
         std::memcmp(&a.Cr_Orth_cel, &b.Cr_Orth_cel, sizeof(mat3<float>)) == 0 &&
         std::memcmp(&a.Orth_Cr_cel, &b.Orth_Cr_cel, sizeof(mat3<float>)) == 0 &&
         std::memcmp(&a.BL_M, &b.BL_M, sizeof(mat3<float>)) == 0 &&
         std::memcmp(&a.BL_Minv, &b.BL_Minv, sizeof(mat3<float>)) == 0 &&
         a.cell_vol == b.cell_vol && a.rcell_vol == b.rcell_vol && a.cart_type == b.cart_type;
}

crystal_cell_record triclinic(char letter) {
  crystal_cell_record c;
  // Nonzero sigmas, different on each axis, let a swapped or dropped sigma show up in the
  // comparisons.
  set_crystal_cell({5.1f, 6.3f, 7.7f}, {78, 95, 112}, c, letter, vec3<float>{0.01f, 0.02f, 0.03f},
                   vec3<float>{0.1f, 0.2f, 0.3f});
  return c;
}

// Reads one cell from a file holding the given bytes.
bool read_from(const std::vector<unsigned char>& content, crystal_cell_record& c,
               int records = 1) {
  const std::string path = temp_path("cellin.bin");
  write_bytes(path, content);
  const int unit = kvx_base::free_unit(40);
  // EXPECT is used because ASSERT returns without a value and cannot stand in a function returning
  // bool.
  EXPECT_TRUE(kvx_base::open_unformatted_read(unit, path));
  bool ok = false;
  // Each read overwrites both the cell and ok, so the caller sees the outcome of the last read
  // alone.
  for (int k = 0; k < records; ++k) read_bin_crystal_cell(c, unit, ok);
  kvx_base::close_unit(unit);
  return ok;
}

}  // namespace

TEST(CellSaveFile, WritesOneFramedRecordOfTheFields) {
  const crystal_cell_record c = triclinic('A');
  const std::string path = temp_path("cell.bin");
  const int unit = kvx_base::free_unit(40);
  ASSERT_TRUE(kvx_base::open_unformatted_write(unit, path));
  write_bin_crystal_cell(c, unit);
  kvx_base::close_unit(unit);
  const auto got = file_bytes(path);
  // 297 payload bytes plus a four-byte length before and after give 305.
  ASSERT_EQ(got.size(), 305u);
  const bytes p = cell_payload(c);
  ASSERT_EQ(p.b.size(), 297u);
  EXPECT_EQ(got, p.framed());
  // The letter is the last payload byte: 4 bytes of leading marker, then offset 296.
  EXPECT_EQ(got[4 + 296], 'A');
}

TEST(CellSaveFile, RoundTripIsExact) {
  for (char letter : {'A', 'C', 'c'}) {
    const crystal_cell_record c = triclinic(letter);
    crystal_cell_record back;
    // The input comes from cell_payload, not from the writer, so the reader is held to the
    // hand-built layout on its own.
    EXPECT_TRUE(read_from(cell_payload(c).framed(), back));
    EXPECT_TRUE(same_bits(c, back));
  }
}

TEST(CellSaveFile, EndOfFileLeavesTheRecord) {
  const crystal_cell_record orig = triclinic('C');
  crystal_cell_record c = orig;
  EXPECT_FALSE(read_from({}, c));
  EXPECT_TRUE(same_bits(c, orig));
  // A second read after the only record.
  c = orig;
  // The first read succeeds and the second meets the end of the file, so false is the result of
  // the second.
  EXPECT_FALSE(read_from(cell_payload(triclinic('A')).framed(), c, 2));
}

TEST(CellSaveFile, ShortRecordFillsWhatItHoldsThenFails) {
  const crystal_cell_record orig = triclinic('C');
  crystal_cell_record c = orig;
  bytes p;
  // Seven floats fill the lengths, the angles and the first length sigma, then the record ends
  // although its markers agree.
  for (float x : {1.f, 2.f, 3.f, 60.f, 70.f, 80.f, 9.f}) p.f32(x);
  EXPECT_FALSE(read_from(p.framed(), c));
  EXPECT_EQ(c.cell, (vec3<float>{1, 2, 3}));
  EXPECT_EQ(c.ang, (vec3<float>{60, 70, 80}));
  EXPECT_EQ(c.cell_std[0], 9.0f);
  // From the point where the data ran out, fields keep the values they had before the call.
  EXPECT_EQ(c.cell_std[1], orig.cell_std[1]);
  EXPECT_EQ(c.GD, orig.GD);
}

TEST(CellSaveFile, DamagedFramingIsRefused) {
  const crystal_cell_record orig = triclinic('C');
  const auto good = cell_payload(triclinic('A')).framed();
  auto bad_tail = good;
  // 297 is 0x129, stored low byte first; flipping the lowest bit of 0x29 gives 0x28, hence 296.
  bad_tail[good.size() - 4] ^= 1;  // trailing marker 296
  auto too_long = good;
  // The low byte 0x40 turns 0x129 into 0x140, a length of 320 in a file of 305 bytes.
  too_long[0] = 0x40;  // leading marker beyond the file
  auto negative = good;
  // Byte 3 is the highest of the marker, so 0xff sets the sign bit of the length.
  negative[3] = 0xff;
  auto cut = good;
  // The leading marker still promises 297 bytes, but 196 remain after it.
  cut.resize(200);
  for (const auto* content : {&bad_tail, &too_long, &negative, &cut}) {
    crystal_cell_record c = orig;
    EXPECT_FALSE(read_from(*content, c));
  }
}

TEST(CellSaveFile, LongerRecordIsAcceptedAndSkipped) {
  const crystal_cell_record a = triclinic('A'), b = triclinic('c');
  bytes p = cell_payload(a);
  // The extra float follows the letter, so the known fields keep their offsets and the surplus
  // lies at the end.
  p.f32(123.0f);  // 301 bytes
  auto content = p.framed();
  append(content, cell_payload(b).framed());
  crystal_cell_record c;
  EXPECT_TRUE(read_from(content, c, 1));
  EXPECT_TRUE(same_bits(c, a));
  // The file is reopened and read from the start. The second read returns b only if the first one
  // skipped the four surplus bytes and the trailing marker.
  EXPECT_TRUE(read_from(content, c, 2));
  EXPECT_TRUE(same_bits(c, b));
}
