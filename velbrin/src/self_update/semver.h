#pragma once

// Semantic versions as release manifests give them, ordered by major, minor and patch, then
// pre-release (a pre-release sorts before its release), then build metadata.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"

namespace velbrin::self_update {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers
  std::vector<std::string> build;
  friend bool operator==(const SemVer&, const SemVer&) = default;
};

// "1.2.3-beta.1+build.5"; the error names what is wrong.
expected<SemVer, std::string> parse_semver(std::string_view text);

std::strong_ordering compare_semver(const SemVer& a, const SemVer& b);

}  // namespace velbrin::self_update
