/*
 * Completes a new batch with what the previous one knew. Statuses are matched by key and have
 * their missing fields filled in place, miss counts are raised from the previous counts, and
 * helper entries are gathered in an ordered map that starts from the previous ones. Without a
 * previous batch the values pass through, with the helper entries sorted by key.
 */
#include "remote_hosts/session_status_merge.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace velbrin::remote_hosts {
namespace {

using remote::RemoteSessionStatus;

template <class T>
void fill(std::optional<T>& field, const std::optional<T>& older) {
  // A fresh value wins; the older one only fills a gap.
  if (!field) field = older;
}

// A task record that says nothing: no sub-agent and no task text.
bool task_without_content(const std::optional<project_view::ClaudeTaskBatch>& task) {
  return task && task->agents.empty() && !task->task;
}

void carry_from_previous(RemoteSessionStatus& fresh, const RemoteSessionStatus& old) {
  // Noted before the fills below, which may put the old action into `fresh` and hide that this
  // poll saw none.
  const bool had_action = fresh.last_action.has_value();
  const RemoteSessionStatus* source = &old;
  // A poll that saw no session id is taken to concern the same session, so it adopts the old id
  // and the old fields. Only two known, different ids cut the carry-over.
  if (!fresh.session_id && old.session_id) {
    fresh.session_id = old.session_id;
  } else if (fresh.session_id && old.session_id && *fresh.session_id != *old.session_id) {
    source = nullptr;  // another session now runs in that pane
  }
  if (source) {
    fill(fresh.updated_at_ms, source->updated_at_ms);
    fill(fresh.tokens, source->tokens);
    fill(fresh.session_name, source->session_name);
    fill(fresh.last_prompt, source->last_prompt);
    fill(fresh.last_action, source->last_action);
    fill(fresh.title, source->title);
    fill(fresh.git, source->git);
    fill(fresh.model, source->model);
    fill(fresh.effort, source->effort);
  }
  fill(fresh.subagents, old.subagents);
  // The old task replaces the fresh one when the poll saw no action or the fresh record is blank.
  // A fresh task that is absent although an action was seen stays absent: the session has moved on
  // without one.
  if (!had_action || task_without_content(fresh.task)) fresh.task = old.task;
}

void fill_helper_entry(remote::RemoteLiveStatus& fresh, const remote::RemoteLiveStatus& old) {
  fill(fresh.usage, old.usage);
  fill(fresh.git, old.git);
  fill(fresh.model, old.model);
  fill(fresh.effort, old.effort);
}

}  // namespace

RemoteStatusBatch merge_remote_status_batch(RemoteStatusBatch fresh,
                                            const std::optional<RemoteStatusBatch>& previous) {
  if (previous) {
    std::unordered_map<std::uint64_t, const RemoteSessionStatus*> by_key;
    // The map points into `previous`, which stays unchanged for the whole merge.
    for (const auto& old : previous->statuses) by_key[old.key] = &old;
    for (auto& status : fresh.statuses) {
      if (auto found = by_key.find(status.key); found != by_key.end())
        carry_from_previous(status, *found->second);
    }
  }
  // A host silent for more polls in a row counts on, up to what the application tells apart.
  if (previous) {
    // With a limit of 2, a key missed for the first time stays at 1, the next miss gives 2, and a
    // third gives min(3, 2) = 2. A key that answered in between is not in the previous map, so it
    // starts again at 1.
    for (auto& [key, missed] : fresh.unanswered) {
      if (const auto before = previous->unanswered.find(key); before != previous->unanswered.end())
        missed = std::min<std::uint8_t>(before->second + 1, kMissesCounted);
    }
  }
  std::map<std::uint64_t, remote::RemoteLiveStatus> helpers;
  if (previous) {
    for (const auto& [key, entry] : previous->helper_stats) helpers[key] = entry;
  }
  // Previous entries for keys 1 and 2 and fresh ones for 2 and 3 give 1, 2 and 3: 1 is kept as it
  // was, 2 is the fresh entry with its gaps filled, 3 is new.
  for (auto& [key, entry] : fresh.helper_stats) {
    if (auto found = helpers.find(key); found != helpers.end()) {
      fill_helper_entry(entry, found->second);
      found->second = std::move(entry);
    } else {
      helpers.emplace(key, std::move(entry));
    }
  }
  fresh.helper_stats.assign(helpers.begin(), helpers.end());
  return fresh;
}

}  // namespace velbrin::remote_hosts
