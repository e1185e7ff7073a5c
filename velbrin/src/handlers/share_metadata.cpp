/*
 * Describes a shared pane to the people who join it, and applies the description received for a
 * joined pane. On the sharing side a label, a kind and a folder, location and title summary are
 * built from the session and handed to its share handle. On the joined side the published label
 * and folder overwrite the session's own, the same fields that share_label reads.
 */
#include "handlers/share_metadata.h"

#include <unistd.h>

#include <array>
#include <filesystem>
#include <string_view>

#include "handlers/session_lists.h"
#include "handlers/ssh_pane_url.h"
#include "live_share/joined_share.h"
#include "live_share/session_metadata_update.h"
#include "live_share/share_room.h"
#include "pane_table/link_context.h"
#include "relay/invite.h"

namespace velbrin::handlers {
namespace {

// This machine's name, where a local session runs.
std::string machine_name() {
  // Zero-filled, with one byte less offered to gethostname, so the text stays terminated even when
  // a long name is cut.
  std::array<char, 256> name{};
  if (::gethostname(name.data(), name.size() - 1) != 0 || name[0] == '\0') return "localhost";
  return name.data();
}

std::string folder_text(const pathlink::LinkContext& context, const pane_table::PaneSession& session) {
  std::string_view folder;
  if (const auto* local = std::get_if<pathlink::LocalContext>(&context)) folder = local->cwd;
  if (const auto* remote = std::get_if<pathlink::RemoteContext>(&context)) folder = remote->cwd;
  // A folder of blanks alone counts as none and gives the session label; any other folder is
  // returned untrimmed.
  if (folder.find_first_not_of(" \t\r\n") != std::string_view::npos) return std::string(folder);
  return session.label;
}

// The machine the session's program runs on: this one, or the SSH host's name.
std::string location_text(const pathlink::LinkContext& context) {
  if (const auto* remote = std::get_if<pathlink::RemoteContext>(&context))
    return ssh_destination_host(remote->destination, {});
  return machine_name();
}

}  // namespace

std::string share_label(const pane_table::PaneSession& session) {
  std::string_view folder = session.cwd ? std::string_view(*session.cwd) : std::string_view();
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  // The slashes are trimmed first because a path ending in one has an empty filename: "/srv/app/"
  // gives "app". A lone "/" is kept by the size check, has no filename and so gives the session
  // label.
  const std::string name = std::filesystem::path(folder).filename().string();
  return name.empty() ? session.label : name;
}

std::string kind_name(const pane_table::PaneSession& session) {
  // A joined pane knows only its agent; the two enumerations share their numbers.
  return std::string(session_kind_name(session.agent ? static_cast<pane_table::SessionKind>(*session.agent)
                                                     : pane_table::SessionKind::Shell));
}

relay::payload::SessionMetadata session_share_metadata(const pane_table::PaneSession& session) {
  relay::payload::SessionMetadata metadata;
  metadata.label = relay::truncate_label(share_label(session), 1024);
  metadata.caption = kind_name(session);
  relay::SessionSummary summary;
  // One context serves both folder and location, so the two describe the same place.
  const pathlink::LinkContext context = pane_table::pane_link_context(session);
  summary.folder = relay::truncate_label(folder_text(context, session), 8192);
  summary.location = relay::truncate_label(location_text(context), 512);
  if (!session.label.empty()) summary.title = relay::truncate_label(session.label, 64);
  metadata.summary = std::move(summary);
  return metadata;
}

void publish_share_metadata(app::App& app) {
  for (const dock::PaneId pane : app.panes.live_panes()) {
    const pane_table::PaneSession* session = app.panes.find(pane);
    // Only panes holding a share handle publish; the result is dropped, so one failed update does
    // not stop the loop.
    if (session->share_host)
      (void)live_share::live_share_session_metadata(*session->share_host, session_share_metadata(*session));
  }
}

void follow_joined_metadata(app::App& app) {
  for (const dock::PaneId pane : app.panes.live_panes()) {
    auto& session = *app.panes.find(pane);
    if (!session.joined) continue;
    const live_share::JoinedSessionMetadata published =
        live_share::relay_state_snapshot(session.relay).metadata;
    // An empty published field means nothing to apply, so the pane keeps the value it has.
    if (!published.label.empty()) session.label = published.label;
    if (!published.folder.empty()) session.cwd = published.folder;
  }
}

}  // namespace velbrin::handlers
