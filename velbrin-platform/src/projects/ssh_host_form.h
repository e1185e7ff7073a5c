#pragma once

// The state of the SSH host editor and the rules that turn it into a catalog host or one error
// sentence. Every change that makes a running connection test stale draws a new generation, so
// a test result is applied only while it still belongs to the form as it stands.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"
#include "projects/catalog.h"

namespace velbrin::projects {

// Which text of the editor an edit belongs to; the byte travels in the edit message.
enum class SshHostField : std::uint8_t { DisplayName = 0, Hostname = 1, User = 2, Port = 3 };

std::optional<SshHostField> ssh_host_field_from_byte(std::uint8_t byte);

// Hands out form generations 1, 2, 3, ...; one instance serves every form of the process.
class FormGenerations {
 public:
  std::uint64_t draw() { return next_.fetch_add(1, std::memory_order_relaxed); }

 private:
  std::atomic<std::uint64_t> next_{1};
};

struct SshHostForm {
  std::vector<std::string> alias_choices;  // Host aliases of the user's SSH configuration
  std::optional<std::string> existing_id;  // none: a new host
  // A new host's id from its first connection test: later tests and the save keep it, so the
  // saved host's row shows what the test found.
  std::optional<std::string> tested_id;
  std::string name;
  bool name_edited = false;
  bool manual = false;  // false: reached through a configuration alias
  std::optional<std::string> alias;
  std::string hostname;
  std::string user;
  std::string port;  // as typed, may be empty
  std::optional<std::string> error;
  std::optional<std::string> status;
  std::uint64_t generation = 0;
  bool testing = false;
  bool saving = false;
  friend bool operator==(const SshHostForm&, const SshHostForm&) = default;
};

inline constexpr std::string_view kTestingConnectionStatus = "Testing connection...";

// The form that edits `host`.
SshHostForm ssh_host_form_from_host(const CatalogHost& host, std::vector<std::string> alias_choices);

void set_ssh_host_form_mode(SshHostForm& form, bool manual, FormGenerations& generations);
void select_ssh_host_form_alias(SshHostForm& form, std::string alias, FormGenerations& generations);
// One edit of a text field: the field's whole new text.
void set_ssh_host_form_field(SshHostForm& form, SshHostField field, std::string text,
                             FormGenerations& generations);

// A port text trimmed: empty gives none; otherwise decimal digits (one leading "+" allowed) from
// 1 to 65535.
expected<std::optional<std::uint16_t>, std::string> check_ssh_port(std::string_view text);

// The part of the editor a broken rule is about; the editor says the rule under that part.
enum class SshHostFormPart : std::uint8_t { DisplayName, Port, Hostname, User, Alias };

struct SshHostFormProblem {
  SshHostFormPart part = SshHostFormPart::DisplayName;
  std::string text;
  bool missing = false;  // the part is empty, rather than holding something that cannot work
  friend bool operator==(const SshHostFormProblem&, const SshHostFormProblem&) = default;
};

// Every rule the form breaks, at most one per part, in the order validation checks them.
std::vector<SshHostFormProblem> ssh_host_form_problems(const SshHostForm& form);

using FreshHostId = std::string (*)();
std::string fresh_host_id();

// The host the form describes, or the first rule it breaks. A new host gets `fresh_id()`.
expected<CatalogHost, std::string> validate_ssh_host_form(const SshHostForm& form,
                                                          FreshHostId fresh_id = fresh_host_id);

bool can_save_ssh_host_form(const SshHostForm& form);

// Starts a connection test when the form is valid: the host to test and the test's generation;
// otherwise the form carries the error.
struct SshHostTestStart {
  CatalogHost host;
  std::uint64_t generation = 0;
};
std::optional<SshHostTestStart> begin_ssh_host_test(SshHostForm& form, FormGenerations& generations,
                                                    FreshHostId fresh_id = fresh_host_id);

// Applies a finished test; a result of an older generation is dropped (false).
bool apply_ssh_host_test_result(SshHostForm& form, std::uint64_t generation, std::string message);

}  // namespace velbrin::projects
