#pragma once

#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "helper_program/dock_stats.h"
#include "helper_wire/frame_codec.h"
#include "helper_wire/helper_request.h"

namespace velbrin::helper_program::testing {

class TextSource final : public helper_wire::ByteSource {
 public:
  explicit TextSource(std::string bytes) : bytes_(std::move(bytes)) {}
  IoResult<std::size_t> read(std::span<char> into) override {
    std::size_t count = std::min(into.size(), bytes_.size() - at_);
    std::memcpy(into.data(), bytes_.data() + at_, count);
    at_ += count;
    return count;
  }

 private:
  std::string bytes_;
  std::size_t at_ = 0;
};

class TextSink final : public helper_wire::ByteSink {
 public:
  IoResult<void> write(std::span<const char> bytes) override {
    text.append(bytes.data(), bytes.size());
    return {};
  }
  IoResult<void> flush() override { return {}; }
  std::string text;
};

// Frames as the desktop writes them.
class FrameScript {
 public:
  FrameScript& request(const helper_wire::Request& request) {
    return raw(*helper_wire::request_json(request));
  }
  FrameScript& raw(std::string_view json) {
    (void)helper_wire::write_json_frame(sink_, json);
    return *this;
  }
  FrameScript& binary(std::uint32_t id, std::string_view data) {
    (void)helper_wire::write_binary_frame(sink_, id, data);
    return *this;
  }
  FrameScript& bytes(std::string_view bytes) {
    sink_.text += bytes;
    return *this;
  }
  std::string text() const { return sink_.text; }

 private:
  TextSink sink_;
};

// A home folder's agent files, no environment variables, and a network that answers nothing.
inline DockStatsPlaces places_in(const std::filesystem::path& home,
                                 std::optional<std::string> codex_home_variable = std::nullopt) {
  return DockStatsPlaces{
      home.string(), std::move(codex_home_variable), std::nullopt,
      project_view::opencode_paths({std::nullopt, std::nullopt, std::nullopt, std::nullopt, home}),
      [](const http_fetch::HttpRequest&) -> expected<http_fetch::HttpResponse, http_fetch::HttpError> {
        return fail(http_fetch::HttpError{"offline"});
      }};
}

// Every frame of the helper's output: JSON answers parsed, binary frames as {"binary": id, "data": ...}.
inline std::vector<nlohmann::json> output_frames(const std::string& output) {
  TextSource source(output);
  std::vector<nlohmann::json> frames;
  while (auto frame = helper_wire::read_frame(source)) {
    if (!*frame) break;
    if (const auto* json = std::get_if<helper_wire::JsonFrame>(&**frame)) {
      frames.push_back(nlohmann::json::parse(json->text));
    } else {
      const auto& binary = std::get<helper_wire::BinaryFrame>(**frame);
      frames.push_back({{"binary", binary.stream_id}, {"data", binary.data}});
    }
  }
  return frames;
}

}  // namespace velbrin::helper_program::testing
