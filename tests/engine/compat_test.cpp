/*
 * Runs the replacements in compat::own next to the standard library and expects the same answers.
 * Number parsing goes through one helper that compares error, end position and value; the range
 * algorithms run on a small shared list with repeated weights, so that which of several equal
 * items is chosen, and in what order they come, shows in the result. A few expectations are
 * written out by hand, and the source location is checked against the test's own line.
 */
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/compat.h"

// The web build runs on compat::own's stand-ins; here each is checked against the standard
// library it stands in for.

namespace {

namespace own = compat::own;

// Both results start from the same value, and the parsed values are compared only when both calls
// succeed. The end pointers are compared as offsets, which shows how much text was consumed:
// "12abc" stops after 2 characters, "0x1p3" after the 0. Not-a-number is left out of the value
// check because it is not equal to itself.
template <class F>
void expect_same_parse(std::string_view text) {
  F mine = -7;
  F theirs = -7;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto a = own::from_chars(first, last, mine);
  const auto b = std::from_chars(first, last, theirs);
  EXPECT_EQ(a.ec, b.ec) << '"' << text << '"';
  EXPECT_EQ(a.ptr - first, b.ptr - first) << '"' << text << '"';
  if (a.ec == std::errc{} && b.ec == std::errc{} && !std::isnan(theirs)) {
    EXPECT_EQ(mine, theirs) << '"' << text << '"';
  }
}

TEST(Compat, FloatFromCharsReadsWhatTheStandardReads) {
  for (const std::string_view text :
       {"1.5", "-0.25", "3e2", "3E-2", "1e", "1e+", "1.", ".5", "-.5", "+1", " 1", "abc", "", "-", ".", "12abc",
        "0x1p3", "1e400", "-1e400", "007", "1.5.5", "2e3e4", "inf", "-INF", "infinity", "nan", "in"}) {
    // Both types are tried because their ranges differ; 1e400 is too large for either.
    expect_same_parse<double>(text);
    expect_same_parse<float>(text);
  }
}

// Equality covers the name as well as the weight, so two items of equal weight in swapped places
// make the lists differ.
struct Item {
  std::string name;
  int weight = 0;
  bool operator==(const Item&) const = default;
};

const std::vector<Item> kItems{{"b", 3}, {"a", 1}, {"c", 3}, {"d", 0}, {"e", 1}};

TEST(Compat, RangeAlgorithmsAnswerAsTheStandardOnes) {
  const auto heavy = [](int w) { return w >= 3; };
  // Weight 3 occurs at positions 0 and 2; the first must be returned. Positions are compared as
  // offsets from the start of the list.
  EXPECT_EQ(own::ranges::find(kItems, 3, &Item::weight) - kItems.begin(),
            std::ranges::find(kItems, 3, &Item::weight) - kItems.begin());
  EXPECT_EQ(own::ranges::find(kItems, 9, &Item::weight), kItems.end());
  EXPECT_EQ(own::ranges::find_if(kItems, heavy, &Item::weight) - kItems.begin(),
            std::ranges::find_if(kItems, heavy, &Item::weight) - kItems.begin());
  // 0 occurs once, 1 and 3 twice, 9 not at all, so the counts cover none, one and several matches.
  for (const int w : {0, 1, 3, 9}) {
    const auto is = [w](int x) { return x == w; };
    EXPECT_EQ(own::ranges::any_of(kItems, is, &Item::weight), std::ranges::any_of(kItems, is, &Item::weight)) << w;
    EXPECT_EQ(own::ranges::all_of(kItems, is, &Item::weight), std::ranges::all_of(kItems, is, &Item::weight)) << w;
    EXPECT_EQ(own::ranges::none_of(kItems, is, &Item::weight), std::ranges::none_of(kItems, is, &Item::weight)) << w;
    EXPECT_EQ(own::ranges::count(kItems, w, &Item::weight), std::ranges::count(kItems, w, &Item::weight)) << w;
    EXPECT_EQ(own::ranges::count_if(kItems, is, &Item::weight), std::ranges::count_if(kItems, is, &Item::weight)) << w;
  }
  // On an empty range all_of is true, whatever the predicate.
  EXPECT_TRUE(own::ranges::all_of(std::vector<int>{}, heavy));
  EXPECT_EQ(own::ranges::min_element(kItems, {}, &Item::weight)->name, "d");
  // With greater as the order, the minimum is the heaviest item. "b" and "c" tie at 3, and the
  // first, "b", is the answer.
  EXPECT_EQ(own::ranges::min_element(kItems, std::greater<>{}, &Item::weight)->name,
            std::ranges::min_element(kItems, std::greater<>{}, &Item::weight)->name);
}

TEST(Compat, RangeAlgorithmsCopySortAndCompareAsTheStandardOnes) {
  std::vector<Item> mine;
  std::vector<Item> theirs;
  own::ranges::copy_if(kItems, std::back_inserter(mine), [](int w) { return w > 0; }, &Item::weight);
  std::ranges::copy_if(kItems, std::back_inserter(theirs), [](int w) { return w > 0; }, &Item::weight);
  EXPECT_EQ(mine, theirs);

  // Stable: equal weights keep their order (b before c, a before e).
  mine = kItems;
  theirs = kItems;
  // The expected order by weight is d, a, e, b, c.
  own::ranges::stable_sort(mine, {}, &Item::weight);
  std::ranges::stable_sort(theirs, {}, &Item::weight);
  EXPECT_EQ(mine, theirs);
  mine = kItems;
  // Plain sort promises nothing about ties, so this sorts by name, where no two items are equal.
  own::ranges::sort(mine, [](const Item& x, const Item& y) { return x.name > y.name; });
  EXPECT_EQ(mine.front().name, "e");
  EXPECT_EQ(mine.back().name, "a");

  std::string text = "RoTor";
  // Setting bit 0x20 turns an ASCII capital into its small letter, 'R' 0x52 into 'r' 0x72. The
  // output is written over the input.
  own::ranges::transform(text, text.begin(), [](char c) { return static_cast<char>(c | 0x20); });
  EXPECT_EQ(text, "rotor");
  const auto same_letter = [](char x, char y) { return (x | 0x20) == (y | 0x20); };
  // "rotors" and "roto" agree with the text as far as the shorter one goes, so the lengths must
  // count too.
  for (const std::string_view other : {"ROTOR", "rotors", "roto", "motor", ""}) {
    EXPECT_EQ(own::ranges::equal(text, other, same_letter), std::ranges::equal(text, other, same_letter)) << other;
  }
}

TEST(Compat, SourceLocationNamesTheCallersLine) {
  // This must stay on one line directly above the next, which works out the expected number as its
  // own line minus 1.
  const own::source_location where = own::source_location::current();
  const int line = __LINE__ - 1;
  EXPECT_EQ(where.line(), static_cast<unsigned>(line));
  EXPECT_TRUE(std::string_view(where.file_name()).ends_with("compat_test.cpp"));
  // GoogleTest turns the body of a TEST into a method named TestBody, which is the calling
  // function here.
  EXPECT_TRUE(std::string_view(where.function_name()).find("TestBody") != std::string_view::npos);
}

}  // namespace
