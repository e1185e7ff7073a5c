/*
 * Pins the exact command texts sent to a remote host over ssh and the reading of probe output, the
 * timeout setting and gzip data. Quoting is layered: single words are quoted first, the whole
 * remote command is quoted again for `bash -ilc`, and the terminal command passes that text as its
 * last argument. A change to an inner layer therefore shows up in the outer expectations as well.
 */
#include <gtest/gtest.h>
#include <sodium.h>
#include <zlib.h>

#include "remote/gzip_digest.h"
#include "remote/helper_commands.h"
#include "remote/probe_timeout.h"
#include "remote/shell_quote.h"
#include "remote/ssh_command.h"

namespace velbrin::remote {
namespace {

using Args = std::vector<std::string>;

// A single quote cannot stand inside single quotes, so the text is closed, an escaped quote added
// and the text reopened: it's becomes 'it'\''s'. Plain words stay bare, and the empty string
// becomes '' so that it still counts as an argument.
TEST(ShellQuote, Table) {
  struct Case {
    const char *in, *out;
  };
  for (auto [in, out] :
       {Case{"", "''"}, Case{"it's", "'it'\\''s'"}, Case{"a/b-c.d:e_f%g+h,i=j", "a/b-c.d:e_f%g+h,i=j"},
        Case{"a b", "'a b'"}, Case{"$HOME", "'$HOME'"}, Case{"é", "'é'"}}) {
    EXPECT_EQ(shell_quote(in), out) << in;
  }
  // These four characters keep a meaning inside double quotes, so each gets a backslash.
  EXPECT_EQ(shell_escape_double_quoted(R"(a"b$c\d`e)"), R"(a\"b\$c\\d\`e)");
}

TEST(SshExecCommand, ExactArguments) {
  auto plain = build_ssh_exec_command("host", std::nullopt, "true");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->program, "ssh");
  EXPECT_EQ(plain->args,
            (Args{"-o", "BatchMode=yes", "-o", "ConnectTimeout=10", "-o", "ServerAliveInterval=30", "-o",
                  "ServerAliveCountMax=3", "--", "host", "true"}));
  // The command stays one argument with its quotes untouched, because the remote shell is the one
  // to split it. "--" ends the options before the host.
  auto ported = build_ssh_exec_command("u@h", 2222, "echo 'a b'; ls \"x\"");
  ASSERT_TRUE(ported);
  EXPECT_EQ(ported->args,
            (Args{"-o", "BatchMode=yes", "-o", "ConnectTimeout=10", "-o", "ServerAliveInterval=30", "-o",
                  "ServerAliveCountMax=3", "-p", "2222", "--", "u@h", "echo 'a b'; ls \"x\""}));
}

// ssh would read a value with a leading dash as an option. The check covers the host, each jump
// host, even after a good one, and forwards, where a leading blank does not hide the dash.
TEST(SshCommands, OptionLikeValuesAreRefused) {
  EXPECT_FALSE(build_ssh_exec_command("-oProxyCommand=touch /tmp/x", std::nullopt, "true"));
  EXPECT_FALSE(build_ssh_terminal_command({"-oProxyCommand=x", {}, false, {}, {}}, {}));
  EXPECT_FALSE(build_ssh_terminal_command({"h", {}, false, {"ok", "-oProxyCommand=x"}, {}}, {}));
  EXPECT_FALSE(build_ssh_terminal_command({"h", {}, false, {}, {" -oProxyCommand=x"}}, {}));
}

TEST(SshTerminalCommand, ExactArguments) {
  // The jump hosts are joined into one -J value, and the blank forward is dropped instead of
  // producing an empty -L.
  SshTerminalTarget target{"dest", 22, true, {"a", "b"}, {"8080:localhost:80", "  "}};
  RemoteLaunch launch;
  auto command = build_ssh_terminal_command(target, launch);
  ASSERT_TRUE(command);
  EXPECT_EQ(command->args, (Args{"-tt", "-o", "ServerAliveInterval=30", "-o", "ServerAliveCountMax=3", "-p",
                                 "22", "-A", "-J", "a,b", "-L", "8080:localhost:80", "--", "dest",
                                 R"(bash -ilc 'exec env COLORTERM=truecolor "${SHELL:-sh}"')"}));
}

TEST(RemoteExecCommand, Table) {
  // "~/" stays outside the quotes because the shell expands only an unquoted tilde. The quotes
  // around the rest are then escaped once more for the outer bash string.
  RemoteLaunch codex{"~/src/my app", {}, RemoteLaunch::Program{"codex", {}}, {{"TERM", "xterm-256color"}}};
  EXPECT_EQ(
      build_remote_exec_command(codex),
      R"(bash -ilc 'cd ~/'\''src/my app'\'' && exec env COLORTERM=truecolor TERM=xterm-256color codex')");
  // Start commands are trimmed and blank ones dropped, but they are not quoted as words, so $$ is
  // expanded remotely. "A=B" and "-S" are no variable names and are left out; env would take "-S"
  // as an option.
  RemoteLaunch home{"~",
                    {" echo $$ ", "  "},
                    RemoteLaunch::Program{"a b", {"x y", "z"}},
                    {{"A=B", "1"}, {"-S", "sh -c id"}, {"K", "v w"}}};
  EXPECT_EQ(
      build_remote_exec_command(home),
      R"(bash -ilc 'cd ~ && echo $$ && exec env COLORTERM=truecolor '\''K=v w'\'' '\''a b'\'' '\''x y'\'' z')");
  EXPECT_EQ(build_remote_exec_command({"~/", {}, std::nullopt, {}}),
            R"(bash -ilc 'cd ~/'\'''\'' && exec env COLORTERM=truecolor "${SHELL:-sh}"')");
  EXPECT_EQ(build_remote_exec_command({"/tmp/x", {}, std::nullopt, {}}),
            R"(bash -ilc 'cd /tmp/x && exec env COLORTERM=truecolor "${SHELL:-sh}"')");
}

// The remote shell learns from COLORTERM that the pane draws 24-bit colour; a launch that sets
// the variable itself keeps its own value.
TEST(RemoteExecCommand, ColourDepthVariable) {
  // An empty folder leaves out the cd step.
  RemoteLaunch own{"", {}, RemoteLaunch::Program{"vim", {}}, {{"COLORTERM", "24bit"}}};
  EXPECT_EQ(build_remote_exec_command(own), R"(bash -ilc 'exec env COLORTERM=24bit vim')");
}

TEST(HelperCommands, Texts) {
  EXPECT_EQ(helper_version_tag(), "0.1.10-p4");
  EXPECT_EQ(helper_version_tag_sanitize("0.1.10-p4"), "0.1.10-p4");
  EXPECT_EQ(helper_version_tag_sanitize("1.0 beta/2"), "1.0_beta_2");
  // The two bytes of é give one underscore, not two.
  EXPECT_EQ(helper_version_tag_sanitize("v\xc3\xa9x"), "v_x");
  EXPECT_EQ(helper_exec_command("0.1.10-p4"), "exec ~/.velbrin/bin/velbrin-helper-0.1.10-p4");
  // The tag is sanitized before it enters the command, so the semicolon cannot split it. awk keeps
  // only the hash column of sha256sum.
  EXPECT_EQ(helper_probe_command("t;x"),
            "test -x ~/.velbrin/bin/velbrin-helper-t_x && sha256sum ~/.velbrin/bin/velbrin-helper-t_x | awk "
            "'{print $1}'");
  // The upload arrives on standard input. chmod comes last, so on a first install the probe's
  // `test -x` fails until unpacking is done.
  EXPECT_EQ(helper_install_command("t"),
            "set -e; mkdir -p ~/.velbrin/bin && cat > ~/.velbrin/bin/velbrin-helper-t.gz && gunzip -f "
            "~/.velbrin/bin/velbrin-helper-t.gz && chmod +x ~/.velbrin/bin/velbrin-helper-t");
  const unsigned char bytes[] = {0, 171, 16};
  // Each byte gives two digits: 0 is "00", 171 is 10 * 16 + 11 and so "ab", 16 is "10".
  EXPECT_EQ(hex_lower(bytes), "00ab10");
  EXPECT_EQ(hex_lower({}), "");
}

TEST(UnamePlatform, Table) {
  struct Case {
    const char* output;
    expected<HelperPlatform, PlatformProbeError> result;
  };
  // Line order, carriage returns and blanks around a value do not matter, but a blank before the
  // key hides it. Values are case-sensitive, and on Linux arm64 means the same as aarch64.
  const Case cases[] = {
      {"OS=Linux\nARCH=x86_64\n", HelperPlatform::LinuxX86_64},
      {"OS=Linux\r\nARCH=aarch64\r\n", HelperPlatform::LinuxAarch64},
      {"ARCH=arm64\nOS=Darwin\n", HelperPlatform::MacosArm64},
      {"OS= Linux \nARCH=arm64", HelperPlatform::LinuxAarch64},
      {"OS=Darwin\nARCH=x86_64\nnoise\n\n", HelperPlatform::MacosX86_64},
      {"ARCH=x86_64\n", fail(PlatformProbeError(MissingKey{"missing OS="}))},
      {"OS=Linux\n", fail(PlatformProbeError(MissingKey{"missing ARCH="}))},
      {"OS=linux\nARCH=x86_64", fail(PlatformProbeError(Unsupported{"linux", "x86_64"}))},
      {"OS=Linux\nARCH=armv7l", fail(PlatformProbeError(Unsupported{"Linux", "armv7l"}))},
      {" OS=Linux\nARCH=x86_64", fail(PlatformProbeError(MissingKey{"missing OS="}))},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_uname_platform(c.output), c.result) << c.output;
}

TEST(ProbeTimeout, Table) {
  struct Case {
    const char* toml;
    int seconds;
  };
  // Integers are held between 5 and 120, so 3 gives 5 and 600 gives 120. A negative number, a
  // string, a float or broken TOML gives the default of 20 instead.
  for (auto [toml, seconds] :
       {Case{"", 20}, Case{"[remote]\nprobe_timeout_secs = 3", 5},
        Case{"[remote]\nprobe_timeout_secs = 600", 120}, Case{"[remote]\nprobe_timeout_secs = -1", 20},
        Case{"[remote]\nprobe_timeout_secs = \"30\"", 20}, Case{"[remote]\nprobe_timeout_secs = 42", 42},
        Case{"[remote\n", 20}, Case{"[remote]\nprobe_timeout_secs = 30.0", 20}}) {
    EXPECT_EQ(probe_timeout_from_toml(toml), std::chrono::seconds(seconds)) << toml;
  }
}

std::vector<unsigned char> gzip(std::string_view data) {
  z_stream zs{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
  deflateInit2(&zs, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // The bound is asked for after the init, so it fits these settings and a single deflate call
  // with Z_FINISH can complete the stream.
  std::vector<unsigned char> out(deflateBound(&zs, data.size()) + 64);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

TEST(GzipDigest, DigestOfTheContentAndDamage) {
  std::string data;
  // About 51,400 numbers are needed, so i * 7919 stays near 407 million and within int.
  for (int i = 0; data.size() < 200000; ++i) data += std::to_string(i * 7919 % 1000) + " ";
  unsigned char expected_hash[32];
  crypto_hash_sha256(expected_hash, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  auto stream = gzip(data);
  EXPECT_EQ(gunzip_sha256_hex(stream), hex_lower(expected_hash));

  auto bad_crc = stream;
  // A gzip stream ends with four checksum bytes and four length bytes, so the sixth from the end
  // lies in the checksum; the compressed data stays intact.
  bad_crc[bad_crc.size() - 6] ^= 1;
  EXPECT_EQ(gunzip_sha256_hex(bad_crc),
            fail(std::string("corrupt gzip stream does not have a matching checksum")));
  auto truncated = std::vector<unsigned char>(stream.begin(), stream.begin() + stream.size() / 2);
  EXPECT_EQ(gunzip_sha256_hex(truncated), fail(std::string("incomplete deflate stream")));
  auto garbage = stream;
  // Offset 20 lies past the 10-byte header, so the damage hits the compressed data itself.
  for (std::size_t i = 20; i < 60; ++i) garbage[i] = 0xff;
  EXPECT_EQ(gunzip_sha256_hex(garbage), fail(std::string("corrupt deflate stream")));
}

}  // namespace
}  // namespace velbrin::remote
