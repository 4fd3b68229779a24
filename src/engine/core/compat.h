/*
 * Chooses, name by name, between the standard library and a small replacement, using header probes
 * and the libc++ version. The range algorithms all take a whole range and hand it to a loop or to
 * the matching std iterator algorithm, calling predicates and projections through std::invoke so
 * that member pointers work. The number parser first finds where a valid number ends, then
 * converts only that text with strtof or strtod. Nothing here keeps state between calls.
 */
#pragma once
// The few C++20 library parts the code uses that an older standard library lacks (the web
// toolchain's libc++ 14): range algorithms, source_location, the coroutine types and
// floating-point from_chars. Code names them through `compat::`; where the library has them,
// each name is the standard one itself, so the desktop build runs on std alone. The stand-ins
// live in `compat::own` in every build, so the desktop's tests check them against std.
//
//   compat::ranges::find(list, key, &Item::name)
//   compat::from_chars(first, last, a_double)
//   compat::source_location::current()
//   compat::coroutine_handle<Promise>, compat::suspend_always

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <cerrno>
#include <system_error>
#include <utility>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
#endif
#if __has_include(<source_location>)
#include <source_location>
#endif

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
// The version macro comes from the library headers included above, so this test must stay below
// them. With another standard library it is undefined, and both switches stay off.
#define COMPAT_OWN_RANGES 1
#endif
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 17000
#define COMPAT_OWN_FLOAT_FROM_CHARS 1
#endif

namespace compat {

// ---- coroutines ----
#if __has_include(<coroutine>)
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
#else
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
#endif

// ---- source_location ----
namespace own {
class source_location {
 public:
  // The builtins are default arguments because those are evaluated where the call is written, so
  // the caller's file and line are recorded. Called in the body, they would report this header
  // instead.
  static constexpr source_location current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
                                           const char* function = __builtin_FUNCTION()) noexcept {
    source_location where;
    where.file_ = file;
    where.line_ = line;
    where.function_ = function;
    return where;
  }
  [[nodiscard]] constexpr const char* file_name() const noexcept { return file_; }
  [[nodiscard]] constexpr unsigned line() const noexcept { return line_; }
  [[nodiscard]] constexpr unsigned column() const noexcept { return 0; }
  [[nodiscard]] constexpr const char* function_name() const noexcept { return function_; }

 private:
  const char* file_ = "";
  unsigned line_ = 0;
  const char* function_ = "";
};
}  // namespace own
#if __has_include(<source_location>)
using std::source_location;
#else
using own::source_location;
#endif

// ---- range algorithms (the forms the code uses: whole ranges, optional projections) ----
namespace own::ranges {

// The default projection: hands the element back by reference, without a copy.
struct identity {
  template <class T>
  constexpr T&& operator()(T&& t) const noexcept { return std::forward<T>(t); }
};

// Returns an iterator to the first match, or the end when there is none or the range is empty. The
// iterator points into the caller's range, which must outlive it.
template <class R, class Pred, class Proj = identity>
constexpr auto find_if(R&& r, Pred pred, Proj proj = {}) {
  auto it = std::begin(r);
  for (; it != std::end(r); ++it) {
    if (std::invoke(pred, std::invoke(proj, *it))) break;
  }
  return it;
}
template <class R, class T, class Proj = identity>
constexpr auto find(R&& r, const T& value, Proj proj = {}) {
  return find_if(r, [&](const auto& x) { return x == value; }, proj);
}
template <class R, class Pred, class Proj = identity>
constexpr bool any_of(R&& r, Pred pred, Proj proj = {}) {
  return find_if(r, pred, proj) != std::end(r);
}
// Looks for an element that fails the predicate, so it stops at the first failure and an empty
// range gives true.
template <class R, class Pred, class Proj = identity>
constexpr bool all_of(R&& r, Pred pred, Proj proj = {}) {
  return !any_of(r, [&](const auto& x) { return !std::invoke(pred, x); }, proj);
}
template <class R, class Pred, class Proj = identity>
constexpr bool none_of(R&& r, Pred pred, Proj proj = {}) {
  return !any_of(r, pred, proj);
}
// The predicate may be a pointer to a member function, as in Multicast::size, which passes
// &Slot::live.
template <class R, class Pred, class Proj = identity>
constexpr auto count_if(R&& r, Pred pred, Proj proj = {}) {
  std::ptrdiff_t n = 0;
  for (auto&& x : r) n += std::invoke(pred, std::invoke(proj, x)) ? 1 : 0;
  return n;
}
template <class R, class T, class Proj = identity>
constexpr auto count(R&& r, const T& value, Proj proj = {}) {
  return count_if(r, [&](const auto& x) { return x == value; }, proj);
}
// The projection only feeds the test; the whole element is what gets copied. The output needs room
// for every match, or must be an inserting iterator.
template <class R, class Out, class Pred, class Proj = identity>
constexpr Out copy_if(R&& r, Out out, Pred pred, Proj proj = {}) {
  for (auto&& x : r) {
    if (std::invoke(pred, std::invoke(proj, x))) *out++ = x;
  }
  return out;
}
template <class R, class Out, class F>
constexpr Out transform(R&& r, Out out, F f) {
  for (auto&& x : r) *out++ = std::invoke(f, x);
  return out;
}
template <class R1, class R2, class Eq = std::equal_to<>>
constexpr bool equal(R1&& a, R2&& b, Eq eq = {}) {
  // Passing both ends makes ranges of different length unequal: 1, 2 against 1, 2, 3 is false, and
  // the shorter one is never read past its end.
  return std::equal(std::begin(a), std::end(a), std::begin(b), std::end(b), eq);
}
// The first of several equal smallest elements wins; an empty range gives its end, which must not
// be dereferenced.
template <class R, class Comp = std::less<>, class Proj = identity>
constexpr auto min_element(R&& r, Comp comp = {}, Proj proj = {}) {
  return std::min_element(std::begin(r), std::end(r), [&](const auto& x, const auto& y) {
    return std::invoke(comp, std::invoke(proj, x), std::invoke(proj, y));
  });
}
template <class R, class Comp = std::less<>, class Proj = identity>
constexpr void sort(R&& r, Comp comp = {}, Proj proj = {}) {
  std::sort(std::begin(r), std::end(r), [&](const auto& x, const auto& y) {
    return std::invoke(comp, std::invoke(proj, x), std::invoke(proj, y));
  });
}
// Keeps elements with equal keys in their earlier order, which sort does not promise. It is not
// constexpr because std::stable_sort is not in C++20.
template <class R, class Comp = std::less<>, class Proj = identity>
void stable_sort(R&& r, Comp comp = {}, Proj proj = {}) {
  std::stable_sort(std::begin(r), std::end(r), [&](const auto& x, const auto& y) {
    return std::invoke(comp, std::invoke(proj, x), std::invoke(proj, y));
  });
}

}  // namespace own::ranges
#if defined(COMPAT_OWN_RANGES)
namespace ranges = own::ranges;
#else
namespace ranges = std::ranges;
#endif

// ---- from_chars ----
namespace own {
namespace detail {
// True when [p, last) starts with `word`, in any case.
inline bool starts_with_word(const char* p, const char* last, std::string_view word) {
  // Checked first so that the loop cannot read past the end of the input.
  if (static_cast<std::size_t>(last - p) < word.size()) return false;
  for (const char c : word) {
    // Setting bit 0x20 turns an ASCII capital into its small letter, N (0x4E) into n (0x6E), so
    // the word itself must be given in lower case.
    if ((*p++ | 0x20) != c) return false;
  }
  return true;
}
// What std::from_chars reads by default: [-]digits[.digits][(e|E)[+|-]digits], or [-] inf,
// infinity or nan in any case.
inline const char* decimal_end(const char* p, const char* last) {
  const auto digits = [&] {
    const char* start = p;
    while (p != last && *p >= '0' && *p <= '9') ++p;
    return p != start;
  };
  if (p != last && *p == '-') ++p;
  // The longer word is tried first; otherwise "infinity" would match "inf" and leave "inity"
  // unread.
  for (const std::string_view word : {std::string_view("infinity"), std::string_view("inf"), std::string_view("nan")}) {
    if (starts_with_word(p, last, word)) return p + word.size();
  }
  bool mantissa = digits();
  if (p != last && *p == '.') {
    ++p;
    // digits() stands on the left because it also moves p. The other way round, "1.5" would skip
    // the call and end after the dot. Digits on one side are enough: "5." and ".5" pass, "." does
    // not.
    mantissa = digits() || mantissa;
  }
  if (!mantissa) return nullptr;
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* mark = p++;
    if (p != last && (*p == '+' || *p == '-')) ++p;
    // An exponent mark without digits is not part of the number, so "1e+" goes back and ends after
    // the 1.
    if (!digits()) p = mark;
  }
  return p;
}
template <class F>
std::from_chars_result float_from_chars(const char* first, const char* last, F& value, F (*convert)(const char*, char**)) {
  const char* end = decimal_end(first, last);
  if (end == nullptr) return {first, std::errc::invalid_argument};
  // The input need not end in a null, which strtof and strtod require. The cut also keeps them
  // from reading forms they know but decimal_end does not: of "0x10" they see only the 0.
  const std::string text(first, end);
  char* stop = nullptr;
  // A successful conversion does not clear errno, so an old ERANGE would be taken for a failure of
  // this one.
  errno = 0;
  const F parsed = convert(text.c_str(), &stop);
  // Out of range, as with 1e999 for a double, leaves the caller's value untouched but still
  // returns the end of the number, so parsing can go on behind it.
  if (errno == ERANGE) return {end, std::errc::result_out_of_range};
  value = parsed;
  return {end, std::errc{}};
}
inline float to_float(const char* s, char** end) { return std::strtof(s, end); }
inline double to_double(const char* s, char** end) { return std::strtod(s, end); }
}  // namespace detail

inline std::from_chars_result from_chars(const char* first, const char* last, float& value) {
  return detail::float_from_chars(first, last, value, &detail::to_float);
}
inline std::from_chars_result from_chars(const char* first, const char* last, double& value) {
  return detail::float_from_chars(first, last, value, &detail::to_double);
}
}  // namespace own
using std::from_chars;
#if defined(COMPAT_OWN_FLOAT_FROM_CHARS)
using own::from_chars;
#endif

}  // namespace compat

#undef COMPAT_OWN_RANGES
#undef COMPAT_OWN_FLOAT_FROM_CHARS
