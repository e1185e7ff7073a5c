// The reader against the SSH client itself: for each alias, `ssh -G` prints the host name,
// user, port and identity files that the client would use, reading the same files.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>

#include "os/command_runner.h"
#include "ssh_config/ssh_config_aliases.h"
#include "testing/scoped_variable.h"
#include "testing/temp_folder.h"

namespace velbrin::ssh_config {
namespace {

// Equality compares member by member, so identity files must agree in number, order and spelling.
// The port stays text because the client prints it as text, and a member left empty means that no
// such line was printed.
struct Resolved {
  std::string host_name;
  std::string user;
  std::string port;
  std::vector<std::string> identity_files;
  friend bool operator==(const Resolved&, const Resolved&) = default;
};

// GoogleTest finds this operator through the argument's namespace and uses it to print both sides
// when a comparison fails. The brackets keep a path with spaces, such as one ending in "key with
// space", readable as one entry.
std::ostream& operator<<(std::ostream& out, const Resolved& r) {
  out << "hostname " << r.host_name << ", user " << r.user << ", port " << r.port << ", identityfile";
  for (const std::string& file : r.identity_files) out << " [" << file << "]";
  return out;
}

// What the client prints for `alias` under `config`; the user's own files are not read (-F, and
// HOME is the test's).
Resolved client_resolves(const std::filesystem::path& config, const std::string& alias) {
  // With -G the client prints its resolved settings and exits without connecting, so the aliases
  // need not exist on a network.
  const std::vector<std::string> args{"-G", "-F", config.string(), alias};
  const auto output = os::run_system_command("ssh", args, {.deadline = std::chrono::minutes(2)});
  // ASSERT_TRUE cannot stand here because it returns without a value, and this function returns
  // one. There are two ways to fail, and the message tells them apart: no output object gives the
  // runner's error, while an unsuccessful exit gives what ssh wrote to stderr.
  EXPECT_TRUE(output && output->success)
      << alias << ": " << (output ? output->stderr_text : output.error().message);
  Resolved out;
  // The failure is already recorded, so the empty result only keeps the caller going. A run that
  // ended unsuccessfully is still parsed below.
  if (!output) return out;
  std::istringstream lines(output->stdout_bytes);
  for (std::string line; std::getline(lines, line);) {
    // Only the first space separates key from value, so a path with spaces survives whole. For a
    // line without a space, find gives npos, substr(0, npos) is the whole line, and the value is
    // empty.
    const auto space = line.find(' ');
    const std::string key = line.substr(0, space);
    const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
    // The client prints keys in lower case whatever the case in the file, so plain comparison is
    // enough. Identity file lines repeat and are collected in the order printed; the other keys
    // hold one value.
    if (key == "hostname") out.host_name = value;
    if (key == "user") out.user = value;
    if (key == "port") out.port = value;
    if (key == "identityfile") out.identity_files.push_back(value);
  }
  return out;
}

// Ours, where what the reader leaves open is what the client takes without any configuration.
Resolved we_resolve(const SshConfigAlias& alias) {
  // With an empty configuration the client falls back to its defaults: the alias itself as host
  // name, the local user, port 22 and its standard identity files. This costs one more ssh run for
  // each alias.
  const Resolved open = client_resolves("/dev/null", alias.name);
  // Each setting falls back on its own. A single identity file from the reader replaces the whole
  // default list and is not added to it, as in the client. A numeric port such as 2201 becomes
  // "2201" to match the printed text.
  return {alias.host_name.value_or(open.host_name), alias.user.value_or(open.user),
          alias.port ? std::to_string(*alias.port) : open.port,
          alias.identity_files.empty() ? open.identity_files : alias.identity_files};
}

struct Case {
  std::string name;
  std::map<std::string, std::string> files;  // under ~/.ssh; "config" is read
  // The names the reader must list, in this order. Patterns with wildcards or negations give no
  // entry, a name met again is not listed twice, and names from an included file stand where the
  // Include line stands.
  std::vector<std::string> aliases;
};

// In the first case box takes first.example, first and 2201 from its first block, and later values
// for those keys change nothing. Identity files add up instead, so box ends with box_key and then
// fallback. The alias other meets "Host *" before its own block, so its user is everyone and its
// port 2299, and "too-late" is lost; only its host name comes from its own block.
const Case kCases[] = {
    {"the first value counts, also from later blocks and wildcards",
     {{"config",
       "Host box\n"
       "  HostName first.example\n"
       "  User first\n"
       "  Port 2201\n"
       "  HostName second.example\n"
       "  User second\n"
       "  Port 2202\n"
       "Host box\n"
       "  User third\n"
       "  IdentityFile ~/.ssh/box_key\n"
       "Host *\n"
       "  User everyone\n"
       "  Port 2299\n"
       "  IdentityFile ~/.ssh/fallback\n"
       "Host other\n"
       "  HostName other.example\n"
       "  User too-late\n"}},
     {"box", "other"}},
    {"lines before the first Host line count for every alias",
     {{"config",
       "User global\n"
       "IdentityFile ~/.ssh/global\n"
       "Host box\n"
       "  User mine\n"
       "  IdentityFile ~/.ssh/mine\n"}},
     {"box"}},
    {"Host lines of several names, wildcards and negations",
     {{"config",
       "Port 2100\n"
       "Host web db cache\n"
       "  User ops\n"
       "Host * !db\n"
       "  HostName %h.lan\n"
       "Host !cache web? web\n"
       "  IdentityFile ~/.ssh/%r@%h\n"
       "Host d?\n"
       "  HostName Db.Example.COM\n"
       "Host c*e\n"
       "  User caches\n"
       "Host !web\n"
       "  User nobody\n"}},
     {"web", "db", "cache"}},
    {"a Match line ends the Host block",
     {{"config",
       "Host box\n"
       "  User boxuser\n"
       "Match host nowhere.invalid\n"
       "  User matched\n"
       "  Port 2400\n"
       "Host other\n"
       "  Port 2401\n"
       "Match originalhost nowhere.invalid\n"
       "  HostName matched.example\n"}},
     {"box", "other"}},
    {"includes by relative path and glob, read where they stand",
     {{"config",
       "Host first\n"
       "  Port 2500\n"
       "  Include extra.conf conf.d/*.conf\n"
       "Host last\n"
       "  User lastuser\n"
       "  Include ~/.ssh/inner.conf\n"
       "Host *\n"
       "  User everyone\n"},
      {"extra.conf", "User from-extra\nHost extra\n  HostName extra.example\n"},
      {"conf.d/10-a.conf", "Host a-host\n  User a\nHost first\n  HostName first.example\n"},
      {"conf.d/20-b.conf", "IdentityFile ~/.ssh/from-b\n"},
      {"inner.conf", "Host *\n  Port 2501\nHost inner\n  User inner\n"}},
     {"first", "extra", "a-host", "last", "inner"}},
    {"quoted values, escapes and comments",
     {{"config",
       "Host \"quoted\" plain\n"
       "  HostName \"q.example\" # the quoted one\n"
       "  User \"a b\"\n"
       "  IdentityFile \"~/.ssh/key with space\"\n"
       "  IdentityFile '/keys/single quoted'\n"
       "  IdentityFile ~/.ssh/key\\ escaped\n"
       "  IdentityFile ~/.ssh/mid\"dle quo\"te\n"
       "Host plain\n"
       "  User pl'ai'n#notacomment\n"}},
     {"quoted", "plain"}},
    {"Key=value, any case, and the ~ and %h, %r tokens",
     {{"config",
       "hOsT tok\n"
       "  HOSTNAME=%h.example.net\n"
       "  user = me_%h\r\n"
       "  Port=2600\n"
       "  IdentityFile ~/.ssh/id_%h\n"
       "  identityfile= ~/.ssh/%r_%h\n"
       "  IdentityFile ~/.ssh/id_%h\n"
       "Host percent\n"
       "  HostName 100%%.example\n"}},
     {"tok", "percent"}},
    {"a Match that matches applies, judged on what the alias has taken so far",
     {{"config",
       "Host box\n"
       "  HostName Box.Example\n"
       "Match host box.example\n"
       "  User u\n"
       "Match all\n"
       "  Port 2222\n"
       "Host *\n"
       "  Port 2022\n"
       "Host other\n"
       "Match originalhost oth*,!nothing user u,root\n"
       "  IdentityFile ~/.ssh/other-key\n"
       "Match !host other user !u\n"
       "  HostName never.example\n"
       "Match user nobody-at-all\n"
       "  HostName never.example\n"
       "Match host other\n"
       "  User late\n"}},
     {"box", "other"}},
    {"ports by service name and with a sign",
     {{"config",
       "Host web\n"
       "  Port https\n"
       "Host plus\n"
       "  Port +2223\n"
       "Host *\n"
       "  Port 2022\n"}},
     {"web", "plus"}},
    {"an Include that cannot be read or is missing",
     {{"config",
       "Include conf.d\n"
       "Include absent.conf nothing-*.conf ~/absent/*\n"
       "Host after\n"
       "  User after\n"
       "  Port 2700\n"},
      {"conf.d/x.conf", "Host inside\n  User inside\n"}},
     {"after"}},
};

// Needs an ssh client that the command runner can start; without one every comparison reports a
// failure.
TEST(SshConfigAgainstClient, EveryAliasResolvesAsTheClientResolvesIt) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    testing_support::TempFolder home;
    // Declared after the folder and so destroyed before it, which means HOME is not held at a
    // folder that is already gone. Both are new for each case, so no file carries over to the
    // next.
    const testing_support::ScopedVariable home_variable("HOME", home.path().string());
    const auto ssh = home.path() / ".ssh";
    for (const auto& [name, text] : c.files) {
      // A name may hold a subfolder, as "conf.d/10-a.conf" does, so the parent is created for each
      // file. Folders that exist already are no error.
      std::filesystem::create_directories((ssh / name).parent_path());
      // The temporary stream closes at the end of this statement, so the text is on disk before
      // the permissions change and before anyone reads it. Binary mode keeps the "\r\n" of one
      // case as written.
      std::ofstream(ssh / name, std::ios::binary) << text;
      // The client refuses included files that others may write to.
      std::filesystem::permissions(ssh / name,
                                   std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    const SshConfigRead read = read_ssh_config(ssh / "config");
    std::vector<std::string> names;
    for (const SshConfigAlias& alias : read.aliases) names.push_back(alias.name);
    // The loop below walks what the reader found, so an alias that the reader missed would go
    // unnoticed without this check.
    EXPECT_EQ(names, c.aliases);
    for (const SshConfigAlias& alias : read.aliases) {
      EXPECT_EQ(we_resolve(alias), client_resolves(ssh / "config", alias.name)) << alias.name;
    }
  }
}

}  // namespace
}  // namespace velbrin::ssh_config
