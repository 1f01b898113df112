// The document's default sets and their twins.
#include <gtest/gtest.h>

#include "cdr_test_util.h"

namespace {

namespace vp = vendrag_parameters;
namespace vi = vendrag_initialize;
using cdr_test::cdr_files;

TEST(VendragDefaults, GeneralSetLoadsTheTableAndClearsTheDocument) {
  // Every field is first given a value other than its default, or the checks after the load would
  // prove nothing.
  vp::title = "old";
  vp::lsymm = "X,Y,Z";
  vp::cell = {5, 6, 7, 90, 91, 92};
  vp::nlat = -3;
  vp::spgname = "P 1";
  vp::spgr.hm_symbol = "P 1";
  vp::spgr.num_ops = 1;
  vp::n_type = 1;
  vp::content[0] = {"C ", 6, 12};
  vp::ncell = 12;
  vp::n_model = 5;
  // The last of the five rows is filled, so the checks below show that the rows themselves are
  // cleared and not just their count. mask[1] does the same for n_mask.
  vp::model[4] = {8, 0.1f, 0.2f, 0.3f, 1.0f};
  vp::n_mask = 2;
  vp::mask[1] = {1, 2, 3, 10.5f, 180.0f};
  vp::filenam = "kept";

  vi::default_vendra_parameters();

  EXPECT_EQ(vp::title, "");
  EXPECT_EQ(vp::lsymm, "");
  for (float c : vp::cell) EXPECT_EQ(c, 0.0f);
  // The default lattice number is 1 and not 0, unlike the other cleared numbers of the document.
  EXPECT_EQ(vp::nlat, 1);
  EXPECT_EQ(vp::spgname, "");
  EXPECT_EQ(vp::spgr.hm_symbol, "");
  EXPECT_EQ(vp::spgr.num_ops, 0);
  EXPECT_EQ(vp::n_type, 0);
  EXPECT_EQ(vp::content[0].symbol, "");
  EXPECT_EQ(vp::content[0].atomic_number, 0);
  EXPECT_EQ(vp::content[0].count, 0);
  EXPECT_EQ(vp::sk, 1.0f);
  // The known information of the previous document does not survive.
  EXPECT_EQ(vp::ncell, 0);
  EXPECT_EQ(vp::n_model, 0);
  EXPECT_EQ(vp::model[4].atomic_number, 0);
  EXPECT_EQ(vp::model[4].z, 0.0f);
  EXPECT_EQ(vp::n_mask, 0);
  EXPECT_EQ(vp::mask[1].l, 0);
  EXPECT_EQ(vp::mask[1].phase, 0.0f);
  // The file name is not part of what the defaults clear. Callers may set it before or after
  // loading them.
  EXPECT_EQ(vp::filenam, "kept");

  // Values and twins of the general defaults, as tabled.
  const int32_t ints[][3] = {
      {vp::ipow, vp::ipowc, 0},     {vp::ihkl, vp::ihklc, 0},       {vp::isk, vp::iskc, 1},
      {vp::ibo, vp::iboc, 1},       {vp::ifform, vp::ifformc, 0},   {vp::nshell, vp::nshellc, 5},
      {vp::nset, vp::nsetc, 25},    {vp::niter, vp::niterc, 10},    {vp::nmap, vp::nmapc, 1},
      {vp::irvout, vp::irvoutc, 0}, {vp::negpks, vp::negpksc, 0},   {vp::irodm, vp::irodmc, 1},
      {vp::ipicup, vp::ipicupc, 2}, {vp::idist, vp::idistc, 0},     {vp::iang, vp::iangc, 0},
      {vp::iconn, vp::iconnc, 0},   {vp::ifirst, vp::ifirstc, 0},   {vp::ilast, vp::ilastc, 0},
      {vp::karle, vp::karlec, 0}};
  // The columns are value, twin and expected default. The table holds copies taken after the load,
  // so it must stay below that call.
  for (const auto& r : ints) {
    EXPECT_EQ(r[0], r[2]);
    EXPECT_EQ(r[1], r[2]);
  }
  const float reals[][3] = {
      {vp::facdf, vp::facdfc, 2.0f},   {vp::bo, vp::boc, 3.0f},          {vp::elim, vp::elimc, 1.35f},
      {vp::dsdm, vp::dsdmc, 0.0f},     {vp::eratio, vp::eratioc, -1.0f}, {vp::cctlv, vp::cctlvc, 0.0f},
      {vp::binit, vp::binitc, 0.0f},   {vp::dsfou, vp::dsfouc, 0.0f},    {vp::etrunc, vp::etruncc, 0.7f},
      {vp::grid, vp::gridc, 0.33f},    {vp::rvmin, vp::rvminc, 30.0f},   {vp::rotlv, vp::rotlvc, 2.5f},
      {vp::rocutl, vp::rocutlc, 0.5f}, {vp::rocuth, vp::rocuthc, 15.0f}, {vp::exfac, vp::exfacc, 1.2f},
      {vp::peq, vp::peqc, 0.33f},      {vp::sepmin, vp::sepminc, 1.2f},  {vp::sepmax, vp::sepmaxc, 1.75f},
      {vp::dsmsk, vp::dsmskc, 0.25f}};
  // Exact comparison is meant: value and twin must both hold the very float of the table, since a
  // control value is written when it differs from its twin.
  for (const auto& r : reals) {
    EXPECT_EQ(r[0], r[2]);
    EXPECT_EQ(r[1], r[2]);
  }
}

TEST(VendragDefaults, IntensitySetsLoadValueAndTwinTogether) {
  // One expected number serves for both value and twin, because a set has to load the two
  // together.
  struct set_case {
    void (*load)();
    float elim, eratio, exfac;
    int32_t niter, nset;
  };
  const set_case cases[] = {{vi::default_vendrapow_param, 1.15f, 1.05f, 1.0f, 1, 50},
                            {vi::default_vendrasc_param, 1.35f, -1.0f, 1.0f, 10, 25}};
  vi::default_vendra_parameters();
  // Only the value is moved, so facdf 4.0 and facdfc 2.0 differ. Both must come through each set
  // unchanged, which shows that the sets touch neither.
  vp::facdf = 4.0f;  // not part of either set
  // The order matters: the second set runs on top of the first and must itself bring back elim
  // 1.35, eratio -1, niter 10 and nset 25.
  for (const set_case& c : cases) {
    c.load();
    EXPECT_EQ(vp::elim, c.elim);
    EXPECT_EQ(vp::elimc, c.elim);
    EXPECT_EQ(vp::eratio, c.eratio);
    EXPECT_EQ(vp::eratioc, c.eratio);
    EXPECT_EQ(vp::exfac, c.exfac);
    EXPECT_EQ(vp::exfacc, c.exfac);
    EXPECT_EQ(vp::niter, c.niter);
    EXPECT_EQ(vp::niterc, c.niter);
    EXPECT_EQ(vp::nset, c.nset);
    EXPECT_EQ(vp::nsetc, c.nset);
    EXPECT_EQ(vp::facdf, 4.0f);
    EXPECT_EQ(vp::facdfc, 2.0f);
  }
  // Both sets leave exfac and its twin at 1.0; the general set must return both to 1.2. This also
  // leaves the shared globals at their defaults.
  vi::default_vendra_parameters();
  EXPECT_EQ(vp::exfac, 1.2f);
  EXPECT_EQ(vp::exfacc, 1.2f);
}

TEST(VendragDefaults, AboutTexts) {
  EXPECT_EQ(vp::version, "Vendrag Program (version 1.00)");
  // Upper limits on the lengths only; the texts themselves are not checked.
  EXPECT_LE(vp::mmaa.size(), 15u);
  EXPECT_LE(vp::rights_notice.size(), 40u);
}

// After any default set all values equal their twins: the control record
// is written bare.
TEST_F(cdr_files, EveryDefaultSetWritesTheBareControlRecord) {
  // The writer refuses a document without operators, so one is given, with one content row.
  vp::lsymm = "X,Y,Z";
  vp::n_type = 1;
  vp::content[0] = {"C ", 6, 4};
  // The null entry stands for the values in force when the test starts, written before any other
  // set is loaded.
  void (*const sets[])() = {nullptr, vi::default_vendrapow_param, vi::default_vendrasc_param};
  for (auto set : sets) {
    if (set != nullptr) set();
    vi::write_cdrfile(folder + "bare");
    ASSERT_TRUE(messages.empty());
    const auto lines = cdr_test::split_lines(cdr_test::read_text(folder + "bare.cdr"));
    // Title, CELL and LATTICE with a line each, SYMMETRY with one operator, CONTENT with one row,
    // and the control record: 10 lines, the last at index 9. The count also shows that the two
    // sets leave operators and contents alone.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[9], "&CONTROL");
  }
}

}  // namespace
