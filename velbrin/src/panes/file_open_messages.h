/*
 * Defines the messages that carry a file or link from a click to the desktop, the share sheet or
 * the chooser, and the answers back. Results travel as an Outcome, holding either a value or an
 * error text. The messages that answer a question or the chooser carry no file: they refer to what
 * PanesState holds at that moment, so they mean something only after the message that stored it.
 */
#pragma once

// Opening files and links on the desktop, the share sheet and the file link chooser. Each variant
// keeps its catalogue number (message_catalogue.h).

#include <filesystem>

#include "runtime/file_open_records.h"
#include "runtime/message_records.h"
#include "runtime/message_type_list.h"

namespace velbrin::panes {

// A file to show in the system share sheet of a window.
struct ShareRequest {
  std::filesystem::path file;
  runtime::WindowId window;
  friend bool operator==(const ShareRequest&, const ShareRequest&) = default;
};

// On success the outcome holds the label to show, such as a file name or the address, not
// necessarily what was passed to the opener.
struct OpenResult {
  static constexpr std::uint16_t kNumber = 14;
  runtime::Outcome<std::string> outcome;
  friend bool operator==(const OpenResult&, const OpenResult&) = default;
};
struct ShareSheetResult {
  static constexpr std::uint16_t kNumber = 15;
  runtime::Outcome<std::string> outcome;
  friend bool operator==(const ShareSheetResult&, const ShareSheetResult&) = default;
};
// A step before ShareSheetResult: the outcome holds the file and the window for the sheet, or the
// reason there is none.
struct ShareSheetPrepared {
  static constexpr std::uint16_t kNumber = 16;
  runtime::Outcome<ShareRequest> outcome;
  friend bool operator==(const ShareSheetPrepared&, const ShareSheetPrepared&) = default;
};
// The file is stored as the pending one and waits there for OpenFileAnyway or CancelOpenFile.
struct AskOpenFile {
  static constexpr std::uint16_t kNumber = 47;
  runtime::PendingOpenFile file;
  friend bool operator==(const AskOpenFile&, const AskOpenFile&) = default;
};
struct OpenFileAnyway {
  static constexpr std::uint16_t kNumber = 48;
  friend bool operator==(const OpenFileAnyway&, const OpenFileAnyway&) = default;
};
struct CancelOpenFile {
  static constexpr std::uint16_t kNumber = 49;
  friend bool operator==(const CancelOpenFile&, const CancelOpenFile&) = default;
};
// The candidates are paths relative to the folder in `context`, so the two must stay together.
// `position` and `share` are carried over from the click, since the search ends later.
struct FileLinkCandidatesFound {
  static constexpr std::uint16_t kNumber = 306;
  std::vector<std::string> candidates;
  runtime::FileLinkContext context;
  element::Point position;
  bool share = false;
  friend bool operator==(const FileLinkCandidatesFound&, const FileLinkCandidatesFound&) = default;
};
struct FileLinkActivated {
  static constexpr std::uint16_t kNumber = 307;
  std::string link;
  runtime::FileLinkContext context;
  element::Point position;
  bool share = false;
  friend bool operator==(const FileLinkActivated&, const FileLinkActivated&) = default;
};
// `index` counts from 0 in the stored choice's candidates; one past the end opens nothing, but
// still closes the list.
struct FileLinkCandidateChosen {
  static constexpr std::uint16_t kNumber = 308;
  std::uint64_t index = 0;
  friend bool operator==(const FileLinkCandidateChosen&, const FileLinkCandidateChosen&) = default;
};
struct FileLinkCandidatesDismissed {
  static constexpr std::uint16_t kNumber = 309;
  friend bool operator==(const FileLinkCandidatesDismissed&, const FileLinkCandidatesDismissed&) = default;
};

// The family's variants, in catalogue order.
using FileOpenMessages =
    runtime::MessageTypeList<OpenResult, ShareSheetResult, ShareSheetPrepared, AskOpenFile, OpenFileAnyway,
                             CancelOpenFile, FileLinkCandidatesFound, FileLinkActivated,
                             FileLinkCandidateChosen, FileLinkCandidatesDismissed>;

}  // namespace velbrin::panes
