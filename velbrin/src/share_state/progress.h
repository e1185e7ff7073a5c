#pragma once

// One transfer's progress line, shown beside a shared or joined session.

#include <cstdint>
#include <string>
#include <variant>

namespace velbrin::share_state {

struct StageFailed {
  std::string text;
  bool operator==(const StageFailed&) const = default;
};

namespace attachment_stage {
struct Queued {
  bool operator==(const Queued&) const = default;
};
struct AwaitingCredit {
  bool operator==(const AwaitingCredit&) const = default;
};
struct Sending {
  bool operator==(const Sending&) const = default;
};
struct Verifying {
  bool operator==(const Verifying&) const = default;
};
struct Done {
  bool operator==(const Done&) const = default;
};
}  // namespace attachment_stage

using AttachmentStage =
    std::variant<attachment_stage::Queued, attachment_stage::AwaitingCredit, attachment_stage::Sending,
                 attachment_stage::Verifying, attachment_stage::Done, StageFailed>;

namespace fetch_stage {
struct Requested {
  bool operator==(const Requested&) const = default;
};
struct Preparing {
  bool operator==(const Preparing&) const = default;
};
struct Offered {
  bool operator==(const Offered&) const = default;
};
struct Sending {
  bool operator==(const Sending&) const = default;
};
struct Receiving {
  bool operator==(const Receiving&) const = default;
};
struct Verifying {
  bool operator==(const Verifying&) const = default;
};
struct Done {
  bool operator==(const Done&) const = default;
};
}  // namespace fetch_stage

using FileFetchStage =
    std::variant<fetch_stage::Requested, fetch_stage::Preparing, fetch_stage::Offered, fetch_stage::Sending,
                 fetch_stage::Receiving, fetch_stage::Verifying, fetch_stage::Done, StageFailed>;

struct AttachmentProgress {
  std::string name;
  AttachmentStage stage;
  std::uint64_t done = 0;
  std::uint64_t total = 0;
  bool operator==(const AttachmentProgress&) const = default;
};

struct FileFetchProgress {
  std::string name;
  FileFetchStage stage;
  std::uint64_t done = 0;
  std::uint64_t total = 0;
  bool operator==(const FileFetchProgress&) const = default;
};

}  // namespace velbrin::share_state
