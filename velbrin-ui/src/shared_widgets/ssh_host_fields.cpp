/*
 * Supplies the SSH host editor's mode labels and the rows its current mode shows.
 */
#include "shared_widgets/ssh_host_fields.h"

namespace velbrin::shared_widgets {

std::string host_mode_label(std::string_view english, bool active) {
  // The marker is added after the lookup, so the table is asked for the plain English text.
  std::string label = ui_text::fixed_text(english);
  return active ? "\u25CF " + label : label;
}

std::vector<HostFieldRow> host_form_rows(const projects::SshHostForm& form) {
  using projects::SshHostField;
  if (!form.manual) return {{"Port override (optional)", form.port, SshHostField::Port}};
  return {{"Hostname", form.hostname, SshHostField::Hostname},
          {"User", form.user, SshHostField::User},
          {"Port (optional)", form.port, SshHostField::Port}};
}

}  // namespace velbrin::shared_widgets
