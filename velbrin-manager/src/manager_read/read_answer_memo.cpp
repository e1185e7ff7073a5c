#include "manager_read/read_answer_memo.h"

#include <algorithm>

namespace velbrin::manager {

std::shared_ptr<const std::string> ReadAnswerMemo::find(
    const std::shared_ptr<const WorkspaceSnapshot>& record, const ReadQuery& query) {
  std::lock_guard lock(mutex_);
  for (const Kept& kept : kept_) {
    if (kept.record.lock() == record && kept.query == query) return kept.text;
  }
  return nullptr;
}

void ReadAnswerMemo::keep(const std::shared_ptr<const WorkspaceSnapshot>& record, ReadQuery query,
                          std::shared_ptr<const std::string> text) {
  std::lock_guard lock(mutex_);
  std::erase_if(kept_, [&](const Kept& kept) {
    const auto held = kept.record.lock();
    return !held || (held == record && kept.query == query);
  });
  if (kept_.size() >= kAnswers) kept_.pop_back();
  kept_.insert(kept_.begin(), Kept{record, std::move(query), std::move(text)});
}

}  // namespace velbrin::manager
