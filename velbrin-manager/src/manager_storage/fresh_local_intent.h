#pragma once

// The host identity factory: fresh identities for a new host-owned run, the checks every fresh
// intent makes, the run's preparation change with its saved input, and the native command intent.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "manager_storage/fresh_intent.h"
#include "projects/catalog.h"

namespace velbrin::manager {

namespace storage_text {
inline constexpr std::string_view kFreshIntentInput = "invalid fresh intent input or source identity";
inline constexpr std::string_view kFreshIntentSourceTaken =
    "fresh intent operation already belongs to another source";
inline constexpr std::string_view kFreshIntentTask = "fresh intent Task is unavailable";
inline constexpr std::string_view kFreshIntentRevision = "fresh intent requires the current Task revision";
inline constexpr std::string_view kFreshIntentLocalProject =
    "fresh Claude intent requires an explicit local catalog project";
inline constexpr std::string_view kFreshIntentDirectory =
    "fresh intent requires an existing UTF-8 local directory";
inline constexpr std::string_view kWorkerSpecMissing = "original Worker Task specification missing";
inline constexpr std::string_view kRecordNotUtf8 = "Manager record is not UTF-8";
inline constexpr std::string_view kInvalidWorkerLeaf = "invalid Worker receipt leaf";
inline constexpr std::string_view kNotNewlyCommitted = "fresh local intent was not newly committed";
}  // namespace storage_text

inline constexpr std::size_t kTaskInputCap = 16'384;
inline constexpr std::string_view kFreshCommandRationale =
    "host allocated a fresh local Claude intent; no external execution";

// A launch identity and the agent session identifier derived from it: the first 16 bytes of the
// launch identity's SHA-256 in UUID form (version 4, variant 10).
FreshIntentServices::Launch new_native_launch_id();
std::string native_session_uuid(std::string_view launch_id);

struct FreshIntentIds {
  std::string run_id;
  FreshIntentServices::Launch launch;  // the session identifier only for Claude Code
  std::string location_id;
};
FreshIntentIds fresh_intent_ids(ManagerAgentKind agent);

// Revisions, input, source, task and its current revision, project link, then the local project
// folder; yields the folder's canonical path.
StorageResult<std::filesystem::path> check_fresh_intent_identity(const OpenManager& open,
                                                                 const projects::ProjectCatalog& catalog,
                                                                 const FreshLocalIntent& intent);

// Without a receipt root: PrepareOwnedLocalRun of the request as it is. With one: the run's
// receipt contract, the request's input replaced by the text the contract builds, and
// PrepareReceiptAwareLocalRun for version 1, PrepareCommandRun for the others.
StorageResult<Change> prepare_worker_packet(const OpenManager& open, const ReceiptDirectory* receipt_root,
                                            RunRequest& request, const RunRef& ref, std::uint32_t version);

// A native command run: a replay of the operation answers with its stored outcome; otherwise
// the checks, fresh identities, the prepared change and one committed decision.
StorageResult<PreparedIntent> commit_fresh_command_intent(OpenManager& open,
                                                          const projects::ProjectCatalog& catalog,
                                                          const FreshLocalIntent& intent,
                                                          const std::filesystem::path& receipt_root,
                                                          ManagerAgentKind agent);

// The services of the Worker run path over the functions above.
class HostFreshIntentServices final : public FreshIntentServices {
 public:
  StorageResult<std::filesystem::path> check_fresh_intent_identity(
      const OpenManager& open, const projects::ProjectCatalog& catalog,
      const FreshLocalIntent& intent) const override;
  Launch new_native_launch() const override;
  StorageResult<Change> prepare_worker_packet(const OpenManager& open,
                                              const ReceiptDirectory& state_directory,
                                              const RunRequest& request,
                                              std::uint32_t version) const override;
};

}  // namespace velbrin::manager
