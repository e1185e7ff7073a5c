/*
 * Routes each message of the file-open family to its handler and returns the task that follows
 * from it. Questions in progress are kept in two fields of PanesState, pending_open_file and
 * file_link_choice, which these handlers set and clear. The message is taken as non-const so that
 * its contents can be moved into that state.
 */
#include "panes/file_open_update.h"

#include <optional>
#include <utility>

#include "base/overloaded.h"
#include "panes/desktop_hand_over.h"
#include "panes/file_search.h"
#include "panes/file_share.h"
#include "panes/open_confirmation.h"

namespace velbrin::panes {

runtime::Task update_file_open(runtime::PanesState& panes, runtime::StatusNoticeState& notice,
                               const runtime::WorkspaceState& workspace,
                               runtime::FamilyMessage<FileOpenMessages>& message,
                               const FileOpenContext& context) {
  return message.visit(Overloaded{
      [&](OpenResult& result) {
        show_open_result(notice, result);
        return runtime::Task{};
      },
      [&](ShareSheetResult& result) {
        show_share_sheet_result(notice, result);
        return runtime::Task{};
      },
      [&](ShareSheetPrepared& prepared) { return share_prepared_file(notice, prepared); },
      [&](AskOpenFile& ask) {
        // A new question replaces one still waiting; only the last file asked about can be opened.
        panes.pending_open_file = std::move(ask.file);
        return runtime::Task{};
      },
      [&](OpenFileAnyway&) { return open_pending_file(panes, notice, context.desktop); },
      [&](CancelOpenFile&) {
        panes.pending_open_file.reset();
        return runtime::Task{};
      },
      [&](FileLinkCandidatesFound& found) {
        // The handler builds a message only when there is something to act on. It then goes
        // through `chain` within this same update, so `chain` must be set; without a message the
        // family's task is empty.
        std::optional<runtime::AppMessage> act =
            file_link_candidates_found(panes, notice, workspace, std::move(found));
        return act ? context.chain(std::move(*act)) : runtime::Task{};
      },
      [&](FileLinkActivated& activated) { return activate_file_link(notice, activated); },
      [&](FileLinkCandidateChosen& chosen) {
        std::optional<runtime::AppMessage> act =
            file_link_candidate_chosen(panes, notice, workspace, chosen.index);
        return act ? context.chain(std::move(*act)) : runtime::Task{};
      },
      [&](FileLinkCandidatesDismissed&) {
        // Dropping the choice is enough: a late FileLinkCandidateChosen then finds no list and
        // does nothing.
        panes.file_link_choice.reset();
        return runtime::Task{};
      },
  });
}

}  // namespace velbrin::panes
