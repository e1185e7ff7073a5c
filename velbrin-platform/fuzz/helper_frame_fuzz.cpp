// The desktop's side of the helper pipe: frames read from arbitrary bytes, JSON frames read as
// answers and rendered. Nothing may crash, and no frame may exceed its bound.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "helper_proto/response_parser.h"
#include "helper_wire/frame_codec.h"

namespace {

class BytesSource final : public velbrin::helper_wire::ByteSource {
 public:
  BytesSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  velbrin::IoResult<std::size_t> read(std::span<char> into) override {
    std::size_t count = std::min(into.size(), size_ - at_);
    std::memcpy(into.data(), data_ + at_, count);
    at_ += count;
    return count;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace hw = velbrin::helper_wire;
  BytesSource source(data, size);
  while (true) {
    auto frame = hw::read_frame(source);
    if (!frame || !*frame) break;
    if (const auto* json = std::get_if<hw::JsonFrame>(&**frame)) {
      if (json->text.size() > hw::kMaxFrameLength) std::abort();
      if (auto response = velbrin::helper_proto::parse_helper_response(json->text)) (void)hw::render(*response);
    } else if (std::get<hw::BinaryFrame>(**frame).data.size() > hw::kMaxBinaryData) {
      std::abort();
    }
  }
  return 0;
}
