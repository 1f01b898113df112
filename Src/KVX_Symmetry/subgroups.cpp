// Translationengleiche subgroups of a space group.
#include <algorithm>
#include <string>
#include <vector>

#include "KVX_Base/texts.h"
#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry {

using namespace detail;

namespace {

constexpr int gen_len = 30;

struct search {
  std::vector<spacegroup_record>& found;
  int32_t max_count;
  std::string centre;   // text of the centre of symmetry
  bool centric;
  bool full = false;    // max_count reached

  // Builds the group of gen and keeps it when it is new. False when the
  // list is full (nothing built).
  bool candidate(const std::vector<std::string>& gen) {
    if (static_cast<int32_t>(found.size()) >= max_count) {
      full = true;
      return false;
    }
    spacegroup_record g;
    set_spacegroup("", g, &gen, static_cast<int32_t>(gen.size()), "gen");
    if (err_symm || g.multip == 0) return true;  // a failed build is never listed
    for (const spacegroup_record& h : found)
      if (h.multip == g.multip && equal_sets(h.symop_symb, h.multip, g.symop_symb, g.multip))
        return true;
    get_hallsymb_from_gener(g);
    found.push_back(std::move(g));
    return true;
  }

  // A generator set, and the same set with the centre when the group is
  // centric. False when the list is full.
  bool trial(std::vector<std::string> gen) {
    if (!candidate(gen)) return false;
    if (centric) {
      gen.push_back(centre);
      if (!candidate(gen)) return false;
    }
    return true;
  }
};

}  // namespace

void get_t_subgroups(const spacegroup_record& spg, std::vector<spacegroup_record>& subgroups,
                     int32_t max_count, int32_t& found,
                     std::vector<std::vector<bool>>* membership) {
  subgroups.clear();
  found = 0;
  const int nops = static_cast<int>(spg.symop_symb.size());
  const int m = spg.centred == 1 ? spg.num_ops : 2 * spg.num_ops;
  auto text = [&](int k) {  // operator k, 1-based
    return (k >= 1 && k <= nops) ? cut(spg.symop_symb[static_cast<size_t>(k - 1)], gen_len)
                                 : std::string();
  };
  std::vector<std::string> lattice;
  for (int c = 2; c <= spg.num_lattice; ++c) lattice.push_back(text((c - 1) * m + 1));
  search s{subgroups, max_count, text(spg.num_ops + 1), spg.centred != 1};

  bool going = s.trial(lattice);
  for (int j = 2; going && j <= m; ++j) {
    std::vector<std::string> gen = lattice;
    gen.push_back(text(j));
    going = s.trial(gen);
  }
  for (int i = 2; going && i <= m; ++i)
    for (int k = i + 1; going && k <= m; ++k) {
      std::vector<std::string> gen = lattice;
      gen.push_back(text(i));
      gen.push_back(text(k));
      going = s.trial(gen);
    }
  found = static_cast<int32_t>(subgroups.size());

  if (!membership) return;
  const int n = std::max(spg.multip, 0);
  membership->assign(static_cast<size_t>(n), std::vector<bool>(static_cast<size_t>(found), false));
  for (int k = 0; k < found; ++k) {
    const spacegroup_record& h = subgroups[static_cast<size_t>(k)];
    for (int i = 0; i < n && i < nops; ++i) {
      const std::string& op = spg.symop_symb[static_cast<size_t>(i)];
      for (int j = 0; j < h.multip && j < static_cast<int>(h.symop_symb.size()); ++j)
        if (kvx_base::same_text(h.symop_symb[static_cast<size_t>(j)], op)) {
          (*membership)[static_cast<size_t>(i)][static_cast<size_t>(k)] = true;
          break;
        }
    }
  }
}

}  // namespace kvx_crystallographic_symmetry
