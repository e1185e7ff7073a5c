/*
 * Turns version text into a SemVer and puts two of them in order. Parsing cuts the text from the
 * right, build metadata first and pre-release next, until the three numbers are left, and checks
 * every piece on the way. The comparison leans on those checks, above all on pre-release numbers
 * having no leading zeros. No state is kept between calls, and a failure comes back as text naming
 * the part at fault.
 */
#include "self_update/semver.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

namespace velbrin::self_update {
namespace {

bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool identifier_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// "0" passes but "01" does not. The digit test also turns away empty text, so what from_chars can
// still report is overflow: 18446744073709551616 is one more than 64 bits hold and counts as too
// large.
expected<std::uint64_t, std::string> number_part(std::string_view text, std::string_view name) {
  if (!all_digits(text)) return fail(fmt::format("the {} version is not a number", name));
  if (text.size() > 1 && text.front() == '0')
    return fail(fmt::format("the {} version has a leading zero", name));
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size())
    return fail(fmt::format("the {} version is too large", name));
  return value;
}

// Splits at the dots, keeping the order. numeric_rule is set for the pre-release, where "01" is
// refused but "0" and "01a" pass; build metadata may hold "01".
expected<std::vector<std::string>, std::string> identifiers(std::string_view text, bool numeric_rule,
                                                            std::string_view name) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    const std::string_view part = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
    // Catches empty text, ".a", "a..b" and also "a.", where the last round starts at the very end
    // of the text.
    if (part.empty()) return fail(fmt::format("empty identifier in the {}", name));
    if (!std::all_of(part.begin(), part.end(), identifier_char))
      return fail(fmt::format("invalid character in the {}", name));
    if (numeric_rule && part.size() > 1 && part.front() == '0' && all_digits(part))
      return fail(fmt::format("numeric identifier with a leading zero in the {}", name));
    parts.emplace_back(part);
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

std::strong_ordering compare_identifier(const std::string& a, const std::string& b) {
  const bool a_number = all_digits(a);
  const bool b_number = all_digits(b);
  if (a_number && b_number) {
    // Numbers are compared as text, so their length cannot overflow anything. Without leading
    // zeros the longer one is larger: "10" beats "9" by length, and "12" beats "11" by its
    // characters.
    if (a.size() != b.size()) return a.size() <=> b.size();
    return a.compare(b) <=> 0;
  }
  // A number sorts before a name, so "1" comes before "alpha".
  if (a_number != b_number) return a_number ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

std::strong_ordering compare_lists(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (const auto order = compare_identifier(a[i], b[i]); order != 0) return order;
  }
  // When the shared identifiers are equal the shorter list sorts first: "beta" before "beta.1".
  return a.size() <=> b.size();
}

}  // namespace

expected<SemVer, std::string> parse_semver(std::string_view text) {
  if (text.empty()) return fail(std::string("empty version"));
  SemVer version;
  std::string_view core = text;
  // The plus sign goes first because build metadata may contain hyphens: in "1.0.0+a-b" the hyphen
  // must not start a pre-release.
  if (const std::size_t plus = core.find('+'); plus != std::string_view::npos) {
    auto build = identifiers(core.substr(plus + 1), false, "build metadata");
    if (!build) return fail(build.error());
    version.build = std::move(*build);
    core = core.substr(0, plus);
  }
  // The cut is at the first hyphen, so later ones stay in the pre-release: "1.0.0-x-y" gives
  // "x-y".
  if (const std::size_t dash = core.find('-'); dash != std::string_view::npos) {
    auto pre = identifiers(core.substr(dash + 1), true, "pre-release");
    if (!pre) return fail(pre.error());
    version.pre_release = std::move(*pre);
    core = core.substr(0, dash);
  }
  const std::size_t first = core.find('.');
  const std::size_t second = first == std::string_view::npos ? first : core.find('.', first + 1);
  if (second == std::string_view::npos || core.find('.', second + 1) != std::string_view::npos)
    return fail(std::string("expected major.minor.patch"));
  auto major = number_part(core.substr(0, first), "major");
  if (!major) return fail(major.error());
  auto minor = number_part(core.substr(first + 1, second - first - 1), "minor");
  if (!minor) return fail(minor.error());
  auto patch = number_part(core.substr(second + 1), "patch");
  if (!patch) return fail(patch.error());
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

std::strong_ordering compare_semver(const SemVer& a, const SemVer& b) {
  if (const auto order = a.major <=> b.major; order != 0) return order;
  if (const auto order = a.minor <=> b.minor; order != 0) return order;
  if (const auto order = a.patch <=> b.patch; order != 0) return order;
  if (a.pre_release.empty() != b.pre_release.empty())
    return a.pre_release.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  if (const auto order = compare_lists(a.pre_release, b.pre_release); order != 0) return order;
  // Build metadata takes part in the order: "1.0.0" sorts before "1.0.0+1", so two versions
  // compare equal only when their build parts match too.
  if (a.build.empty() != b.build.empty())
    return a.build.empty() ? std::strong_ordering::less : std::strong_ordering::greater;
  return compare_lists(a.build, b.build);
}

}  // namespace velbrin::self_update
