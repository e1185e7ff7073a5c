#pragma once

// What the Live Share tasks hand back to the GUI: staged attachments and downloads, the handles of
// a shared (host) or joined (relayed) session and saved-invite probes.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velbrin::share_engine {
class JoinedShare;
class ShareHandle;
}  // namespace velbrin::share_engine

namespace velbrin::live_share {

// One dropped file read into memory under a name that is safe on the host, ready for the relay.
struct StagedAttachment {
  std::string name;
  std::vector<std::uint8_t> data;
  std::optional<std::string> media_type;  // "image/png" for a pasted image
  friend bool operator==(const StagedAttachment&, const StagedAttachment&) = default;
};

struct StagedAttachmentBatch {
  std::vector<StagedAttachment> files;
  friend bool operator==(const StagedAttachmentBatch&, const StagedAttachmentBatch&) = default;
};

// A file fetched from the Live Share host into its own staging folder.
struct StagedDownload {
  std::filesystem::path file;
  friend bool operator==(const StagedDownload&, const StagedDownload&) = default;
};

// A pane that is being shared: the room's handle; dropping the last copy stops sharing.
struct LiveShareHostHandle {
  std::shared_ptr<share_engine::ShareHandle> share;
  friend bool operator==(const LiveShareHostHandle&, const LiveShareHostHandle&) = default;
};

// A session joined from another machine, ready to become a pane; dropping the last copy leaves
// the room.
struct JoinedSession {
  std::shared_ptr<share_engine::JoinedShare> share;
  friend bool operator==(const JoinedSession&, const JoinedSession&) = default;
};

// The probe of one saved invite.
namespace invite_probe {
struct Reachable {
  friend bool operator==(const Reachable&, const Reachable&) = default;
};
// The relay server could not be reached.
struct Unreachable {
  std::string text;
  friend bool operator==(const Unreachable&, const Unreachable&) = default;
};
// The server answered but refused or no longer knows the room.
struct Rejected {
  std::string text;
  friend bool operator==(const Rejected&, const Rejected&) = default;
};
}  // namespace invite_probe
using InviteProbeOutcome =
    std::variant<invite_probe::Reachable, invite_probe::Unreachable, invite_probe::Rejected>;

}  // namespace velbrin::live_share
