// The LATTICE value of the .cdr file: which centring texts (and inversion)
// the reader adds to the operator lines, and how a group is carried by it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "KVX_Base/matrix.h"
#include "KVX_Symmetry.h"

namespace vendrag_initialize::detail {

// Operator texts the reader hands to the group builder at most: the lines
// of the file with the centring and inversion texts it adds.
inline constexpr int max_operator_texts = 48;

// The centring texts the reader adds for a lattice code (its absolute
// value), in table order; none for 1 and for a code outside 1..7.
std::vector<std::string> centring_texts(int64_t code);

// The operators of a group that are pure translations (its centring
// vectors, the null vector left out), one for each vector: their positions
// in the operator list.
std::vector<size_t> centring_operators(const kvx_crystallographic_symmetry::spacegroup_record& group);

// As few of those as generate all of them, by sums modulo whole cells
// (each one taken in list order unless the ones before already give it).
std::vector<size_t> centring_generators(const kvx_crystallographic_symmetry::spacegroup_record& group);

// The group the reader builds from operator lines under a LATTICE value
// (the lines, then the centring texts and inversion the value adds) is
// `group`: the same operators, translations modulo whole cells. False too
// when the reader would refuse the lines. The symmetry module's error pair
// is left as it was.
bool rebuilds(const std::vector<std::string>& lines, int32_t lattice,
              const kvx_crystallographic_symmetry::spacegroup_record& group);

// Same translation modulo whole cells.
bool same_translation(const kvx_base::vec3<float>& a, const kvx_base::vec3<float>& b);

}  // namespace vendrag_initialize::detail
