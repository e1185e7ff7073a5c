#include "computer_use/png_image.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <limits>

namespace velbrin::computer_use {

expected<std::vector<std::uint8_t>, std::string> encode_rgba_png(std::span<const std::uint8_t> rgba,
                                                                 std::uint32_t width, std::uint32_t height) {
  constexpr auto kMax = static_cast<std::uint32_t>(std::numeric_limits<int>::max() / 4);
  if (width == 0 || height == 0 || width > kMax || height > kMax ||
      rgba.size() != static_cast<std::size_t>(width) * height * 4)
    return fail(std::string("image size does not match its pixels"));
  std::vector<std::uint8_t> png;
  const auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  if (stbi_write_png_to_func(append, &png, static_cast<int>(width), static_cast<int>(height), 4, rgba.data(),
                             static_cast<int>(width * 4)) == 0)
    return fail(std::string("PNG encoding failed"));
  return png;
}

}  // namespace velbrin::computer_use
