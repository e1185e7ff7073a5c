#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "manager_storage/execution_run.h"
#include "manager_storage/receipt_directory.h"

namespace velbrin::manager {

// What committing a fresh local intent needs from the receipt services: the identity check that
// yields the project folder, a new native launch, and the run preparation carrying the Worker packet.
class FreshIntentServices {
 public:
  struct Launch {
    std::string launch_id;
    std::optional<std::string> native_session_id;
  };
  virtual ~FreshIntentServices() = default;
  virtual StorageResult<std::filesystem::path> check_fresh_intent_identity(
      const OpenManager& open, const projects::ProjectCatalog& catalog,
      const FreshLocalIntent& intent) const = 0;
  virtual Launch new_native_launch() const = 0;
  // `version` is the run's Worker input form (1 the Worker packet, 2 native command, 3 or 4
  // interactive).
  virtual StorageResult<Change> prepare_worker_packet(const OpenManager& open,
                                                      const ReceiptDirectory& state_directory,
                                                      const RunRequest& request,
                                                      std::uint32_t version) const = 0;
};

// The host itself decides that a fresh local run exists: names it, prepares its Worker packet and
// commits one decision; an intent whose key is already committed answers with the stored outcome.
StorageResult<PreparedIntent> commit_local_claude_intent(OpenManager& open,
                                                         const projects::ProjectCatalog& catalog,
                                                         const FreshLocalIntent& intent,
                                                         const std::filesystem::path& state_directory,
                                                         const FreshIntentServices& services,
                                                         std::uint32_t version = 1);
// An interactive run of `agent`: the interactive task text, form 4 when `flag` is 1, else form 3.
StorageResult<PreparedIntent> commit_interactive_fresh_intent(OpenManager& open,
                                                              const projects::ProjectCatalog& catalog,
                                                              const FreshLocalIntent& intent,
                                                              const std::filesystem::path& state_directory,
                                                              const FreshIntentServices& services, int flag,
                                                              ManagerAgentKind agent);

}  // namespace velbrin::manager
