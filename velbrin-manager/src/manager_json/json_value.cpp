/*
 * Names a buffered value for error messages by visiting its variant once; scalars go through the
 * found helpers with their content, while arrays and objects give a fixed word, whatever they
 * hold.
 */
#include "manager_json/json_value.h"

#include "manager_json/json_error.h"

namespace velbrin::manager_json {

std::string describe(const Value& value) {
  struct Describe {
    std::string operator()(std::nullptr_t) const { return std::string(found::kNull); }
    std::string operator()(bool b) const { return found::boolean(b); }
    std::string operator()(std::uint64_t u) const { return found::unsigned_integer(u); }
    std::string operator()(std::int64_t i) const { return found::signed_integer(i); }
    std::string operator()(double d) const { return found::floating(d); }
    std::string operator()(const std::string& s) const { return found::string(s); }
    std::string operator()(const ValueArray&) const { return std::string(found::kSequence); }
    std::string operator()(const ValueObject&) const { return std::string(found::kMap); }
  };
  // Eight alternatives meet eight exact overloads, so no integer or bool is converted to another
  // type on the way.
  return std::visit(Describe{}, value.data);
}

}  // namespace velbrin::manager_json
