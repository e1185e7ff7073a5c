/*
 * Checks parse_ssh_destination through two tables, one of texts it must accept and one of texts it
 * must refuse. An accepted text yields host, user and port, whether it is written as
 * user@host:port or as an ssh command line with -l and -p. A refused text yields the exact message
 * that names the broken rule, so a change of wording there fails here too.
 */
#include "ssh_config/ssh_destination.h"

#include <gtest/gtest.h>

namespace velbrin::ssh_config {
namespace {

TEST(SshDestination, AcceptedFormsGiveHostUserAndPort) {
  struct Case {
    const char* text;
    // A user that was not given is an empty string, but a port that was not given is nullopt.
    SshDestination expected;
  };
  const Case cases[] = {
      {"myhost", {"myhost", "", std::nullopt}},
      {"  myhost \t", {"myhost", "", std::nullopt}},
      {"ssh -l admin -p 2222 myhost", {"myhost", "admin", 2222}},
      {"ssh admin@myhost -p 2222", {"myhost", "admin", 2222}},
      {"-p2222 -ladmin myhost", {"myhost", "admin", 2222}},
      {"admin@myhost:+2222", {"myhost", "admin", 2222}},
      {"[::1]:22", {"[::1]", "", 22}},
      {"root@[fe80::1]", {"[fe80::1]", "root", std::nullopt}},
      // The "-l" user wins over the one before "@".
      {"-l admin other@myhost", {"myhost", "admin", std::nullopt}},
  };
  for (const Case& test : cases) {
    auto parsed = parse_ssh_destination(test.text);
    // The dereference below is valid only for a parsed value, so a refusal must end the test here.
    ASSERT_TRUE(parsed) << test.text << ": " << parsed.error();
    EXPECT_EQ(*parsed, test.expected) << test.text;
  }
}

// Some rows fix which rule speaks first. "host -o ProxyCommand=nc" is refused as shell syntax and
// not as an unknown option. "SSH host" counts as two destinations, because only the lower-case
// word "ssh" is dropped. Ports are bounded on both sides, with 0 and 65536 just outside.
TEST(SshDestination, RefusedFormsSayWhy) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"ssh://host", "Enter an SSH host, not a URL"},
      {"host -o ProxyCommand=nc", "Shell syntax and quoting are not supported; use an SSH config alias"},
      {"host; rm -rf ~", "Shell syntax and quoting are not supported; use an SSH config alias"},
      {"$(id)@host", "Shell syntax and quoting are not supported; use an SSH config alias"},
      {"", "Enter a hostname or SSH destination"},
      {"   ", "Enter a hostname or SSH destination"},
      {"ssh", "Enter a hostname or SSH destination"},
      {"SSH host", "Enter one SSH destination"},
      {"host -p", "Port is required after -p"},
      {"host -l", "Username is required after -l"},
      {"host:22 -p 22", "Port was provided more than once"},
      {"-p 1 -p2 host", "Port was provided more than once"},
      {"-l a -l b host", "Username was provided more than once"},
      {"host:", "Port must be between 1 and 65535"},
      {"host:0", "Port must be between 1 and 65535"},
      {"host:65536", "Port must be between 1 and 65535"},
      {"host -p -22", "Port must be between 1 and 65535"},
      {":22", "Host is required"},
      {"user@", "Host is required"},
      {"@host", "Username cannot be empty"},
      {"a@b@c", "Username cannot contain '@'"},
      {"-x@host", "-x@host is not supported by the folder browser; enter only a host, user, and port"},
      {"-", "- is not supported by the folder browser; enter only a host, user, and port"},
      {"user@-host", "Host cannot begin with '-'"},
      {"[::1", "IPv6 addresses must end with ]"},
      {"[::1]x", "Unexpected text after IPv6 address"},
      {"::1", "IPv6 addresses must be enclosed in [brackets]"},
  };
  for (const Case& test : cases) {
    auto parsed = parse_ssh_destination(test.text);
    ASSERT_FALSE(parsed) << test.text;
    EXPECT_EQ(parsed.error(), test.error) << test.text;
  }
}

}  // namespace
}  // namespace velbrin::ssh_config
