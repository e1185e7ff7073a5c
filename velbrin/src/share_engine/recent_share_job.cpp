/*
 * Saves a joined room in two places that must agree: the invite in the secret store and a
 * descriptive record in the recent list. The caller builds the record first, then hands it over
 * with the invite to be persisted. The store is written before the list, so a list failure has to
 * be undone in the store, while a store failure leaves the list untouched.
 */
#include "share_engine/recent_share_job.h"

#include "base/log.h"

#include "relay/invite.h"
#include "share_engine/saved_invites.h"

namespace velbrin::share_engine {

std::string broker_host_label(std::string_view invite_text) {
  auto invite = relay::parse_invite(invite_text, true);
  if (!invite || !invite->broker.host || invite->broker.host->empty()) return "Live Share server";
  // The authority of the URL: the host with its explicit port, if any (no user part: refused).
  std::string_view text = invite->broker.text;
  const std::size_t scheme_end = text.find("://");
  if (scheme_end == std::string_view::npos) return *invite->broker.host;
  text.remove_prefix(scheme_end + 3);
  return std::string(text.substr(0, text.find_first_of("/?#")));
}

stores::RecentLiveShare recent_share_record(const std::string& room_id,
                                            const share_state::JoinedSessionMetadata& metadata,
                                            std::string_view invite_text,
                                            std::chrono::system_clock::time_point now) {
  // Milliseconds since the system clock's epoch; a clock set before it gives a negative count,
  // which is stored as 0.
  const auto since_epoch =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  return stores::RecentLiveShare{.room_id = room_id,
                                 .title = metadata.label,
                                 .tool = metadata.caption,
                                 .project_path = metadata.folder,
                                 .host_label = metadata.host,
                                 .broker_host = broker_host_label(invite_text),
                                 .connected_at_ms = since_epoch < 0 ? 0 : since_epoch};
}

std::optional<std::string> persist_recent_share(const stores::RecentLiveShare& record,
                                                const relay::SecretText& invite, secrets::SecretStore& store,
                                                const std::optional<std::filesystem::path>& list_path) {
  const std::string user = saved_invite_user(record.room_id);
  // The old value is read before anything is written, because it is what a rollback needs. If this
  // read fails, nothing has changed yet.
  auto previous = store.get(user);
  if (!previous) return secrets::display_text(previous.error());
  // What was stored before is a secret too: wiped on every path.
  const bool had_before = previous->has_value();
  const relay::SecretText before(had_before ? std::string_view(**previous) : std::string_view());
  // The plain string the store returned is wiped as soon as its copy exists, leaving the rollback
  // value only in the SecretText.
  if (had_before) relay::wipe_memory((*previous)->data(), (*previous)->size());
  if (auto saved = store.set(user, invite.view()); !saved) return secrets::display_text(saved.error());
  const auto dropped = stores::record_recent_live_share(list_path, record);
  if (!dropped) {
    // The store goes back to what it held: no invite is kept that the list does not name.
    auto restored = had_before ? store.set(user, before.view()) : store.delete_secret(user);
    if (!restored)
      log::info("velbrin", "failed to roll back an unindexed Live Share credential: {}",
                secrets::display_text(restored.error()));
    return std::string("recent Live Share history could not be saved");
  }
  // By now the join is recorded, so failing to delete an evicted room's invite is only logged and
  // the result still counts as success.
  for (const std::string& room : *dropped) {
    if (auto forgotten = forget_saved_invite(store, room); !forgotten)
      log::info("velbrin", "failed to remove evicted Live Share invite credential: {}",
                secrets::display_text(forgotten.error()));
  }
  return std::nullopt;
}

}  // namespace velbrin::share_engine
