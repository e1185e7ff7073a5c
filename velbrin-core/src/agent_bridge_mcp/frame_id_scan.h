#pragma once

// Finds the "id" member of a JSON-RPC message that is too long to be kept, from its bytes as they
// pass, so that the refusal of the frame can still name the request.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace velbrin::agent_bridge_mcp {

class FrameIdScanner {
 public:
  void feed(std::string_view bytes);
  // The first top-level "id" member's value once it has passed whole; none for a text that is no
  // object, holds no such member, or whose id is longer than any id a server accepts.
  std::optional<nlohmann::json> id() const { return id_; }

 private:
  void step(char c);
  void end_capture();

  enum class Expect : unsigned char { key, colon, value, comma };
  std::size_t depth_ = 0;
  bool in_string_ = false;
  bool escaped_ = false;
  bool done_ = false;
  Expect expect_ = Expect::key;
  bool reading_key_ = false;
  std::string key_;
  bool key_is_id_ = false;
  bool capturing_ = false;
  std::string capture_;
  std::optional<nlohmann::json> id_;
};

}  // namespace velbrin::agent_bridge_mcp
