// The status bar names the commit the program was built from, or none when the build knows none.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "base/program_version.h"
#include "build_commit/build_commit.h"
#include "testing/temp_folder.h"
#include "workspace/status_bar.h"

namespace velbrin {
namespace {

using testing_support::TempFolder;

// Zero means that the command ran and succeeded; callers compare with nothing else.
int run(const std::string& command) { return std::system(command.c_str()); }

// A file that cannot be opened gives an empty string, not an error.
std::string text_of(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The source the build script writes for a checkout at `source`; none when the script fails.
std::optional<std::string> written_for(const std::filesystem::path& source,
                                       const std::filesystem::path& out) {
  const std::filesystem::path file = out / "build_commit.cpp";
  // The definitions must stand before -P, as CMake runs the script with only those it has read by
  // then. Paths are quoted for the shell.
  if (run(fmt::format("'{}' -DSOURCE_DIR='{}' -DOUTPUT='{}' -DTEMPLATE='{}' -P '{}' >/dev/null 2>&1",
                      VELBRIN_CMAKE, source.string(), file.string(), VELBRIN_BUILD_COMMIT_TEMPLATE,
                      VELBRIN_BUILD_COMMIT_SCRIPT)) != 0)
    return std::nullopt;
  return text_of(file);
}

TEST(BuildCommit, TheScriptWritesTheCheckoutsShortHashAndNothingOutsideACheckout) {
  TempFolder checkout;
  TempFolder out;
  // The name and email are set for this one commit, so it works on a machine without a git
  // identity, and an empty commit needs no files.
  ASSERT_EQ(
      run(fmt::format("git -C '{0}' init -q && git -C '{0}' -c user.name=t -c user.email=t@example.org "
                      "commit -q --allow-empty -m first && git -C '{0}' rev-parse --short=7 HEAD > '{1}'",
                      checkout.path().string(), (out.path() / "head").string())),
      0);
  // Git ends its output with a line end, which would break the search for the hash between quotes.
  std::string head = text_of(out.path() / "head");
  while (!head.empty() && head.back() == '\n') head.pop_back();
  // Seven is the shortest length asked for; git lengthens the hash when seven digits are
  // ambiguous.
  ASSERT_GE(head.size(), 7u);

  const std::optional<std::string> in_checkout = written_for(checkout.path(), out.path());
  ASSERT_TRUE(in_checkout);
  EXPECT_NE(in_checkout->find(fmt::format("return \"{}\";", head)), std::string::npos) << *in_checkout;

  TempFolder plain;
  // The output folder is used again, so the file holding the first hash must be overwritten with
  // an empty one.
  const std::optional<std::string> outside = written_for(plain.path(), out.path());
  ASSERT_TRUE(outside) << "a build outside a checkout must not fail";
  EXPECT_NE(outside->find("return \"\";"), std::string::npos) << *outside;
}

// Holds for both kinds of build: with a commit the text is release and hash, without one the
// release alone.
TEST(BuildCommit, TheVersionTextNamesTheBuildsCommitOrOnlyTheRelease) {
  const std::string_view commit = build_commit::build_commit();
  EXPECT_EQ(workspace::version_text(), commit.empty() ? fmt::format("v{}", kProgramVersion)
                                                      : fmt::format("v{} {}", kProgramVersion, commit));
  // The cast matters because isxdigit is undefined for negative char values.
  for (const char c : commit) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c))) << commit;
}

}  // namespace
}  // namespace velbrin
