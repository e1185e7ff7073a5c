/*
 * Inverts the shared path comparison and puts a fixed prefix before an I/O error's message.
 */
#include "manager_storage/service_helpers.h"

#include "ledger/ledger_text.h"

namespace velbrin::manager {

bool paths_differ(std::string_view a, std::string_view b) { return !paths_equal(a, b); }

std::string rewind_error_text(const IoError& error) {
  return "Failed to rewind prepared update: " + error.message;
}

}  // namespace velbrin::manager
