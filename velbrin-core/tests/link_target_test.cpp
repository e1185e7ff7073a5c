/*
 * Checks how a link candidate and the context it was found in become a target to open. A local
 * context gives file system paths, a remote one gives paths with a destination and port, a
 * deferred one hands the candidate back unresolved, and a URLs-only one refuses everything but web
 * addresses. The context's kind alone must predict whether a target results. The path joining,
 * loopback rewriting and document kind rules are also tested on their own.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "pathlink/link_target.h"
#include "testing/scoped_variable.h"

namespace velbrin::pathlink {
namespace {

LinkCandidate cand(std::string text, LinkKind kind, std::optional<std::uint32_t> line = std::nullopt) {
  return {std::move(text), line, kind};
}

// A missing or different target is recorded as a failure and gives an empty path. The second check
// keeps std::get from throwing, so the remaining rows of a table still run.
std::filesystem::path local_path_of(const std::optional<LinkTarget>& target) {
  EXPECT_TRUE(target && std::holds_alternative<LocalPath>(*target));
  return target && std::holds_alternative<LocalPath>(*target) ? std::get<LocalPath>(*target).path
                                                              : std::filesystem::path();
}

std::string remote_path_of(const std::optional<LinkTarget>& target) {
  EXPECT_TRUE(target && std::holds_alternative<RemotePath>(*target));
  return target && std::holds_alternative<RemotePath>(*target) ? std::get<RemotePath>(*target).path
                                                               : std::string();
}

TEST(LinkTarget, LocalContext) {
  // HOME is set to a known folder before anything is resolved, so the tilde cases do not depend on
  // the account that runs the tests.
  const testing_support::ScopedVariable home("HOME", "/home/tester");
  const LinkContext local = LocalContext{"/home/u/proj"};
  struct Case {
    LinkCandidate candidate;
    std::string expected;
  };
  // A leading "./" is dropped, but ".\" stays because the expected paths treat a backslash as an
  // ordinary character; after a tilde, though, both separators work. The slash before a drive
  // letter is removed, and the host of a file URL becomes the first folder. Percent escapes are
  // left as they are.
  const std::vector<Case> cases = {
      {cand("./src/a.rs", LinkKind::RelativePath), "/home/u/proj/src/a.rs"},
      {cand(".\\src\\a.rs", LinkKind::RelativePath), "/home/u/proj/.\\src\\a.rs"},
      {cand("notes.md", LinkKind::FileName), "/home/u/proj/notes.md"},
      {cand("/C:/Users/x/a.txt", LinkKind::RootedPath), "C:/Users/x/a.txt"},
      {cand("/usr/lib/x", LinkKind::RootedPath), "/usr/lib/x"},
      {cand("C:\\work\\a.log", LinkKind::DrivePath), "C:\\work\\a.log"},
      {cand("file:///C:/work/a.txt", LinkKind::FileUrl), "C:/work/a.txt"},
      {cand("file:///home/u/a.txt", LinkKind::FileUrl), "/home/u/a.txt"},
      {cand("file://server/share/a.txt", LinkKind::FileUrl), "/server/share/a.txt"},
      {cand("file:///tmp/%20x", LinkKind::FileUrl), "/tmp/%20x"},
      {cand("~", LinkKind::HomePath), "/home/tester"},
      {cand("~/notes.md", LinkKind::HomePath), "/home/tester/notes.md"},
      {cand("~\\notes.md", LinkKind::HomePath), "/home/tester/notes.md"},
      {cand("../up/x.rs", LinkKind::RelativePath), "/home/u/proj/../up/x.rs"},
  };
  for (const Case& c : cases) {
    // Paths compare element by element without resolving "..", so the "../up/x.rs" row does prove
    // that the parent step is kept.
    EXPECT_EQ(local_path_of(resolve_link_target(c.candidate, local)), std::filesystem::path(c.expected))
        << c.candidate.text;
  }
}

TEST(LinkTarget, MissingHomeGivesRelativeHomePaths) {
  // Without HOME the tilde and its separator are dropped and nothing takes their place: the result
  // is "a.md", not "/x/a.md".
  const testing_support::ScopedVariable home("HOME", std::nullopt);
  EXPECT_EQ(local_path_of(resolve_link_target(cand("~/a.md", LinkKind::HomePath), LocalContext{"/x"})),
            std::filesystem::path("a.md"));
}

TEST(LinkTarget, RemoteContext) {
  struct Case {
    std::string cwd;
    LinkCandidate candidate;
    std::string expected;
  };
  // The working folder may end in a slash or be empty; an empty one acts as the root. It is put
  // before relative paths and file names alone. A tilde stays in the path, because the local HOME
  // says nothing about the remote account.
  const std::vector<Case> cases = {
      {"/home/u/proj/", cand("./src/a.rs", LinkKind::RelativePath), "/home/u/proj/src/a.rs"},
      {"/", cand("./src/a.rs", LinkKind::RelativePath), "/src/a.rs"},
      {"", cand("./src/a.rs", LinkKind::RelativePath), "/src/a.rs"},
      {"/w", cand("a.md", LinkKind::FileName), "/w/a.md"},
      {"/w", cand("~/notes.md", LinkKind::HomePath), "~/notes.md"},
      {"/w", cand("/etc/x.conf", LinkKind::RootedPath), "/etc/x.conf"},
      {"/w", cand("C:\\a.txt", LinkKind::DrivePath), "C:\\a.txt"},
      {"/w", cand("file:///home/u/a.txt", LinkKind::FileUrl), "/home/u/a.txt"},
  };
  for (const Case& c : cases) {
    const RemoteContext remote{"me@box", c.cwd, 2222};
    const auto target = resolve_link_target(c.candidate, remote);
    EXPECT_EQ(remote_path_of(target), c.expected) << c.candidate.text;
    // A wrong target has already been reported by remote_path_of, so this check is there to keep
    // std::get from throwing.
    if (target && std::holds_alternative<RemotePath>(*target)) {
      EXPECT_EQ(std::get<RemotePath>(*target).destination, "me@box");
      EXPECT_EQ(std::get<RemotePath>(*target).port, std::optional<std::uint16_t>(2222));
    }
  }
}

TEST(LinkTarget, UrlsDeferredAndUrlsOnly) {
  const LinkCandidate url = cand("https://x.y/", LinkKind::HttpUrl);
  const LinkCandidate path = cand("src/a.rs", LinkKind::RelativePath, 4);
  // A web address gives the same target in all four contexts.
  for (const LinkContext& context : std::vector<LinkContext>{LocalContext{"/"}, RemoteContext{"h", "/", {}},
                                                             DeferredContext{}, UrlsOnlyContext{}}) {
    EXPECT_EQ(resolve_link_target(url, context), LinkTarget(Url{"https://x.y/"}));
  }
  EXPECT_EQ(resolve_link_target(path, DeferredContext{}), LinkTarget(Unresolved{path}));
  // A file URL is treated as a path here: it is deferred like one, and refused where web addresses
  // alone are allowed.
  const LinkCandidate file_url = cand("file:///a.txt", LinkKind::FileUrl);
  EXPECT_EQ(resolve_link_target(file_url, DeferredContext{}), LinkTarget(Unresolved{file_url}));
  EXPECT_EQ(resolve_link_target(path, UrlsOnlyContext{}), std::nullopt);
  EXPECT_EQ(resolve_link_target(file_url, UrlsOnlyContext{}), std::nullopt);
}

// Underlines ask the kind alone: it must tell every candidate a link exactly when a context of
// that kind gives it a target, whatever the context's folder.
TEST(LinkTarget, AContextsKindTellsWhatResolvesInIt) {
  struct Case {
    LinkContext context;
    LinkContextKind kind;
  };
  // The local context appears a second time with an empty folder to show that the kind does not
  // depend on the folder.
  const std::vector<Case> contexts = {
      {LocalContext{"/home/u"}, LinkContextKind::local},
      {LocalContext{""}, LinkContextKind::local},
      {RemoteContext{"dev@box", "/srv", 2222}, LinkContextKind::remote},
      {DeferredContext{}, LinkContextKind::deferred},
      {UrlsOnlyContext{}, LinkContextKind::urls_only},
  };
  // One candidate for each link kind these tests use; a new kind needs an entry here, or the
  // comparison below will not cover it.
  const std::vector<LinkCandidate> candidates = {
      cand("https://a.io/x", LinkKind::HttpUrl),    cand("file:///tmp/a.txt", LinkKind::FileUrl),
      cand("C:\\work\\a.log", LinkKind::DrivePath), cand("/usr/lib/x", LinkKind::RootedPath),
      cand("~/notes.md", LinkKind::HomePath),       cand("./src/a.rs", LinkKind::RelativePath),
      cand("notes.md", LinkKind::FileName),
  };
  for (const Case& c : contexts) {
    EXPECT_EQ(link_context_kind(c.context), c.kind) << c.context.index();
    for (const LinkCandidate& candidate : candidates) {
      // Compares the two functions with each other instead of with fixed answers, so a rule
      // changed in just one of them fails here. Five contexts and seven candidates make 35
      // comparisons.
      EXPECT_EQ(resolves_in(candidate, c.kind), resolve_link_target(candidate, c.context).has_value())
          << candidate.text << " in context " << c.context.index();
    }
  }
}

TEST(LinkTarget, TargetsCarryTheDocumentKind) {
  const auto doc = resolve_link_target(cand("a/report.pdf", LinkKind::RelativePath), LocalContext{"/w"});
  const auto program = resolve_link_target(cand("a/setup.exe", LinkKind::RelativePath), LocalContext{"/w"});
  const auto script = resolve_link_target(cand("run.sh", LinkKind::FileName), RemoteContext{"h", "/w", {}});
  // Stops the test here if a target is missing, because the lines below dereference all three.
  ASSERT_TRUE(doc && program && script);
  // The flag follows the file's extension and is set for local and remote targets alike.
  EXPECT_TRUE(std::get<LocalPath>(*doc).safe_document_kind);
  EXPECT_FALSE(std::get<LocalPath>(*program).safe_document_kind);
  EXPECT_FALSE(std::get<RemotePath>(*script).safe_document_kind);
}

TEST(LinkTarget, JoinRemotePath) {
  // However many slashes meet at the seam, one is left.
  EXPECT_EQ(join_remote_path("/a/b//", "//c/d"), "/a/b/c/d");
  EXPECT_EQ(join_remote_path("", "c"), "/c");
  EXPECT_EQ(join_remote_path("/", "c"), "/c");
  // A relative base stays relative, and a backslash is kept as an ordinary character.
  EXPECT_EQ(join_remote_path("rel", "c\\d"), "rel/c\\d");
}

TEST(LinkTarget, RewriteLoopbackUrl) {
  struct Case {
    std::string url;
    std::string expected;
  };
  // The host alone is replaced; user, port, path, query and fragment stay, and the brackets around
  // ::1 go with it. The host begins after the last '@', so "a@b@localhost:1" becomes
  // "a@b@devbox:1". The URL comes back unchanged for another scheme, a host in capitals or a port
  // that is not a number.
  const std::vector<Case> cases = {
      {"http://localhost:3000/app?x=1", "http://devbox:3000/app?x=1"},
      {"https://user:pw@127.0.0.1/x", "https://user:pw@devbox/x"},
      {"http://[::1]:8080/", "http://devbox:8080/"},
      {"http://[::1]/", "http://devbox/"},
      {"http://0.0.0.0#frag", "http://devbox#frag"},
      {"http://localhost", "http://devbox"},
      {"http://LOCALHOST:3000/", "http://LOCALHOST:3000/"},
      {"http://example.com:3000/", "http://example.com:3000/"},
      {"ftp://localhost/", "ftp://localhost/"},
      {"http://localhost:x/", "http://localhost:x/"},
      {"http://a@b@localhost:1/", "http://a@b@devbox:1/"},
  };
  for (const Case& c : cases) EXPECT_EQ(rewrite_loopback_url(c.url, "devbox"), c.expected) << c.url;
}

TEST(LinkTarget, DocumentKind) {
  // Names without an extension, dot files and folders pass, and case is ignored, as "report.PDF"
  // shows.
  for (const char* yes :
       {"README", ".env", "report.PDF", "src/main.RS", "dir/", "C:\\a\\b.Md", "x.tar.gz", "a.ts"}) {
    EXPECT_TRUE(document_kind_for_path(yes)) << yes;
  }
  // A name that ends in a dot is refused, although a name with no dot at all passes.
  for (const char* no :
       {"a.exe", "a.dll", "setup.msi", "archive.", "run.sh", "app.desktop", "x.AppImage", "a.bin"}) {
    EXPECT_FALSE(document_kind_for_path(no)) << no;
  }
}

}  // namespace
}  // namespace velbrin::pathlink
