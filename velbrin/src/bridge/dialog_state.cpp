#include "bridge/dialog_state.h"

#include "relay/secure_memory.h"

namespace velbrin::bridge {

AgentBridgeDialog::~AgentBridgeDialog() { relay::wipe_memory(invite_text.data(), invite_text.capacity()); }

}  // namespace velbrin::bridge
