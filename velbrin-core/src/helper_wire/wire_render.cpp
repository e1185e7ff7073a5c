/*
 * Builds the diagnostic text of helper records as names with braced fields, bracketed lists and
 * Some/None for optionals. The overloads of value turn a single member into text, Fields joins
 * those pieces, and the render functions combine both for one record. Nested records make the two
 * sets call each other: DockStatsWire reaches GitInfoWire through the optional template, whose
 * value overload calls render again. Members are listed by hand, so a new one stays out of the
 * text until it is added to its chain.
 */
#include <fmt/format.h>

#include <type_traits>

#include "base/debug_literal.h"
#include "helper_wire/wire_records.h"

namespace velbrin::helper_wire {
namespace {

// Renders "Name { key: value, ... }" from (key, rendered value) pairs.
class Fields {
 public:
  explicit Fields(std::string_view name) : out_(name) {}
  // Inserts `value` as it stands, so quoting must already have happened. Adding a=1 and b=2 to "X"
  // and calling done() gives "X { a: 1, b: 2 }".
  Fields& add(std::string_view key, const std::string& value) {
    out_ += first_ ? " { " : ", ";
    first_ = false;
    out_ += fmt::format("{}: {}", key, value);
    return *this;
  }
  // With no field added no brace was opened, so the bare name comes back without a closing one.
  std::string done() const { return first_ ? out_ : out_ + " }"; }

 private:
  std::string out_;
  bool first_ = true;
};

std::string value(const std::string& text) { return debug_literal(text); }
// A pointer converts to bool in preference to std::string, so a bare string literal passed to
// value would choose this overload and print "true". Pass a std::string.
std::string value(bool flag) { return flag ? "true" : "false"; }
// Both unsigned widths have an exact match; a plain int would fit several overloads equally well
// and not compile.
std::string value(std::uint32_t number) { return fmt::format("{}", number); }
std::string value(std::uint64_t number) { return fmt::format("{}", number); }
std::string value(float number) { return fmt::format("{}", number); }
std::string value(AgentTool tool) { return std::string(kAgentToolNames[static_cast<int>(tool)]); }
std::string value(HelperErrorCode code) { return std::string(kErrorCodeNames[static_cast<int>(code)]); }
std::string value(const WorktreeInfoWire& worktree) {
  return Fields("WorktreeInfoWire")
      .add("name", value(worktree.name))
      .add("repo", value(worktree.repo))
      .done();
}
std::string value(const GitInfoWire& git) { return render(git); }
std::string value(const SessionMeta& meta) {
  return Fields("SessionMeta")
      .add("tool", value(meta.tool))
      .add("id", value(meta.id))
      .add("title", value(meta.title))
      .add("started_at_ms", value(meta.started_at_ms))
      .add("updated_at_ms", value(meta.updated_at_ms))
      .add("size_bytes", value(meta.size_bytes))
      .done();
}
std::string value(const DirEntryMeta& entry) {
  return Fields("DirEntryMeta")
      .add("name", value(entry.name))
      .add("is_dir", value(entry.is_dir))
      .add("size", value(entry.size))
      .done();
}
// The overloads for the contained types must stand above this template: ordinary lookup from a
// template sees only earlier declarations, and argument-dependent lookup does not reach into the
// unnamed namespace.
template <class T>
std::string value(const std::optional<T>& maybe) {
  return maybe ? fmt::format("Some({})", value(*maybe)) : std::string("None");
}
template <class T>
std::string value(const std::vector<T>& items) {
  std::string out = "[";
  // A size above 1 means an item already follows the bracket, so the comma goes only between
  // items; an empty vector gives "[]".
  for (const auto& item : items) out += (out.size() > 1 ? ", " : "") + value(item);
  return out + "]";
}
std::string value(const std::map<std::string, std::string>& extra) {
  std::string out = "{";
  for (const auto& [key, text] : extra) {
    out += (out.size() > 1 ? ", " : "") + fmt::format("{}: {}", debug_literal(key), debug_literal(text));
  }
  return out + "}";
}

}  // namespace

std::string render(const StatMeta& meta) {
  return Fields("StatMeta")
      .add("path", value(meta.path))
      .add("is_dir", value(meta.is_dir))
      .add("size", value(meta.size))
      .add("mode", value(meta.mode))
      .add("modified_ms", value(meta.modified_ms))
      .done();
}

std::string render(const GitInfoWire& git) {
  return Fields("GitInfoWire")
      .add("branch", value(git.branch))
      .add("dirty", value(git.dirty))
      .add("changed", value(git.changed))
      .add("staged", value(git.staged))
      .add("insertions", value(git.insertions))
      .add("deletions", value(git.deletions))
      .add("ahead", value(git.ahead))
      .add("behind", value(git.behind))
      .add("worktree", value(git.worktree))
      .done();
}

std::string render(const DockStatsWire& stats) {
  return Fields("DockStatsWire")
      .add("git", value(stats.git))
      .add("used_tokens", value(stats.used_tokens))
      .add("limit_tokens", value(stats.limit_tokens))
      .add("five_hour_pct", value(stats.five_hour_pct))
      .add("week_pct", value(stats.week_pct))
      .add("extra", value(stats.extra))
      .done();
}

std::string render(const ErrorPayload& error) {
  return Fields("ErrorPayload").add("code", value(error.code)).add("message", value(error.message)).done();
}

// The name comes from the index and the body from the visited type, so both rely on a variant that
// holds a value; a valueless one has index npos, which is no valid subscript.
std::string render(const Response& response) {
  std::string_view name = kResponseNames[response.index()];
  return std::visit(
      [&](const auto& r) -> std::string {
        using R = std::decay_t<decltype(r)>;
        namespace v = response;
        if constexpr (std::is_same_v<R, v::HelloOk>) {
          return Fields(name)
              .add("protocol_version", value(r.protocol_version))
              .add("helper_version", value(r.helper_version))
              .done();
        } else if constexpr (std::is_same_v<R, v::Sessions> || std::is_same_v<R, v::DirEntries>) {
          return Fields(name).add("items", value(r.items)).done();
        } else if constexpr (std::is_same_v<R, v::Stat>) {
          // Answers that wrap one record are written with parentheses, as in "Stat(StatMeta {
          // path: ... })".
          return fmt::format("{}({})", name, render(r.meta));
        } else if constexpr (std::is_same_v<R, v::DockStats>) {
          return fmt::format("{}({})", name, render(r.stats));
        } else if constexpr (std::is_same_v<R, v::Error>) {
          return fmt::format("{}({})", name, render(r.error));
        } else if constexpr (std::is_same_v<R, v::DownloadStarted>) {
          return Fields(name).add("stream_id", value(r.stream_id)).add("size", value(r.size)).done();
        } else if constexpr (std::is_same_v<R, v::DownloadChunk>) {
          return Fields(name).add("stream_id", value(r.stream_id)).add("eof", value(r.eof)).done();
        } else if constexpr (std::is_same_v<R, v::ShutdownAck>) {
          return std::string(name);
        } else {
          // Serves the three upload answers. A new alternative without stream_id fails to compile
          // here, but one that has it would land here with its other members left out.
          return Fields(name).add("stream_id", value(r.stream_id)).done();
        }
      },
      response);
}

}  // namespace velbrin::helper_wire
