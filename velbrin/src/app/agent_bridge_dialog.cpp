/*
 * Wipes the invite text's whole buffer, spare capacity included, before it is freed.
 */
#include "app/agent_bridge_dialog.h"

#include "relay/secure_memory.h"

namespace velbrin::app {

AgentBridgeDialog::~AgentBridgeDialog() { relay::wipe_memory(invite_text.data(), invite_text.capacity()); }

}  // namespace velbrin::app
