#include <gtest/gtest.h>

#include <cstring>

#include "helper_wire/frame_codec.h"

namespace velbrin::helper_wire {
namespace {

// Hands out its bytes a few at a time, like a pipe.
class TextSource final : public ByteSource {
 public:
  explicit TextSource(std::string bytes) : bytes_(std::move(bytes)) {}
  IoResult<std::size_t> read(std::span<char> into) override {
    std::size_t count = std::min({into.size(), bytes_.size() - at_, std::size_t{3}});
    std::memcpy(into.data(), bytes_.data() + at_, count);
    at_ += count;
    return count;
  }
  std::size_t consumed() const { return at_; }

 private:
  std::string bytes_;
  std::size_t at_ = 0;
};

class TextSink final : public ByteSink {
 public:
  IoResult<void> write(std::span<const char> bytes) override {
    pending.append(bytes.data(), bytes.size());
    return {};
  }
  IoResult<void> flush() override {
    flushed += pending;
    pending.clear();
    return {};
  }
  std::string pending;
  std::string flushed;
};

std::string be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

TEST(HelperFrame, RoundTripBothKinds) {
  TextSink sink;
  ASSERT_TRUE(write_json_frame(sink, R"({"method":"shutdown"})"));
  ASSERT_TRUE(write_binary_frame(sink, 7, std::string_view("abc\0d", 5)));
  EXPECT_TRUE(sink.pending.empty());
  EXPECT_EQ(sink.flushed.substr(0, 8), "JSON" + be32(21));
  EXPECT_EQ(sink.flushed.substr(29, 12), "BIN0" + be32(9) + be32(7));

  TextSource source(sink.flushed);
  auto first = read_frame(source);
  ASSERT_TRUE(first && *first);
  EXPECT_EQ(**first, HelperFrame(JsonFrame{R"({"method":"shutdown"})"}));
  auto second = read_frame(source);
  ASSERT_TRUE(second && *second);
  EXPECT_EQ(**second, HelperFrame(BinaryFrame{7, std::string("abc\0d", 5)}));
  auto end = read_frame(source);
  ASSERT_TRUE(end);
  EXPECT_FALSE(*end);
}

TEST(HelperFrame, ReadFailuresTable) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"JSON" + be32(16777217), "frame size 16777217 exceeds limit"},
      {"BIN0" + be32(3) + "abc", "frame size 3 exceeds limit"},
      {"BIN0" + be32(0), "frame size 0 exceeds limit"},
      {"ABCD" + be32(1) + "x", "bad frame magic: [65, 66, 67, 68]"},
      {"JS", "unexpected eof"},
      {"JSON" + std::string("\0\0", 2), "unexpected eof"},
      {"JSON" + be32(10) + "short", "io: failed to fill whole buffer"},
      {"BIN0" + be32(8) + be32(1) + "ab", "io: failed to fill whole buffer"},
  };
  for (const auto& c : cases) {
    TextSource source(c.bytes);
    auto frame = read_frame(source);
    ASSERT_FALSE(frame) << c.text;
    EXPECT_EQ(frame_error_text(frame.error()), c.text);
  }
}

TEST(HelperFrame, OversizedLengthIsRefusedBeforeTheBody) {
  TextSource source("JSON" + be32(16777217) + std::string(64, 'x'));
  ASSERT_FALSE(read_frame(source));
  EXPECT_EQ(source.consumed(), 8u);
}

TEST(HelperFrame, LimitItselfIsAccepted) {
  std::string body(kMaxFrameLength, ' ');
  body.front() = '1';
  TextSource source("JSON" + be32(kMaxFrameLength) + body);
  auto frame = read_frame(source);
  ASSERT_TRUE(frame && *frame);
  EXPECT_EQ(std::get<JsonFrame>(**frame).text.size(), kMaxFrameLength);
}

TEST(HelperFrame, OversizedWritesWriteNothing) {
  TextSink sink;
  std::string text(kMaxFrameLength + 1, 'x');
  auto json = write_json_frame(sink, text);
  ASSERT_FALSE(json);
  EXPECT_EQ(frame_error_text(json.error()), "frame size 16777217 exceeds limit");
  auto binary = write_binary_frame(sink, 1, std::string(kMaxBinaryData + 1, 'x'));
  ASSERT_FALSE(binary);
  EXPECT_EQ(frame_error_text(binary.error()), "frame size 16777217 exceeds limit");
  EXPECT_TRUE(sink.pending.empty() && sink.flushed.empty());
  EXPECT_TRUE(write_binary_frame(sink, 1, std::string(kMaxBinaryData, 'x')));
}

}  // namespace
}  // namespace velbrin::helper_wire
