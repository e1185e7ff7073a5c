#pragma once

// The messages of the Agent Bridge dialog, in the order its controls declare them; they travel
// inside the application message AgentBridgeDialogMessage.

#include <cstdint>
#include <string>
#include <variant>

namespace velbrin::bridge {

enum class AgentBridgeRole : std::uint8_t { Host, Client, LocalSmokeTest };
enum class BridgeAgent : std::uint8_t { ClaudeCode, Codex };
enum class ClientTarget : std::uint8_t { LocalFolder, SshHost };
enum class SshField : std::uint8_t { Host, User, Port, RemoteFolder };

namespace agent_bridge_message {

#define VELBRIN_BRIDGE_MESSAGE(Name)                            \
  struct Name {                                                 \
    friend bool operator==(const Name&, const Name&) = default; \
  }
#define VELBRIN_BRIDGE_TEXT_MESSAGE(Name)                       \
  struct Name {                                                 \
    std::string text;                                           \
    friend bool operator==(const Name&, const Name&) = default; \
  }

struct SetRole {
  AgentBridgeRole role = AgentBridgeRole::Host;
  friend bool operator==(const SetRole&, const SetRole&) = default;
};
VELBRIN_BRIDGE_TEXT_MESSAGE(SetBrokerUrl);
struct SetAgent {
  BridgeAgent agent = BridgeAgent::ClaudeCode;
  friend bool operator==(const SetAgent&, const SetAgent&) = default;
};
VELBRIN_BRIDGE_TEXT_MESSAGE(SetHostFolder);
VELBRIN_BRIDGE_MESSAGE(BrowseHostFolder);
VELBRIN_BRIDGE_MESSAGE(CreateBridge);
VELBRIN_BRIDGE_MESSAGE(CopyInvite);
VELBRIN_BRIDGE_MESSAGE(StartAgent);
VELBRIN_BRIDGE_MESSAGE(DisconnectHost);
VELBRIN_BRIDGE_TEXT_MESSAGE(SetInvite);
VELBRIN_BRIDGE_TEXT_MESSAGE(SetClientFolder);
VELBRIN_BRIDGE_MESSAGE(BrowseClientFolder);
struct SetClientTarget {
  ClientTarget target = ClientTarget::LocalFolder;
  friend bool operator==(const SetClientTarget&, const SetClientTarget&) = default;
};
struct EditSshField {
  std::string text;
  SshField field = SshField::Host;
  friend bool operator==(const EditSshField&, const EditSshField&) = default;
};
VELBRIN_BRIDGE_TEXT_MESSAGE(SetApprovedCommand);
VELBRIN_BRIDGE_MESSAGE(StartExecutor);
VELBRIN_BRIDGE_MESSAGE(StopExecutor);
VELBRIN_BRIDGE_MESSAGE(RunSmokeTest);
VELBRIN_BRIDGE_MESSAGE(CloseDialog);

#undef VELBRIN_BRIDGE_MESSAGE
#undef VELBRIN_BRIDGE_TEXT_MESSAGE

}  // namespace agent_bridge_message

using AgentBridgeMessage =
    std::variant<agent_bridge_message::SetRole, agent_bridge_message::SetBrokerUrl,
                 agent_bridge_message::SetAgent, agent_bridge_message::SetHostFolder,
                 agent_bridge_message::BrowseHostFolder, agent_bridge_message::CreateBridge,
                 agent_bridge_message::CopyInvite, agent_bridge_message::StartAgent,
                 agent_bridge_message::DisconnectHost, agent_bridge_message::SetInvite,
                 agent_bridge_message::SetClientFolder, agent_bridge_message::BrowseClientFolder,
                 agent_bridge_message::SetClientTarget, agent_bridge_message::EditSshField,
                 agent_bridge_message::SetApprovedCommand, agent_bridge_message::StartExecutor,
                 agent_bridge_message::StopExecutor, agent_bridge_message::RunSmokeTest,
                 agent_bridge_message::CloseDialog>;

}  // namespace velbrin::bridge
