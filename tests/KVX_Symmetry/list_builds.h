// Groups built from a list of operator texts, for the tests of the
// generator ("GEN") and fixed ("FIX") routes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "KVX_Symmetry.h"

namespace list_builds {

using texts = std::vector<std::string>;

// The record set_spacegroup builds from the list in the mode; `text` is the
// description (blank, or a centring letter for a fixed list).
inline kvx_crystallographic_symmetry::spacegroup_record from_list(const texts& ops, std::string_view mode,
                                                                  std::string_view text = " ") {
  kvx_crystallographic_symmetry::spacegroup_record g;
  kvx_crystallographic_symmetry::set_spacegroup(text, g, &ops, static_cast<int32_t>(ops.size()), mode);
  return g;
}

}  // namespace list_builds
