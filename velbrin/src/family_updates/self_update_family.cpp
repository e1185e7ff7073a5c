#include "family_updates/family_updates.h"

#include "base/overloaded.h"

namespace velbrin::app {

// The release channel check and the installer are not built yet; until they are, each step of
// the update flow changes nothing.
Task update_family(UpdateScope&, FamilyMessage<SelfUpdateMessages>& message) {
  return message.visit(Overloaded{
      [](CheckForUpdates&) { return Task{}; },
      [](UpdateCheckFinished&) { return Task{}; },
      [](UpdatePrepared&) { return Task{}; },
      [](UpdateConfirmed&) { return Task{}; },
      [](UpdateActionPressed&) { return Task{}; },
      [](UpdateInstallerResult&) { return Task{}; },
  });
}

}  // namespace velbrin::app
