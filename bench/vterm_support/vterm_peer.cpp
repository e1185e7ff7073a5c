/*
 * Drives a libvterm screen as the comparison side: fed bytes change the screen, and rows that
 * scroll off come back through push_line into the history this object owns.
 */
#include "vterm_support/vterm_peer.h"

namespace velbrin::bench {
namespace {

void discard_output(const char*, std::size_t, void*) {}

}  // namespace

VtermPeer::VtermPeer(int columns, int rows) : vt_(vterm_new(rows, columns)) {
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, discard_output, nullptr);
  VTermScreen* screen = vterm_obtain_screen(vt_);
  // Static because libvterm keeps the pointer to this table, not a copy.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks set{};
    set.sb_pushline = push_line;
    return set;
  }();
  vterm_screen_set_callbacks(screen, &callbacks, this);
  vterm_screen_enable_altscreen(screen, 1);
  vterm_screen_reset(screen, 1);
}

VtermPeer::~VtermPeer() { vterm_free(vt_); }

void VtermPeer::feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

// Pushed rows are stored with their trailing blanks trimmed, bounded like ours.
int VtermPeer::push_line(int cols, const VTermScreenCell* cells, void* user) {
  auto& history = static_cast<VtermPeer*>(user)->history_;
  // A row holding "ab" stores 2 cells, and a blank row stores none but still counts towards the
  // limit.
  int used = cols;
  while (used > 0 && cells[used - 1].chars[0] == 0) --used;
  history.emplace_back(cells, cells + used);
  if (history.size() > kHistoryRows) history.pop_front();
  return 1;
}

}  // namespace velbrin::bench
