#pragma once
// The one JSON command of a POST to "/api", chosen by its "action" member.

#include <string>
#include <string_view>
#include <variant>

#include "manager_read/read_query.h"
#include "orchestrator_web/record_reader.h"

namespace velbrin::orchestrator_web {

namespace command {
struct Read {
  std::string manager_id;
  manager::ReadQuery query;
};
}  // namespace command

using Command = std::variant<command::Read>;

// Reads exactly one JSON value holding a command from the body; only JSON white space may follow.
RecordResult<Command> read_api_command(std::string_view body);

}  // namespace velbrin::orchestrator_web
