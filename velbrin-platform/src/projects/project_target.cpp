#include "projects/project_target.h"

#include "projects/project_target_json.h"

namespace velbrin::projects {
using namespace strict_json;

std::string ssh_host_text(const target::Ssh& ssh) {
  if (!ssh.port) return ssh.host;
  return ssh.host + ":" + std::to_string(*ssh.port);
}

JsonResult<std::size_t> project_target_kind_from_text(const JsonNode& node) {
  return read_variant_name(node, {"local", "wsl", "ssh"});
}

JsonResult<ProjectTarget> read_project_target(const JsonNode& node) {
  static const RecordShape shape{{"target", "distro", "host", "user", "port"}};
  auto record = Record::read(node, shape, "internally tagged enum ProjectTarget");
  if (!record) return fail(record.error());
  auto tag = record->get("target", project_target_kind_from_text);
  if (!tag) return fail(tag.error());
  switch (*tag) {
    case 0:
      return target::Local{};
    case 1: {
      Fields f(*record);
      target::Wsl wsl{f.required("distro", read_string)};
      if (f.error()) return fail(*f.error());
      return wsl;
    }
    default: {
      Fields f(*record);
      target::Ssh ssh{f.required("host", read_string), f.required("user", read_string),
                      f.optional("port", read_u16)};
      if (f.error()) return fail(*f.error());
      return ssh;
    }
  }
}

void write_project_target(nlohmann::ordered_json& object, const ProjectTarget& target) {
  nlohmann::ordered_json value = nlohmann::ordered_json::object();
  std::visit(
      [&](const auto& t) {
        using T = std::decay_t<decltype(t)>;
        if constexpr (std::is_same_v<T, target::Local>) {
          value["target"] = "local";
        } else if constexpr (std::is_same_v<T, target::Wsl>) {
          value["target"] = "wsl";
          value["distro"] = t.distro;
        } else {
          value["target"] = "ssh";
          value["host"] = t.host;
          value["user"] = t.user;
          value["port"] = t.port ? nlohmann::ordered_json(*t.port) : nlohmann::ordered_json(nullptr);
        }
      },
      target);
  object["target"] = std::move(value);
}

}  // namespace velbrin::projects
