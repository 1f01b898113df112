/*
 * Checks the index sorts, the in-place string sort with its partition step, the stable key sort
 * and the table lookups. The index sorts leave the keys alone and fill an array of positions
 * counted from 1, so the tests subtract 1 before they look up a key. Small inputs are compared
 * with orders worked by hand, and large random ones are judged by their properties through a
 * shared helper. The index sorts also report through the library's global error flag and message,
 * which some tests set beforehand to see them cleared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "KVX_Math_Gen.h"

using namespace kvx_math_general;

namespace {

// Checks that the first n entries of indx hold each of 1..n once and that the keys read through
// them never decrease. The permutation check has to come first: its ASSERT leaves the helper
// before a bad index could read outside arr. Equal keys may stand in either order.
template <class T>
void expect_sorted_permutation(const std::vector<T>& arr, const std::vector<int32_t>& indx,
                               int n) {
  std::vector<int32_t> seen(indx.begin(), indx.begin() + n);
  std::sort(seen.begin(), seen.end());
  for (int j = 0; j < n; ++j) ASSERT_EQ(seen[j], j + 1);
  for (int j = 1; j < n; ++j) ASSERT_LE(arr[indx[j - 1] - 1], arr[indx[j] - 1]) << "at " << j;
}

}  // namespace

TEST(SortIndex, SmallRealExampleLeavesKeys) {
  const std::vector<float> arr = {3.0f, 1.0f, 2.0f};
  std::vector<int32_t> indx(3, 0);
  sort_r(arr, 3, indx);
  // Entry k names the position of the k-th smallest key: 1.0 stands at position 2, 2.0 at 3 and
  // 3.0 at 1.
  EXPECT_EQ(indx, (std::vector<int32_t>{2, 3, 1}));
  EXPECT_EQ(arr, (std::vector<float>{3.0f, 1.0f, 2.0f}));
  EXPECT_FALSE(err_mathgen);
}

// Tie orders worked by hand from the quicksort steps (median of three,
// scans, insertion): later listings depend on them.
TEST(SortIndex, EqualKeysTieOrder) {
  struct Case {
    int n;
    std::vector<int32_t> expected;
  };
  const Case cases[] = {
      {10, {7, 5, 9, 8, 1, 6, 2, 4, 3, 10}},  // one partition, then insertion
      {8, {6, 4, 7, 1, 5, 2, 3, 8}},          // the smallest length that partitions
      {7, {1, 2, 3, 4, 5, 6, 7}},             // straight insertion only
  };
  for (const auto& c : cases) {
    const std::vector<int32_t> ki(static_cast<size_t>(c.n), 4);
    const std::vector<float> kr(static_cast<size_t>(c.n), 4.0f);
    std::vector<int32_t> ii(static_cast<size_t>(c.n)), ir(static_cast<size_t>(c.n));
    // The flag is raised first, so the check after sort_i proves that a successful sort clears it
    // rather than merely leaving it alone.
    kvx_base::set_error(err_mathgen, err_mathgen_mess, "stale");
    sort_i(ki, c.n, ii);
    EXPECT_FALSE(err_mathgen);
    sort_r(kr, c.n, ir);
    EXPECT_EQ(ii, c.expected) << "n = " << c.n;
    EXPECT_EQ(ir, c.expected) << "n = " << c.n;
  }
}

TEST(SortIndex, CountsAtTheEdges) {
  const std::vector<int32_t> arr = {5, 4};
  std::vector<int32_t> indx = {-7, -8};
  kvx_base::set_error(err_mathgen, err_mathgen_mess, "stale");
  // A count of zero writes no index but still resets the error pair. The later calls show that a
  // negative count also writes nothing and that a count of 1 writes the first entry alone.
  sort_i(arr, 0, indx);
  EXPECT_EQ(indx, (std::vector<int32_t>{-7, -8}));
  EXPECT_FALSE(err_mathgen);
  // The message may be empty or filled with blanks; finding no character other than a blank
  // accepts both.
  EXPECT_EQ(err_mathgen_mess.find_first_not_of(' '), std::string::npos);
  sort_i(arr, -3, indx);
  EXPECT_EQ(indx, (std::vector<int32_t>{-7, -8}));
  sort_i(arr, 1, indx);
  EXPECT_EQ(indx, (std::vector<int32_t>{1, -8}));
}

TEST(SortIndex, SectionOfALargerArray) {
  const std::vector<int32_t> big = {9, 30, 10, 20, -1};
  std::vector<int32_t> indx(3);
  // Positions count from the start of the section, not of big: the keys seen are 30, 10, 20, so
  // the smallest is number 2, although it is the third element of big.
  sort_i(std::span<const int32_t>(big).subspan(1, 3), 3, indx);
  EXPECT_EQ(indx, (std::vector<int32_t>{2, 3, 1}));
}

TEST(SortIndex, RandomKeysGiveSortedPermutations) {
  std::mt19937 gen(12345);
  for (int n : {2, 8, 9, 50, 1000, 20000}) {
    // There are fewer possible values than keys, so ties are certain: n = 50 draws from -16..16,
    // which is 33 values, and n = 2 always draws 0.
    std::uniform_int_distribution<int32_t> di(-n / 3, n / 3);  // many ties
    std::uniform_real_distribution<float> dr(-1.0e3f, 1.0e3f);
    std::vector<int32_t> ki(static_cast<size_t>(n));
    std::vector<float> kr(static_cast<size_t>(n));
    for (auto& k : ki) k = di(gen);
    for (auto& k : kr) k = dr(gen);
    std::vector<int32_t> indx(static_cast<size_t>(n));
    sort_i(ki, n, indx);
    EXPECT_FALSE(err_mathgen);
    expect_sorted_permutation(ki, indx, n);
    sort_r(kr, n, indx);
    EXPECT_FALSE(err_mathgen);
    expect_sorted_permutation(kr, indx, n);
    // Already ordered and reversed input.
    std::sort(ki.begin(), ki.end());
    sort_i(ki, n, indx);
    expect_sorted_permutation(ki, indx, n);
    std::reverse(ki.begin(), ki.end());
    sort_i(ki, n, indx);
    expect_sorted_permutation(ki, indx, n);
  }
}

TEST(SortIndex, NaNKeysGoLast) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::mt19937 gen(7);
  for (int n : {5, 12, 300}) {
    std::vector<float> arr(static_cast<size_t>(n));
    std::uniform_real_distribution<float> dr(-10.0f, 10.0f);
    int nnan = 0;
    for (int j = 0; j < n; ++j) {
      // Every third key from the second on is a NaN, so n = 5 has two of them, at j = 1 and 4.
      // Negative zeros are mixed in among the ordinary numbers.
      if (j % 3 == 1) {
        arr[j] = nan;
        ++nnan;
      } else {
        arr[j] = (j % 5 == 0) ? -0.0f : dr(gen);
      }
    }
    std::vector<int32_t> indx(static_cast<size_t>(n));
    sort_r(arr, n, indx);
    std::vector<int32_t> seen = indx;
    std::sort(seen.begin(), seen.end());
    for (int j = 0; j < n; ++j) ASSERT_EQ(seen[j], j + 1);
    // The first nnum entries must refer to numbers and the rest to NaNs. Order is tested within
    // the first part only, because a comparison with a NaN is false and would fail the ASSERT_LE.
    const int nnum = n - nnan;
    for (int j = 0; j < nnum; ++j) ASSERT_FALSE(std::isnan(arr[indx[j] - 1]));
    for (int j = 1; j < nnum; ++j) ASSERT_LE(arr[indx[j - 1] - 1], arr[indx[j] - 1]);
    for (int j = nnum; j < n; ++j) ASSERT_TRUE(std::isnan(arr[indx[j] - 1]));
  }
}

TEST(SortTexts, OrderOfBytes) {
  std::vector<std::string> s = {"b ", "B ", "a ", "ab"};
  sort_strings(s);
  // Comparison is by byte value: capitals come before small letters, and a blank comes before any
  // letter, which puts "a " ahead of "ab".
  EXPECT_EQ(s, (std::vector<std::string>{"B ", "a ", "ab", "b "}));
  std::vector<std::string> one = {"zz"};
  sort_strings(one);
  EXPECT_EQ(one[0], "zz");
  std::vector<std::string> none;
  sort_strings(none);
  EXPECT_TRUE(none.empty());
}

TEST(SortTexts, PartitionStep) {
  // Worked by hand: pivot "b ", one exchange, the scans cross at i = 4, j = 3.
  std::vector<std::string> s = {"b ", "B ", "a ", "ab"};
  int split = 0;
  partition(s, split);
  EXPECT_EQ(s, (std::vector<std::string>{"ab", "B ", "a ", "b "}));
  // The pivot is the first element and split counts from 1. Entries 1 to split - 1 do not exceed
  // the pivot and those from split on are not below it; here "ab", "B " and "a " lie left of "b ".
  EXPECT_EQ(split, 4);
  // The scans meet on the pivot itself: split = i + 1.
  std::vector<std::string> t = {"a", "c", "b"};
  partition(t, split);
  EXPECT_EQ(t, (std::vector<std::string>{"a", "c", "b"}));
  EXPECT_EQ(split, 2);
  // The scans cross (i = 2, j = 1) after one exchange: split = i.
  std::vector<std::string> u = {"m", "a", "z"};
  partition(u, split);
  EXPECT_EQ(u, (std::vector<std::string>{"a", "m", "z"}));
  EXPECT_EQ(split, 2);
  std::vector<std::string> one = {"q"};
  partition(one, split);
  // With one element both scans stop on it, so split is 1 + 1 = 2, one past the end, and the upper
  // part is empty.
  EXPECT_EQ(split, 2);
  EXPECT_EQ(one[0], "q");
}

TEST(CountingSort, StableByKey) {
  const std::vector<int32_t> id = {5, -1, 5, 0};
  std::vector<int32_t> q(4, 0);
  in_sort(id, 4, std::vector<int32_t>{1, 2, 3, 4}, q);
  EXPECT_EQ(q, (std::vector<int32_t>{2, 4, 1, 3}));
  std::vector<int32_t> q2(2, 0);
  // Ties keep the order of the incoming index list, not the order of position in id: entries 3 and
  // 1 both have key 5, so 3 stays ahead of 1.
  in_sort(id, 2, std::vector<int32_t>{3, 1}, q2);
  EXPECT_EQ(q2, (std::vector<int32_t>{3, 1}));
  // Keys spanning the whole int32 range give the same stable order.
  const std::vector<int32_t> wide = {2147483647, -2147483647 - 1, 7, 2147483647, 7};
  std::vector<int32_t> q3(5, 0);
  // The distance between the largest and smallest key is 4294967295, which does not fit in int32,
  // so key differences must not be formed in that type.
  in_sort(wide, 5, std::vector<int32_t>{1, 2, 3, 4, 5}, q3);
  EXPECT_EQ(q3, (std::vector<int32_t>{2, 3, 5, 1, 4}));
  // an index outside id: nothing written
  std::vector<int32_t> q4(2, -1);
  // Index 5 is past the four keys of id. The valid index 1 beside it is not placed either, so the
  // list is accepted or refused as a whole.
  in_sort(id, 2, std::vector<int32_t>{1, 5}, q4);
  EXPECT_EQ(q4, (std::vector<int32_t>{-1, -1}));
}

TEST(Locate, Bisection) {
  const std::vector<float> xr = {1.0f, 2.0f, 2.0f, 4.0f};
  struct Case {
    float x;
    int32_t expected;
  };
  // The result is the last position whose entry lies below x, held within 1..n: 2.0 gives 1
  // despite the two equal entries, and 0.5 gives 1. A value equal to the last entry gives n.
  const Case cases[] = {{0.5f, 1}, {1.0f, 1}, {2.0f, 1}, {3.0f, 3}, {4.0f, 4}, {9.0f, 4}, {1.5f, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(locate_r(xr, 4, c.x), c.expected) << c.x;
    EXPECT_EQ(locate_rb(xr, c.x), c.expected) << c.x;
  }
  const std::vector<int32_t> xi = {10, 20, 30, 40, 50};
  EXPECT_EQ(locate_i(xi, 5, 35), 3);
  EXPECT_EQ(locate_i(xi, 3, 35), 3);  // only the leading three entries
  EXPECT_EQ(locate_ib(xi, 41), 4);
  EXPECT_EQ(locate_ib(xi, 11), 1);
  for (int32_t x : {-5, 10, 99}) EXPECT_EQ(locate_i(xi, 1, x), 1);
}

TEST(Locate, NaNStaysAnIndexOfTheTable) {
  // A NaN fails every comparison: the result must still lie in 1..N.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> xr = {1.0f, 2.0f, 2.0f, 4.0f};
  EXPECT_EQ(locate_r(xr, 4, nan), 1);
  EXPECT_EQ(locate_rb(xr, nan), 1);
  // With a NaN in first place the answer must still be usable as an index: 1.0 has no entry below
  // it and falls back to 1.
  const std::vector<float> head = {nan, 2.0f, 3.0f};
  EXPECT_EQ(locate_rb(head, 1.0f), 1);
  EXPECT_EQ(locate_rb(head, 2.5f), 2);  // last entry below 2.5 is xx(2)
}
