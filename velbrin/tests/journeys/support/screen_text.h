#pragma once

// The words a user reads in part of the window, for journeys that check what a text says rather
// than that something was drawn. Read by an OCR engine, so compare words, not exact spacing.

#include <initializer_list>
#include <string>

#include "journey.h"

namespace velbrin::journeys {

// The text inside `area` of `shot`, lines joined by '\n'; empty when nothing could be read.
std::string read_text(const Shot& shot, Rect area);

// Whether `text` holds `words` once runs of white space are folded into one space.
bool says(const std::string& text, const std::string& words);

// Reads `area` of the window until it holds every one of `words`, or the hang deadline passes;
// what it read last is left in `read`, for a failure's message.
bool comes_to_say(Journey& journey, Rect area, std::initializer_list<std::string> words, std::string& read);

}  // namespace velbrin::journeys
