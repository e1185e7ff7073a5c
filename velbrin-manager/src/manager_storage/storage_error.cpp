#include "manager_storage/storage_error.h"

#include <fmt/format.h>

#include "base/overloaded.h"

namespace velbrin::manager {

std::string storage_error_text(const ManagerStorageError& error) {
  using namespace storage_error;
  return std::visit(
      Overloaded{
          [](const InvalidPath&) { return std::string("Manager storage requires an absolute path"); },
          [](const Busy&) { return std::string("another writer holds the Manager storage lock"); },
          [](const TooLarge&) { return fmt::format("Manager record exceeds {} bytes", kManagerFileCap); },
          [](const Format& e) { return "invalid Manager record: " + e.text; },
          [](const Ledger& e) { return ledger_error_text(e.error); },
          [](const Workspace& e) { return manager_error_text(e.error); },
          [](const Io& e) { return e.error.message; },
      },
      error);
}

}  // namespace velbrin::manager
