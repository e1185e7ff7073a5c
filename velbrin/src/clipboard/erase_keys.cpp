/*
 * Builds the input that moves the cursor left and then deletes backwards, either as win32 key
 * records or as plain terminal sequences. In both forms the moves come first, because the
 * deletions start where the cursor ends up.
 */
#include "clipboard/erase_keys.h"

#include <cstdint>

#include "vt/input_encoders.h"

namespace velbrin::clipboard {
namespace {

struct KeyRecord {
  std::uint16_t vk;
  std::uint16_t sc;
  std::uint16_t uc;
  std::uint32_t control_state;
};

constexpr KeyRecord kLeftArrow{37, 75, 0, 256};  // an enhanced key
constexpr KeyRecord kBackspace{8, 14, 8, 0};

// Each press is a down record followed by its up record, so 3 times appends 6 records.
void press(std::string& out, const KeyRecord& key, std::size_t times) {
  for (std::size_t i = 0; i < times; ++i) {
    vt::append_win32_input_record(out, key.vk, key.sc, key.uc, true, key.control_state);
    vt::append_win32_input_record(out, key.vk, key.sc, key.uc, false, key.control_state);
  }
}

}  // namespace

std::string encode_win32_erase_keys(std::size_t left_moves, std::size_t erasures, bool application_cursor,
                                    bool win32_input) {
  std::string out;
  if (win32_input) {
    press(out, kLeftArrow, left_moves);
    press(out, kBackspace, erasures);
    return out;
  }
  const std::string left = vt::encode_cursor_key('D', 1, application_cursor);
  for (std::size_t i = 0; i < left_moves; ++i) out += left;
  out.append(erasures, '\x7f');
  return out;
}

}  // namespace velbrin::clipboard
