#include "manager_read/read_answer_memo.h"

namespace velbrin::manager {

std::shared_ptr<const std::string> ReadAnswerMemo::find(
    const std::shared_ptr<const WorkspaceSnapshot>& record, const ReadQuery& query) {
  return answers_.find(
      [&](const Asked& asked) { return asked.record.lock() == record && asked.query == query; });
}

void ReadAnswerMemo::keep(const std::shared_ptr<const WorkspaceSnapshot>& record, ReadQuery query,
                          std::shared_ptr<const std::string> text) {
  // Answers of records already freed go as well: they can never be asked for again.
  const auto replaced = [&](const Asked& asked) {
    const auto held = asked.record.lock();
    return !held || (held == record && asked.query == query);
  };
  answers_.keep(Asked{record, query}, std::move(text), replaced);
}

}  // namespace velbrin::manager
