#include "app/family_updates.h"

#include <optional>
#include <utility>

#include "base/overloaded.h"
#include "panes/desktop_hand_over.h"
#include "panes/file_search.h"
#include "panes/file_share.h"
#include "panes/open_confirmation.h"

namespace velbrin::app {

Task update_family(UpdateScope& scope, FamilyMessage<FileOpenMessages>& message) {
  App& app = scope.app;
  const UpdateContext& context = scope.context;
  return message.visit(Overloaded{
      [&](OpenResult& result) {
        handlers::show_open_result(app, result);
        return Task{};
      },
      [&](ShareSheetResult& result) {
        handlers::show_share_sheet_result(app, result);
        return Task{};
      },
      [&](ShareSheetPrepared& prepared) { return handlers::share_prepared_file(app, prepared); },
      [&](AskOpenFile& ask) {
        app.pending_open_file = std::move(ask.file);
        return Task{};
      },
      [&](OpenFileAnyway&) { return handlers::open_pending_file(app, app, context.desktop); },
      [&](CancelOpenFile&) {
        app.pending_open_file.reset();
        return Task{};
      },
      [&](FileLinkCandidatesFound& found) {
        std::optional<AppMessage> act = handlers::file_link_candidates_found(app, app, app, std::move(found));
        return act ? scope.chain(std::move(*act)) : Task{};
      },
      [&](FileLinkActivated& activated) { return handlers::activate_file_link(app, activated); },
      [&](FileLinkCandidateChosen& chosen) {
        std::optional<AppMessage> act = handlers::file_link_candidate_chosen(app, app, app, chosen.index);
        return act ? scope.chain(std::move(*act)) : Task{};
      },
      [&](FileLinkCandidatesDismissed&) {
        app.file_link_choice.reset();
        return Task{};
      },
  });
}

}  // namespace velbrin::app
