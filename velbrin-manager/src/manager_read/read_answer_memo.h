#pragma once

// The answers a long-lived reader last wrote, by the parsed record they were read from and the
// query. A ledger view is a function of the record and the query alone, so while a read opens the
// very record object the file memo holds (the record file's bytes unchanged, every check passed
// again), the answer written before is that read's answer. Project-context views read the context
// store as well and are never kept. Safe to share between threads.

#include <cstddef>
#include <memory>
#include <string>

#include "ledger/workspace_record.h"
#include "manager_read/read_query.h"
#include "manager_storage/manager_load_memo.h"
#include "manager_storage/newest_first_memo.h"

namespace velbrin::manager {

class ReadAnswerMemo {
 public:
  static constexpr std::size_t kAnswers = 32;

  ReadAnswerMemo() : answers_(kAnswers) {}

  // The text kept for `query` read from `record`; null when none is kept.
  std::shared_ptr<const std::string> find(const std::shared_ptr<const WorkspaceSnapshot>& record,
                                          const ReadQuery& query);
  void keep(const std::shared_ptr<const WorkspaceSnapshot>& record, ReadQuery query,
            std::shared_ptr<const std::string> text);

 private:
  struct Asked {
    // Weak: a record the file memo has let go of is freed, and its answers can never match again.
    std::weak_ptr<const WorkspaceSnapshot> record;
    ReadQuery query;
  };
  NewestFirstMemo<Asked, std::string> answers_;
};

// Everything a long-lived reader keeps between reads.
struct ManagerReadMemo {
  ManagerLoadMemo files;
  ReadAnswerMemo answers;
};

}  // namespace velbrin::manager
