#pragma once

// The text that refers an agent to attached files: " @a.png @b.txt " (empty references are
// skipped; nothing at all when none is left).

#include <span>
#include <string>

namespace velbrin::clipboard {

std::string attachment_mention_text(std::span<const std::string> references);

}  // namespace velbrin::clipboard
