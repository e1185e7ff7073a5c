#include "projects/ssh_host_form.h"

#include <charconv>

#include "base/unicode_text.h"
#include "os/unique_id.h"

namespace velbrin::projects {
namespace {

constexpr std::string_view kPortError = "Port must be between 1 and 65535";

// Any change that alters what a connection test would reach.
void make_tests_stale(SshHostForm& form, FormGenerations& generations) {
  form.generation = generations.draw();
  form.testing = false;
}

void clear_messages(SshHostForm& form) {
  form.error.reset();
  form.status.reset();
}

std::string port_text(const std::optional<std::uint16_t>& port) {
  return port ? std::to_string(*port) : std::string();
}

// The connection of a form without problems.
SshConnection form_connection(const SshHostForm& form, std::optional<std::uint16_t> port) {
  if (form.manual) {
    return connection::Direct{std::string(trim_unicode_white_space(form.hostname)),
                              std::string(trim_unicode_white_space(form.user)), port};
  }
  // The alias as chosen: it names an entry of the configuration exactly.
  return connection::Alias{*form.alias, port};
}

// A typed host or user that begins with "-" would reach ssh as an option.
void add_manual_problems(const SshHostForm& form, std::vector<SshHostFormProblem>& problems) {
  const std::string_view hostname = trim_unicode_white_space(form.hostname);
  const std::string_view user = trim_unicode_white_space(form.user);
  const std::string_view kRequired = "Hostname and user are required";
  if (hostname.empty()) {
    problems.push_back({SshHostFormPart::Hostname, std::string(kRequired), true});
  } else if (hostname.starts_with('-')) {
    problems.push_back({SshHostFormPart::Hostname, "Host cannot begin with '-'", false});
  }
  if (user.empty()) {
    if (!hostname.empty()) problems.push_back({SshHostFormPart::User, std::string(kRequired), true});
  } else if (user.starts_with('-')) {
    problems.push_back({SshHostFormPart::User, "Username cannot begin with '-'", false});
  }
}

}  // namespace

std::optional<SshHostField> ssh_host_field_from_byte(std::uint8_t byte) {
  if (byte > static_cast<std::uint8_t>(SshHostField::Port)) return std::nullopt;
  return static_cast<SshHostField>(byte);
}

SshHostForm ssh_host_form_from_host(const CatalogHost& host, std::vector<std::string> alias_choices) {
  SshHostForm form;
  form.alias_choices = std::move(alias_choices);
  form.existing_id = host.id;
  form.name = host.name;
  form.name_edited = true;
  if (const auto* alias = std::get_if<connection::Alias>(&host.connection)) {
    form.alias = alias->ssh_alias;
    form.port = port_text(alias->port);
  } else {
    const auto& direct = std::get<connection::Direct>(host.connection);
    form.manual = true;
    form.hostname = direct.hostname;
    form.user = direct.user;
    form.port = port_text(direct.port);
  }
  return form;
}

void set_ssh_host_form_mode(SshHostForm& form, bool manual, FormGenerations& generations) {
  make_tests_stale(form, generations);
  form.manual = manual;
  clear_messages(form);
  form.port.clear();
  if (manual) {
    form.alias.reset();
  } else {
    form.hostname.clear();
    form.user.clear();
  }
}

void select_ssh_host_form_alias(SshHostForm& form, std::string alias, FormGenerations& generations) {
  make_tests_stale(form, generations);
  if (!form.name_edited) form.name = alias;
  form.alias = std::move(alias);
  clear_messages(form);
}

void set_ssh_host_form_field(SshHostForm& form, SshHostField field, std::string text,
                             FormGenerations& generations) {
  make_tests_stale(form, generations);
  switch (field) {
    case SshHostField::DisplayName:
      form.name = std::move(text);
      form.name_edited = true;
      break;
    case SshHostField::Hostname:
      form.hostname = std::move(text);
      break;
    case SshHostField::User:
      form.user = std::move(text);
      break;
    case SshHostField::Port:
      form.port = std::move(text);
      break;
  }
  // Also for the name: a test it made stale would otherwise leave its progress text forever.
  clear_messages(form);
}

expected<std::optional<std::uint16_t>, std::string> check_ssh_port(std::string_view text) {
  text = trim_unicode_white_space(text);
  if (text.empty()) return std::optional<std::uint16_t>{};
  if (text.front() == '+') text.remove_prefix(1);
  std::uint16_t port = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (ec != std::errc{} || end != text.data() + text.size() || port == 0) {
    return fail(std::string(kPortError));
  }
  return std::optional<std::uint16_t>{port};
}

std::string fresh_host_id() { return os::unique_id("host"); }

std::vector<SshHostFormProblem> ssh_host_form_problems(const SshHostForm& form) {
  std::vector<SshHostFormProblem> problems;
  if (trim_unicode_white_space(form.name).empty())
    problems.push_back({SshHostFormPart::DisplayName, "Display name is required", true});
  if (auto port = check_ssh_port(form.port); !port)
    problems.push_back({SshHostFormPart::Port, std::move(port.error()), false});
  if (form.manual) {
    add_manual_problems(form, problems);
  } else if (!form.alias || trim_unicode_white_space(*form.alias).empty()) {
    problems.push_back({SshHostFormPart::Alias, "Select an SSH config alias", true});
  }
  return problems;
}

expected<CatalogHost, std::string> validate_ssh_host_form(const SshHostForm& form, FreshHostId fresh_id) {
  std::vector<SshHostFormProblem> problems = ssh_host_form_problems(form);
  if (!problems.empty()) return fail(std::move(problems.front().text));
  return CatalogHost{form.existing_id ? *form.existing_id
                     : form.tested_id ? *form.tested_id
                                      : fresh_id(),
                     std::string(trim_unicode_white_space(form.name)),
                     form_connection(form, *check_ssh_port(form.port))};
}

bool can_save_ssh_host_form(const SshHostForm& form) {
  // The id plays no part in the verdict; a fixed one avoids drawing a fresh id per frame.
  return !form.saving && validate_ssh_host_form(form, [] { return std::string(); }).has_value();
}

std::optional<SshHostTestStart> begin_ssh_host_test(SshHostForm& form, FormGenerations& generations,
                                                    FreshHostId fresh_id) {
  auto host = validate_ssh_host_form(form, fresh_id);
  if (!host) {
    form.error = std::move(host.error());
    return std::nullopt;
  }
  if (!form.existing_id) form.tested_id = host->id;
  form.generation = generations.draw();
  form.testing = true;
  form.status = std::string(kTestingConnectionStatus);
  return SshHostTestStart{std::move(*host), form.generation};
}

bool apply_ssh_host_test_result(SshHostForm& form, std::uint64_t generation, std::string message) {
  if (generation != form.generation) return false;
  form.testing = false;
  form.status = std::move(message);
  return true;
}

}  // namespace velbrin::projects
