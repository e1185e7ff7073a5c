/*
 * Exercises the SSH host form from typed text to a catalog host. Port checking, the list of
 * problems and validation are run on tables of forms, and the first problem listed must be the one
 * validation refuses with. The remaining tests call the edit functions and the connection test on
 * one form in sequence, sharing a FormGenerations counter. That counter is what lets a form turn
 * away the result of a test that an edit has overtaken.
 */
#include "projects/ssh_host_form.h"

#include <gtest/gtest.h>

namespace velbrin::projects {
namespace {

// A fixed id lets the tests compare whole hosts, id included.
std::string new_id() { return "host-new"; }

SshHostForm manual_form(std::string name, std::string hostname, std::string user, std::string port) {
  SshHostForm form;
  form.manual = true;
  form.name = std::move(name);
  form.hostname = std::move(hostname);
  form.user = std::move(user);
  form.port = std::move(port);
  return form;
}

// Leaves manual at its default, which selects the alias mode. The alias is optional because a form
// where nothing was chosen differs from one with a blank alias, though validation refuses both.
SshHostForm alias_form(std::string name, std::optional<std::string> alias, std::string port) {
  SshHostForm form;
  form.name = std::move(name);
  form.alias = std::move(alias);
  form.port = std::move(port);
  return form;
}

struct PortCase {
  std::string text;
  std::optional<std::uint16_t> port;
  // Kept apart from port because nullopt alone is ambiguous: blank text is accepted and means no
  // port, while "0" is refused.
  bool ok;
};

// Blanks around the number and one leading plus are accepted, so " +22 " gives 22. The range ends
// at 65535, the largest 16-bit value. 99999999999 does not fit in 32 bits either and must be
// refused, not wrapped into the range.
TEST(CheckSshPort, AcceptsOnlyOneToAllSixteenBits) {
  const std::vector<PortCase> cases = {
      {"", std::nullopt, true},
      {"  ", std::nullopt, true},
      {"22", 22, true},
      {" +22 ", 22, true},
      {"65535", 65535, true},
      {"0", std::nullopt, false},
      {"65536", std::nullopt, false},
      {"+", std::nullopt, false},
      {"-", std::nullopt, false},
      {"-22", std::nullopt, false},
      {"++22", std::nullopt, false},
      {"2 2", std::nullopt, false},
      {"22a", std::nullopt, false},
      {"0x16", std::nullopt, false},
      {"99999999999", std::nullopt, false},
  };
  for (const PortCase& c : cases) {
    const auto result = check_ssh_port(c.text);
    // Must stop on a mismatch, since the branches below read the value or the error according to
    // c.ok.
    ASSERT_EQ(result.has_value(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(*result, c.port) << c.text;
    } else {
      EXPECT_EQ(result.error(), "Port must be between 1 and 65535") << c.text;
    }
  }
}

struct ValidateCase {
  const char* name;
  SshHostForm form;
  expected<CatalogHost, std::string> expected_result;
};

// A form can break several rules, and the table fixes which one is reported. The name comes before
// the port, and the port before the connection: a blank name with port "0" reports the name.
// Names, hosts and users are trimmed, while a chosen alias such as " work " keeps its blanks.
TEST(ValidateSshHostForm, RulesInOrder) {
  SshHostForm editing = manual_form("Box", "h", "u", "");
  // The existing id takes precedence over the id source, so the result is host-7 although new_id
  // would give host-new.
  editing.existing_id = "host-7";
  const std::vector<ValidateCase> cases = {
      {"blank name first", manual_form(" \t", "", "", "0"), fail(std::string("Display name is required"))},
      {"port before connection", manual_form("Box", "", "", "0"),
       fail(std::string("Port must be between 1 and 65535"))},
      {"manual needs both", manual_form("Box", "h", "  ", ""),
       fail(std::string("Hostname and user are required"))},
      {"a host is no option", manual_form("Box", " -oProxyCommand=x", "me", ""),
       fail(std::string("Host cannot begin with '-'"))},
      {"a user is no option", manual_form("Box", "h", "-oProxyCommand=x", ""),
       fail(std::string("Username cannot begin with '-'"))},
      {"manual trims", manual_form(" Box ", " h.example ", " me ", "+2222"),
       CatalogHost{"host-new", "Box", connection::Direct{"h.example", "me", 2222}}},
      {"alias needed", alias_form("Box", std::nullopt, ""), fail(std::string("Select an SSH config alias"))},
      {"blank alias", alias_form("Box", " ", ""), fail(std::string("Select an SSH config alias"))},
      {"alias kept as chosen", alias_form("Box", " work ", "22"),
       CatalogHost{"host-new", "Box", connection::Alias{" work ", 22}}},
      {"edit keeps its id", editing,
       CatalogHost{"host-7", "Box", connection::Direct{"h", "u", std::nullopt}}},
  };
  for (const ValidateCase& c : cases) {
    EXPECT_EQ(validate_ssh_host_form(c.form, new_id), c.expected_result) << c.name;
  }
}

// In the expected problems the last flag is true where something is still missing and false where
// the text given is wrong.
struct ProblemsCase {
  const char* name;
  SshHostForm form;
  std::vector<SshHostFormProblem> problems;
};

// Unlike validation, the list holds more than one problem at once. The missing host and user share
// one message and are reported once: at the host if it is blank, even when the user is blank too,
// and at the user only if the host is filled.
TEST(SshHostFormProblems, EachBrokenRuleIsToldAtItsOwnPart) {
  using Part = SshHostFormPart;
  const std::vector<ProblemsCase> cases = {
      {"a new alias form",
       alias_form("", std::nullopt, ""),
       {{Part::DisplayName, "Display name is required", true},
        {Part::Alias, "Select an SSH config alias", true}}},
      {"a port out of range",
       alias_form("Box", "work", "70000"),
       {{Part::Port, "Port must be between 1 and 65535", false}}},
      {"an empty manual form",
       manual_form("Box", "", "", ""),
       {{Part::Hostname, "Hostname and user are required", true}}},
      {"only the user missing",
       manual_form("Box", "h", " ", ""),
       {{Part::User, "Hostname and user are required", true}}},
      {"options for host and user",
       manual_form("Box", "-h", "-u", "0"),
       {{Part::Port, "Port must be between 1 and 65535", false},
        {Part::Hostname, "Host cannot begin with '-'", false},
        {Part::User, "Username cannot begin with '-'", false}}},
      {"a hyphen inside is a name", manual_form("Box", "my-host", "me-too", "22"), {}},
  };
  for (const ProblemsCase& c : cases) {
    EXPECT_EQ(ssh_host_form_problems(c.form), c.problems) << c.name;
    // Validation refuses with the first of them, and only then.
    const auto host = validate_ssh_host_form(c.form, new_id);
    EXPECT_EQ(host.has_value(), c.problems.empty()) << c.name;
    // Both conditions are needed, because error() requires a refused form and front() requires a
    // list with entries. If the two disagree, the check above has already reported it.
    if (!host && !c.problems.empty()) {
      EXPECT_EQ(host.error(), c.problems.front().text) << c.name;
    }
  }
}

// Called without an id source, so this covers the default one. Its ids vary, so only the prefix is
// compared: rfind with position 0 can match only at the start.
TEST(ValidateSshHostForm, NewHostsGetAFreshHostId) {
  const auto host = validate_ssh_host_form(manual_form("Box", "h", "u", ""));
  ASSERT_TRUE(host);
  EXPECT_EQ(host->id.rfind("host-", 0), 0U) << host->id;
}

// The saving flag blocks a second save even though the form itself is still valid.
TEST(CanSaveSshHostForm, NeedsAValidFormAndNoSaveRunning) {
  SshHostForm form = manual_form("Box", "h", "u", "");
  EXPECT_TRUE(can_save_ssh_host_form(form));
  form.saving = true;
  EXPECT_FALSE(can_save_ssh_host_form(form));
  EXPECT_FALSE(can_save_ssh_host_form(manual_form("Box", "h", "", "")));
}

TEST(SshHostFormFromHost, FillsTheModeOfTheConnection) {
  const SshHostForm alias =
      ssh_host_form_from_host({"host-1", "Work", connection::Alias{"work", 2200}}, {"work"});
  EXPECT_FALSE(alias.manual);
  EXPECT_EQ(alias.alias, "work");
  EXPECT_EQ(alias.port, "2200");
  EXPECT_EQ(alias.existing_id, "host-1");
  // A saved name counts as typed by the user, so picking another alias later does not overwrite
  // it.
  EXPECT_TRUE(alias.name_edited);
  EXPECT_EQ(alias.alias_choices, std::vector<std::string>{"work"});
  const SshHostForm direct =
      ssh_host_form_from_host({"host-2", "Box", connection::Direct{"h", "u", std::nullopt}}, {});
  EXPECT_TRUE(direct.manual);
  EXPECT_EQ(direct.hostname, "h");
  EXPECT_EQ(direct.user, "u");
  EXPECT_EQ(direct.port, "");
  EXPECT_EQ(direct.alias, std::nullopt);
  // Saving an unchanged form gives back the same host.
  EXPECT_EQ(validate_ssh_host_form(alias, new_id),
            (CatalogHost{"host-1", "Work", connection::Alias{"work", 2200}}));
}

// The name follows the alias from "work" to "home", so filling it in automatically must not count
// as an edit. Once the name is set through the field setter, selecting "work" again changes the
// alias alone.
TEST(SshHostFormEdits, AliasFillsTheNameUntilTheUserTypesOne) {
  FormGenerations generations;
  SshHostForm form;
  select_ssh_host_form_alias(form, "work", generations);
  EXPECT_EQ(form.name, "work");
  select_ssh_host_form_alias(form, "home", generations);
  EXPECT_EQ(form.name, "home");
  set_ssh_host_form_field(form, SshHostField::DisplayName, "Mine", generations);
  select_ssh_host_form_alias(form, "work", generations);
  EXPECT_EQ(form.name, "Mine");
  EXPECT_EQ(form.alias, "work");
}

// The port belongs to both modes, yet a switch in either direction empties it. The name survives,
// and the old error goes because it may refer to fields no longer in use.
TEST(SshHostFormEdits, ModeSwitchEmptiesTheOtherModesTexts) {
  FormGenerations generations;
  SshHostForm form = manual_form("Box", "h", "u", "22");
  form.error = "old";
  set_ssh_host_form_mode(form, false, generations);
  EXPECT_EQ(form.hostname, "");
  EXPECT_EQ(form.user, "");
  EXPECT_EQ(form.port, "");
  EXPECT_EQ(form.error, std::nullopt);
  EXPECT_EQ(form.name, "Box");
  // Set directly so that the switch back has an alias and a port to clear.
  form.alias = "work";
  form.port = "22";
  set_ssh_host_form_mode(form, true, generations);
  EXPECT_EQ(form.alias, std::nullopt);
  EXPECT_EQ(form.port, "");
  EXPECT_TRUE(form.manual);
}

// The bytes 0 to 3 stand for name, host, user and port in that order, and 4 is the first one
// refused. The numbering must stay in step with whoever sends these bytes.
TEST(SshHostFormEdits, FieldBytesMapToTheirTexts) {
  EXPECT_EQ(ssh_host_field_from_byte(3), SshHostField::Port);
  EXPECT_EQ(ssh_host_field_from_byte(4), std::nullopt);
  FormGenerations generations;
  SshHostForm form;
  form.manual = true;
  for (const auto& [byte, text] :
       std::vector<std::pair<std::uint8_t, std::string>>{{0, "Name"}, {1, "host"}, {2, "me"}, {3, "22"}}) {
    // The dereference relies on each byte in the list mapping to a field.
    set_ssh_host_form_field(form, *ssh_host_field_from_byte(byte), text, generations);
  }
  EXPECT_EQ(form.name, "Name");
  EXPECT_EQ(form.hostname, "host");
  EXPECT_EQ(form.user, "me");
  EXPECT_EQ(form.port, "22");
}

TEST(SshHostFormTest, OnlyTheNewestTestIsShown) {
  FormGenerations generations;
  SshHostForm form = manual_form("Box", "h", "u", "");
  // Starting a test stores a generation in the form and hands the same number out with the host. A
  // result is accepted only while the two still agree.
  const auto first = begin_ssh_host_test(form, generations, new_id);
  ASSERT_TRUE(first);
  EXPECT_TRUE(form.testing);
  EXPECT_EQ(form.status, "Testing connection...");
  EXPECT_EQ(first->host, (CatalogHost{"host-new", "Box", connection::Direct{"h", "u", std::nullopt}}));
  // Any edit makes the running test stale and clears its progress text.
  set_ssh_host_form_field(form, SshHostField::DisplayName, "Other", generations);
  EXPECT_FALSE(form.testing);
  EXPECT_EQ(form.status, std::nullopt);
  // The late result returns false and must leave the status empty, or the user would see
  // "Connected" for values that have since changed.
  EXPECT_FALSE(apply_ssh_host_test_result(form, first->generation, "Connected"));
  EXPECT_EQ(form.status, std::nullopt);
  const auto second = begin_ssh_host_test(form, generations, new_id);
  ASSERT_TRUE(second);
  // A later test needs a higher number; if one were reused, an old result could pass for the new
  // one.
  EXPECT_GT(second->generation, first->generation);
  EXPECT_TRUE(apply_ssh_host_test_result(form, second->generation, "Connected"));
  EXPECT_FALSE(form.testing);
  EXPECT_EQ(form.status, "Connected");
}

// What a new host's test found is recorded under the id the test drew; the saved host must be
// that host, or its row never shows the result.
TEST(SshHostFormTest, ANewHostIsSavedUnderTheIdItWasTestedWith) {
  FormGenerations generations;
  SshHostForm form = manual_form("Box", "h", "u", "");
  const auto test = begin_ssh_host_test(form, generations, [] { return std::string("host-tested"); });
  ASSERT_TRUE(test);
  EXPECT_EQ(test->host.id, "host-tested");
  // The form keeps the id drawn by the first test, so this second source has no effect on the
  // result. The save below ignores its own source for the same reason.
  const auto again = begin_ssh_host_test(form, generations, [] { return std::string("host-other"); });
  ASSERT_TRUE(again);
  EXPECT_EQ(again->host.id, "host-tested");
  const auto saved = validate_ssh_host_form(form, [] { return std::string("host-saved"); });
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->id, "host-tested");
  // An untested new host draws its id when it is saved; an edited host keeps its own.
  EXPECT_EQ(validate_ssh_host_form(manual_form("Box", "h", "u", ""), new_id)->id, "host-new");
  SshHostForm edited = manual_form("Box", "h", "u", "");
  edited.existing_id = "host-1";
  // The test must not store a drawn id over the existing one, which would turn the edit into a new
  // host.
  ASSERT_TRUE(begin_ssh_host_test(edited, generations, new_id));
  EXPECT_EQ(validate_ssh_host_form(edited, new_id)->id, "host-1");
}

// A refused start still changes the form, since it puts the validation message in error. The
// generation stays at 0, so no test counts as begun.
TEST(SshHostFormTest, AnInvalidFormShowsItsErrorAndStartsNothing) {
  FormGenerations generations;
  SshHostForm form = manual_form("", "h", "u", "");
  EXPECT_EQ(begin_ssh_host_test(form, generations, new_id), std::nullopt);
  EXPECT_EQ(form.error, "Display name is required");
  EXPECT_FALSE(form.testing);
  EXPECT_EQ(form.generation, 0U);
}

}  // namespace
}  // namespace velbrin::projects
