#include "panes/file_open_update.h"

#include <optional>
#include <utility>

#include "base/overloaded.h"
#include "panes/desktop_hand_over.h"
#include "panes/file_search.h"
#include "panes/file_share.h"
#include "panes/open_confirmation.h"

namespace velbrin::app {

Task update_file_open(PanesState& panes, StatusNoticeState& notice, const WorkspaceState& workspace,
                      FamilyMessage<FileOpenMessages>& message, const FileOpenContext& context) {
  return message.visit(Overloaded{
      [&](OpenResult& result) {
        handlers::show_open_result(notice, result);
        return Task{};
      },
      [&](ShareSheetResult& result) {
        handlers::show_share_sheet_result(notice, result);
        return Task{};
      },
      [&](ShareSheetPrepared& prepared) { return handlers::share_prepared_file(notice, prepared); },
      [&](AskOpenFile& ask) {
        panes.pending_open_file = std::move(ask.file);
        return Task{};
      },
      [&](OpenFileAnyway&) { return handlers::open_pending_file(panes, notice, context.desktop); },
      [&](CancelOpenFile&) {
        panes.pending_open_file.reset();
        return Task{};
      },
      [&](FileLinkCandidatesFound& found) {
        std::optional<AppMessage> act =
            handlers::file_link_candidates_found(panes, notice, workspace, std::move(found));
        return act ? context.chain(std::move(*act)) : Task{};
      },
      [&](FileLinkActivated& activated) { return handlers::activate_file_link(notice, activated); },
      [&](FileLinkCandidateChosen& chosen) {
        std::optional<AppMessage> act =
            handlers::file_link_candidate_chosen(panes, notice, workspace, chosen.index);
        return act ? context.chain(std::move(*act)) : Task{};
      },
      [&](FileLinkCandidatesDismissed&) {
        panes.file_link_choice.reset();
        return Task{};
      },
  });
}

}  // namespace velbrin::app
