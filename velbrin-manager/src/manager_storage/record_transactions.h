#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ledger/workspace_record.h"
#include "manager_storage/open_manager.h"

namespace velbrin::manager {

// A decision together with the scope under which its receipt or Run was registered.
struct ScopedDecision {
  std::filesystem::path manager_record_path;
  std::string manager_id;
  DecisionRequest decision;
};

// Each commits one change to a held Manager: on a copy of its record, validated, proved to keep
// the Manager's identity and earlier decisions, with the registration re-checked before and
// after; manager.json is rewritten only when the record changed, and the held record replaced
// only after the write. A replayed decision returns its stored outcome and writes nothing.

// One native command observation, under whatever configuration revision the record has.
StorageResult<DecisionOutcome> commit_receipt_transaction(OpenManager& open, ScopedDecision scoped);
// The confirmation of a created receipt folder.
StorageResult<DecisionOutcome> commit_receipt_creation(OpenManager& open, std::uint64_t expected_revision,
                                                       ScopedDecision scoped);
StorageResult<DecisionOutcome> commit_fresh_intent(OpenManager& open, std::uint64_t expected_revision,
                                                   DecisionRequest decision);
// A local directory start: [BindLocalDirectory,] RegisterReceiptLocation, BeginNativeLaunch.
StorageResult<DecisionOutcome> commit_directory_start(OpenManager& open, std::uint64_t expected_revision,
                                                      DecisionRequest decision);
StorageResult<> commit_configuration_change(OpenManager& open, std::uint64_t expected_revision,
                                            const std::vector<ConfigurationEdit>& edits,
                                            const ProjectCatalogView& catalog);

// The commit path of every caller without a host authority of its own (plans, requests,
// resolutions, receipts, messages, notifications, retire, stop). A new decision carrying a
// host-only change is refused with the sentence of the first host-only group it touches (native
// command facts, receipt locations, Manager session events, directory bindings, owned run
// preparations); a replay of a filed decision passes.
StorageResult<DecisionOutcome> commit_host_decision(OpenManager& open, std::uint64_t expected_revision,
                                                    DecisionRequest decision);

// The first `count` decisions of both lists are equal.
bool decision_prefix_equals(const std::vector<DecisionRequest>& a, const std::vector<DecisionRequest>& b,
                            std::size_t count);

}  // namespace velbrin::manager
