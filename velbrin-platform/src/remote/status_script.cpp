/*
 * Builds the shell scripts that query git and prompt history on a remote host, runs a script over
 * SSH, and cuts the printed text back into records. Builders and parsers share the marker
 * constants, and the order in which build_git_status_script echoes its markers is the order in
 * which parse_git_status_sections splits on them, so both must change together. The split function
 * returns views into its input, while the txfile sections are copies.
 */
#include "remote/status_script.h"

#include <fmt/format.h>

#include "app_paths/app_paths.h"
#include "base/unicode_text.h"
#include "git_info/git_parsers.h"
#include "remote/shell_quote.h"
#include "remote/ssh_command.h"

namespace velbrin::remote {
std::string build_git_status_script(std::string_view project_folder) {
  if (project_folder.empty()) return {};
  auto path = shell_escape_double_quoted(project_folder);
  // Commands are joined with ";" and errors are discarded, so a failing git command leaves an
  // empty block and the later markers are still printed. The trailing "; " lets another command be
  // appended.
  return fmt::format(
      "echo '{1}'; git -C \"{0}\" status --porcelain=v2 --branch 2>/dev/null; echo '{2}'; git -C \"{0}\" "
      "diff "
      "--shortstat 2>/dev/null; echo '{3}'; git -C \"{0}\" diff --cached --shortstat 2>/dev/null; echo "
      "'{4}'; git -C "
      "\"{0}\" rev-parse --show-toplevel --git-dir --git-common-dir 2>/dev/null; ",
      path, kGitMarker, kGitUnstagedMarker, kGitStagedMarker, kGitWorktreeMarker);
}

std::string codex_prompt_script(std::string_view project_folder) {
  auto path = shell_escape_double_quoted(project_folder);
  // Doubled braces are fmt escapes for the shell's own ${...}. The path sits inside quotes in the
  // case pattern, so a "*" in a folder name matches literally. The final printf puts the next
  // marker on a line of its own even if a file lacks a last newline.
  return fmt::format(
      "CDIR=\"${{CODEX_HOME:-$HOME/.codex}}\"; \\\n"
      "for c in $(ls -1t \"$CDIR\"/sessions/*/*/*/*.jsonl 2>/dev/null | head -40); do \\\n"
      "  case \"$(head -c 4096 \"$c\" 2>/dev/null)\" in \\\n"
      "    *\"\\\"cwd\\\":\\\"{0}\\\"\"*) \\\n"
      "      printf '{1}%s===\\n' \"$(basename \"$c\")\"; grep -h -e '\"type\":\"user_message\"' -e "
      "'\"type\":\"UserMessage\"' \"$c\" "
      "2>/dev/null; "
      "printf '\\n';; \\\n"
      "  esac; \\\n"
      "done",
      path, kTxfileMarker);
}

std::string claude_prompt_script(std::string_view project_folder) {
  // The closing quote is part of the needle, so "/srv/app" does not match a line for "/srv/app2".
  // The whole needle is escaped because it is placed inside double quotes.
  auto needle = shell_escape_double_quoted(fmt::format("\"project\":\"{}\"", project_folder));
  return fmt::format("grep -F -- \"{}\" \"$HOME/.claude/history.jsonl\" 2>/dev/null", needle);
}

IoResult<os::CommandOutput> run_ssh_script(const std::string& destination, std::optional<std::uint16_t> port,
                                           const std::string& script, std::chrono::seconds timeout) {
  ensure_app_paths();
  // The refusal comes before the command is built, so isolated mode starts no process.
  if (app_paths().is_isolated()) {
    return fail(IoError{IoErrorKind::permission_denied, "remote I/O is unavailable in isolated GUI mode"});
  }
  auto command = build_ssh_exec_command(destination, port, script);
  if (!command) return fail(IoError{IoErrorKind::invalid_input, command.error()});
  return os::run_system_command(command->program, command->args, os::CommandOptions{timeout, std::nullopt});
}

std::pair<std::string_view, std::string_view> split_marker_sections(std::string_view text,
                                                                    std::string_view marker) {
  // The full-line form also consumes the newlines around the marker: "a\nM\nb" gives "a" and "b".
  std::string line = fmt::format("\n{}\n", marker);
  if (auto at = text.find(line); at != std::string_view::npos) {
    return {text.substr(0, at), text.substr(at + line.size())};
  }
  // Needed when the marker opens the text, as after an empty block whose preceding marker already
  // consumed the newline. Here the newline after the marker stays: "M\nb" gives "" and "\nb".
  if (auto at = text.find(marker); at != std::string_view::npos) {
    return {text.substr(0, at), text.substr(at + marker.size())};
  }
  return {text, {}};
}

std::string resolve_remote_git_path(std::string_view base, std::string_view path) {
  // With base "/srv/app/", ".git" becomes "/srv/app/.git" and "/data/repo/.git" stays as it is.
  // Parts such as ".." are not resolved.
  if (path.starts_with('/')) return std::string(path);
  while (base.ends_with('/')) base.remove_suffix(1);
  return fmt::format("{}/{}", base, path);
}

std::optional<helper_wire::GitInfoWire> parse_git_status_sections(std::string_view text,
                                                                  std::string_view project_folder) {
  auto [status, rest] = split_marker_sections(text, kGitUnstagedMarker);
  auto [unstaged, rest2] = split_marker_sections(rest, kGitStagedMarker);
  auto [staged, rev_parse] = split_marker_sections(rest2, kGitWorktreeMarker);
  // With --branch, git prints header lines even for an unchanged tree, so a blank block means that
  // git reported nothing for this folder.
  if (trim_unicode_white_space(status).empty()) return std::nullopt;
  auto info = git_info::parse_porcelain_v2(status);
  // Unstaged 3 insertions and 1 deletion plus staged 2 insertions add 5 and 1 to the totals.
  for (auto stats : {unstaged, staged}) {
    auto [insertions, deletions] = git_info::parse_shortstat(stats);
    info.insertions += insertions;
    info.deletions += deletions;
  }
  std::vector<std::string_view> lines;
  while (!rev_parse.empty() && lines.size() < 3) {
    auto end = rev_parse.find('\n');
    if (auto line = trim_unicode_white_space(rev_parse.substr(0, end)); !line.empty()) lines.push_back(line);
    rev_parse = end == std::string_view::npos ? std::string_view() : rev_parse.substr(end + 1);
  }
  // The lines are the top level, git dir and common dir, in the order of the rev-parse options.
  // With fewer than three they can't be told apart, so the worktree is not set here.
  if (lines.size() == 3) {
    info.worktree = git_info::parse_worktree(lines[0], resolve_remote_git_path(project_folder, lines[1]),
                                             resolve_remote_git_path(project_folder, lines[2]));
  }
  return info;
}

std::vector<TxfileSection> parse_txfile_sections(std::string_view text) {
  std::vector<TxfileSection> sections;
  auto at = text.find(kTxfileMarker);
  while (at != std::string_view::npos) {
    auto start = at + kTxfileMarker.size();
    auto next = text.find(kTxfileMarker, start);
    auto piece = text.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start);
    // Must advance before the `continue`s below, or a malformed section would loop forever.
    at = next;
    auto newline = piece.find('\n');
    // A section cut off inside its header line is dropped. Sections with the same name are all
    // kept, in output order.
    if (newline == std::string_view::npos) continue;
    auto header = piece.substr(0, newline);
    if (header.size() < 3 || !header.ends_with("===")) continue;
    sections.push_back(
        {std::string(header.substr(0, header.size() - 3)), std::string(piece.substr(newline + 1))});
  }
  return sections;
}

}  // namespace velbrin::remote
