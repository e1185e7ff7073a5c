/*
 * Tests one SSH host with a limit of ten seconds and turns the answer into a message, then turns
 * that message's state into the mark kept for the host. The job works only on the host it is given
 * and reads no shared state, so the result reaches the catalog only through finish_ssh_host_test.
 */
#include "project_catalog/ssh_host_test_job.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "base/overloaded.h"
#include "project_catalog/messages.h"
#include "remote_browse/ssh_host_test.h"

namespace velbrin::project_catalog {
namespace {

constexpr std::chrono::seconds kTestLimit{10};

// An alias takes the host name's place and carries no user: alias "build" with port 2222 becomes
// no user, "build", 2222. A new kind of connection without its own lambda here does not compile.
remote_browse::SshHostTarget test_target(const projects::SshConnection& connection) {
  return std::visit(
      Overloaded{[](const projects::connection::Alias& alias) {
                   return remote_browse::SshHostTarget{std::nullopt, alias.ssh_alias, alias.port};
                 },
                 [](const projects::connection::Direct& direct) {
                   return remote_browse::SshHostTarget{direct.user, direct.hostname, direct.port};
                 }},
      connection);
}

catalog_state::HostConnectionState state_of(remote_browse::SshTestState state) {
  switch (state) {
    case remote_browse::SshTestState::Connected:
      return catalog_state::HostConnectionState::Connected;
    case remote_browse::SshTestState::NeedsAuthentication:
      return catalog_state::HostConnectionState::AuthRequired;
    case remote_browse::SshTestState::Failed:
      break;
  }
  // Failed ends here, as would a state that no case names, so an unclear result never counts as
  // connected.
  return catalog_state::HostConnectionState::Unreachable;
}

}  // namespace

SshHostTestFinished ssh_host_test_job(projects::CatalogHost host, std::uint64_t generation) {
  const remote_browse::SshTestResult result =
      remote_browse::map_ssh_failure(test_target(host.connection), kTestLimit);
  // The id is moved out only after the test has used the connection, and the generation goes back
  // unchanged so the form can tell which test answered.
  return SshHostTestFinished{std::move(host.id), result.message,
                             static_cast<std::uint8_t>(state_of(result.state)), generation};
}

catalog_state::HostConnection tested_host_mark(std::uint8_t state, std::string message) {
  // A byte above AuthRequired becomes AuthRequired before the cast. A state added after it in the
  // enum would be turned into AuthRequired too, unless this bound moves with it.
  const std::uint8_t known =
      std::min(state, static_cast<std::uint8_t>(catalog_state::HostConnectionState::AuthRequired));
  return catalog_state::HostConnection{static_cast<catalog_state::HostConnectionState>(known),
                                       std::move(message)};
}

}  // namespace velbrin::project_catalog
