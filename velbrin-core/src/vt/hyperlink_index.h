#pragma once

// The index beside the screen's hyperlink table: which entry holds each link id, and which
// entries no cell shows any more and can take a new link once the table is full.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velbrin::vt {

// New links asked for while the table is full between two sweeps for unused entries: a table
// full of links still shown is not swept again for every new link.
inline constexpr std::uint32_t kLinkRequestsPerSweep = 256;

struct LinkIdHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

struct HyperlinkIndex {
  std::unordered_map<std::string, std::uint32_t, LinkIdHash, std::equal_to<>> by_id;  // id -> entry (1-based)
  std::vector<std::uint32_t> reusable;  // entries (1-based) that no cell refers to
  std::size_t indexed = 0;              // how many entries of the table the index covers
  std::uint32_t requests_since_sweep = kLinkRequestsPerSweep;
};

}  // namespace velbrin::vt
