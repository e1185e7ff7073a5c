// Clicked files that ask before they open ("Open this file?") and clicked names that are
// searched for in the pane's folder, with the list of matches to pick from.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>

#include "../../support/blocking_jobs.h"
#include "../../support/drawn_look.h"
#include "../../support/message_printer.h"
#include "../../support/shell_pane.h"
#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "app/window_view.h"
#include "desktop/open_safety.h"
#include "element/default_styles.h"
#include "element/probe.h"
#include "panes/file_search.h"
#include "panes/open_confirmation.h"
#include "runtime/dialog_buttons.h"
#include "session/terminal.h"
#include "testing/temp_folder.h"
#include "theme/builtin_themes.h"
#include "vt/shared_screen.h"

namespace velbrin::panes {
namespace {

namespace fs = std::filesystem;
namespace te = runtime::terminal_event;
using element::Probe;
using Messages = std::vector<runtime::AppMessage>;
using test_support::RecordingOpener;
using testing_support::TempFolder;

constexpr runtime::WindowId kWindow{3};
// A second window, there to show that questions and lists stay out of windows they don't belong
// to.
constexpr runtime::WindowId kOtherWindow{4};

// Sparse, so a file of many megabytes takes no room.
fs::path make_file(const fs::path& path, std::uintmax_t size, bool executable = false) {
  fs::create_directories(path.parent_path());
  // The temporary stream is closed at the end of this statement, so the byte is written before the
  // file is resized.
  std::ofstream(path).put('x');
  fs::resize_file(path, size);
  // chmod sets the mode exactly, while a mode given at creation would be cut by the process's
  // umask.
  if (executable) ::chmod(path.c_str(), 0755);
  return path;
}

// Builds the address the opener is expected to get. Nothing is escaped, so it suits only names
// that need no percent-encoding.
std::string file_url(const fs::path& path) { return "file://" + path.string(); }

// Two 1280 × 800 windows; panes have screens but no children, and start in a folder.
struct Fixture {
  app::App app;
  RecordingOpener opener;
  // Holds the address of opener, which therefore has to be declared before it. Every address
  // handed to the desktop ends up in opener.opened.
  app::UpdateContext context{.desktop = &opener};
  // Owns the trees handed to probes; adding to a deque leaves the earlier ones in place.
  std::deque<runtime::AppElement> roots;

  Fixture() {
    for (const runtime::WindowId id : {kWindow, kOtherWindow}) {
      app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, id, runtime::WindowKind::Main});
      // The size is set by hand, since no real window reports one here. Cards and lists are placed
      // and clamped by it, so it has to match the size given to the probe.
      app.window_states.at(id).window_size = {1280, 800};
    }
    app::handle_window_focused(app, kWindow);
  }
  runtime::WindowState& window() { return app.window_states.at(kWindow); }
  // A pane whose session ended: links resolve in the folder it started in.
  dock::PaneId open_tab(std::optional<std::string> folder = std::nullopt) {
    pane_table::PaneSession session{.label = "shell", .cwd = std::move(folder)};
    // Gives the pane a screen of 80 by 24 without starting a process.
    session.terminal = session::new_terminal(vt::make_locked_screen(80, 24));
    session.exited->store(true);
    const dock::PaneId pane = app.panes.insert(std::move(session));
    // Puts the pane in the focused part of kWindow's dock. This is what makes a window show it,
    // and so what decides where a question about its files appears. The dereference relies on the
    // constructor having opened the window.
    window().dock.insert_tab(*window().dock.focused, 99, pane);
    return pane;
  }
  // Returns the task without running it, so a test can check that nothing was started, or run the
  // jobs itself.
  runtime::Task send(runtime::AppMessage message) {
    return app::app_update(app, std::move(message), context);
  }
  // Carries a task through to its end: its jobs run and their answers go back to the app, which is
  // how a notice such as "opened small.txt" comes about.
  void settle(runtime::Task task) { test_support::settle(app, std::move(task), context); }
  // Stands for a click on a link at (40, 30). With a search, the event also carries the bare file
  // name to look for and the full path that was clicked; without one, a missing file can only be
  // reported.
  runtime::Task click(dock::PaneId pane, const fs::path& path, bool with_search = false) {
    std::optional<std::pair<std::string, std::string>> search;
    if (with_search) search.emplace(path.filename().string(), path.string());
    return send(PaneTerminalEvent{te::OpenLink{pathlink::LocalPath{path, false}, search, 40, 30}, pane});
  }
  std::string notice() const { return app.status_notice ? app.status_notice->text : ""; }
  // Draws the window from the app's present state. A probe does not follow later changes, so tests
  // ask for a new one after each.
  Probe<runtime::AppMessage> probe(runtime::WindowId id = kWindow) {
    roots.push_back(app::window_view(app, id));
    return Probe<runtime::AppMessage>(roots.back(), {1280, 800});
  }
};

// The messages of a task's blocking jobs, run here.
Messages run_jobs(runtime::Task task) {
  // Answers are collected, not sent, so a test can compare them before the app acts on them. Items
  // other than blocking jobs are dropped.
  Messages messages;
  for (runtime::TaskItem& item : task.items) {
    if (auto* job = std::get_if<runtime::BlockingJob>(&item)) messages.push_back(job->run());
  }
  return messages;
}

TEST(OpenConfirmation, LargeOrUnknownFilesAskInTheWindowThatShowsThePane) {
  TempFolder folder;
  // The limit is 25 × 1024 × 1024 = 26,214,400 bytes, and a file of exactly that size already
  // asks, while one byte less opens. A file both large and of an unknown kind gets one reason that
  // names both.
  const struct {
    const char* name;
    std::uintmax_t size;
    std::string reason;  // empty: opens at once
  } cases[] = {
      {"small.txt", 10, ""},
      {"edge.txt", 26'214'399, ""},
      {"big.txt", 26'214'400, "This file is large (25 MB)."},
      {"dump.dat", 10, "This is a .dat file, a kind not known as a text document."},
      {"dump2.dat", 52'428'805, "This file is large (50 MB) and is a .dat file."},
  };
  for (const auto& c : cases) {
    // A new app for each case, so no question or notice is left over from the one before.
    Fixture f;
    const dock::PaneId pane = f.open_tab();
    const fs::path file = make_file(folder.path() / c.name, c.size);
    runtime::Task open = f.click(pane, file);
    // A task is returned only when the file opens straight away; a question is plain state in the
    // app and starts no job.
    EXPECT_EQ(open.empty(), !c.reason.empty()) << c.name << ": opens on the blocking pool, or asks";
    // Even a file that needs no question is not opened by the click itself, only once its job
    // runs.
    EXPECT_TRUE(f.opener.opened.empty()) << c.name;
    f.settle(std::move(open));
    if (c.reason.empty()) {
      EXPECT_FALSE(f.app.pending_open_file) << c.name;
      EXPECT_EQ(f.opener.opened, std::vector{file_url(file)}) << c.name;
      EXPECT_EQ(f.notice(), std::string("opened ") + c.name);
      continue;
    }
    EXPECT_TRUE(f.opener.opened.empty()) << c.name;
    ASSERT_TRUE(f.app.pending_open_file) << c.name;
    // Compares the whole question, including the flags left at their default, so a local file must
    // not be marked as remote.
    EXPECT_EQ(*f.app.pending_open_file,
              (runtime::PendingOpenFile{
                  .title = c.name, .message = c.reason, .path = file.string(), .window = kWindow}));
  }
}

TEST(OpenConfirmation, OpenAnywayOpensTheWaitingFileOnceAndCancelDropsIt) {
  TempFolder folder;
  const fs::path first = make_file(folder.path() / "first.dat", 10);
  const fs::path second = make_file(folder.path() / "second.dat", 10);
  Fixture f;
  const dock::PaneId pane = f.open_tab();
  // The returned tasks can be dropped: a .dat file asks, so there is no job to run.
  f.click(pane, first);
  f.click(pane, second);
  ASSERT_TRUE(f.app.pending_open_file);
  EXPECT_EQ(f.app.pending_open_file->title, "second.dat") << "a new question replaces the waiting one";

  f.settle(f.send(OpenFileAnyway{}));
  EXPECT_EQ(f.opener.opened, std::vector{file_url(second)});
  EXPECT_EQ(f.notice(), "opened second.dat");
  EXPECT_FALSE(f.app.pending_open_file);
  // The first answer took the question away, so a second press, such as a double click, must not
  // open the file again.
  f.send(OpenFileAnyway{});
  EXPECT_EQ(f.opener.opened.size(), 1u) << "nothing waits any more";

  // The question can also arrive as a message of its own; it then waits and is cancelled just like
  // one raised by a click.
  f.send(AskOpenFile{{.title = "first.dat", .message = "why", .path = first.string(), .window = kWindow}});
  ASSERT_TRUE(f.app.pending_open_file);
  f.send(CancelOpenFile{});
  EXPECT_FALSE(f.app.pending_open_file);
  EXPECT_EQ(f.opener.opened.size(), 1u);
}

TEST(OpenConfirmation, AFileInAPaneNoWindowShowsOpensWithoutAsking) {
  TempFolder folder;
  const fs::path big = make_file(folder.path() / "big.log", 30'000'000);
  Fixture f;
  // Known to the app but in no window's dock, so there is nowhere to put the question. At
  // 30,000,000 bytes the file is over the limit and would have asked in a visible pane.
  const dock::PaneId pane = f.app.panes.insert({.label = "hidden"});
  f.settle(f.click(pane, big));
  EXPECT_FALSE(f.app.pending_open_file);
  EXPECT_EQ(f.opener.opened, std::vector{file_url(big)});
}

// The desktop would run these, so neither a click nor "Open anyway" hands them over.
TEST(OpenConfirmation, ProgramsAreNeverOpenedAskedOrNot) {
  TempFolder folder;
  // Both marks of a program are covered: this one has execute permission under a data file's name,
  // the launcher below has only its extension.
  const fs::path tool = make_file(folder.path() / "tool.dat", 10, true);
  const fs::path launcher = make_file(folder.path() / "start.desktop", 10);
  const fs::path later = make_file(folder.path() / "later.dat", 10);
  Fixture f;
  const dock::PaneId pane = f.open_tab();
  // The program check comes before the question: by its name alone, a .dat file would have been
  // asked about.
  f.click(pane, tool);
  EXPECT_EQ(f.notice(), "won't run programs: tool.dat");
  f.click(pane, launcher);
  EXPECT_EQ(f.notice(), "won't run programs: start.desktop");
  EXPECT_FALSE(f.app.pending_open_file) << "a program is refused, not asked about";

  // Made executable while the question waited: checked again before it goes.
  f.click(pane, later);
  ASSERT_TRUE(f.app.pending_open_file);
  ::chmod(later.c_str(), 0700);
  f.send(OpenFileAnyway{});
  EXPECT_EQ(f.notice(), "won't run programs: later.dat");

  // A file flagged as remote is not on this machine, so even a confirmed question ends in a notice
  // and the opener isn't called.
  f.send(AskOpenFile{{.title = "x", .flags = runtime::kOpenFileRemote, .path = "/srv/x", .window = kWindow}});
  f.send(OpenFileAnyway{});
  EXPECT_EQ(f.notice(), "can't open for this target");
  // Covers the whole test: neither the two clicks nor the two confirmed questions reached the
  // desktop.
  EXPECT_TRUE(f.opener.opened.empty());
}

TEST(OpenConfirmation, ProgramsAreKnownByTheirPermissionsOrTheirKind) {
  using Kind = desktop::LocalOpenKind;
  TempFolder folder;
  const fs::path tool = make_file(folder.path() / "tool", 4, true);
  // A document's name on the link, an executable as its target.
  fs::create_symlink(tool, folder.path() / "notes-link.txt");
  // Links named as documents that lead to a launcher and a script, neither of them executable.
  fs::create_symlink(make_file(folder.path() / "evil.desktop", 4), folder.path() / "launcher-notes.txt");
  fs::create_symlink(make_file(folder.path() / "script.sh", 4), folder.path() / "link-script.txt");
  const fs::path pipe = folder.path() / "feed.txt";
  // A pipe with a text file's name: what the file is decides before its extension does.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // make_file runs while the table is built, so the files exist before the first check.
  // "Setup.EXE" shows that the case of an extension doesn't matter. The folder must come out as a
  // folder although directories normally carry execute bits, so permission alone doesn't make a
  // program.
  const struct {
    fs::path path;
    Kind kind;
  } cases[] = {
      {make_file(folder.path() / "notes.txt", 4), Kind::document},
      {make_file(folder.path() / "archive.tar.gz", 4), Kind::document},
      {make_file(folder.path() / "no-extension", 4), Kind::document},
      {make_file(folder.path() / "dump.dat", 4), Kind::other_file},
      {folder.path(), Kind::folder},
      {tool, Kind::program},
      {folder.path() / "notes-link.txt", Kind::program},  // the link's target decides
      {folder.path() / "launcher-notes.txt", Kind::program},
      {folder.path() / "link-script.txt", Kind::program},
      {make_file(folder.path() / "Setup.EXE", 4), Kind::program},
      {make_file(folder.path() / "install.sh", 4), Kind::program},
      {make_file(folder.path() / "app.AppImage", 4), Kind::program},
      {pipe, Kind::special},
      {folder.path() / "missing.txt", Kind::missing},
  };
  for (const auto& c : cases) EXPECT_EQ(desktop::local_open_kind(c.path), c.kind) << c.path;
}

// The desktop's answer arrives as OpenResult; its handler leaves the notice and starts nothing.
TEST(OpenResult, TheDesktopsAnswerBecomesTheNotice) {
  TempFolder folder;
  const fs::path notes = make_file(folder.path() / "notes.txt", 4);
  const struct {
    // A success carries the name to show, a failure the address that could not be opened.
    OpenResult result;
    std::string notice;
  } cases[] = {
      {{std::string("notes.txt")}, "opened notes.txt"},
      {{fail(file_url(notes))}, "open failed: " + file_url(notes)},
  };
  for (const auto& c : cases) {
    Fixture f;
    EXPECT_TRUE(f.send(c.result).empty()) << c.notice;
    EXPECT_EQ(f.notice(), c.notice);
  }

  // A desktop that refuses: the job's answer names the address.
  Fixture f;
  const dock::PaneId pane = f.open_tab();
  // The opener still records the address it turns down, so the test can tell a refusal from an
  // open that was not tried.
  f.opener.accept = false;
  // The answer is looked at here and not sent on; the cases above already cover what its handler
  // does.
  const Messages answers = run_jobs(f.click(pane, notes));
  EXPECT_EQ(answers, Messages{OpenResult{fail(file_url(notes))}});
  EXPECT_EQ(f.opener.opened, std::vector{file_url(notes)});
}

// A link is asked about by what it leads to: a page behind a text file's name, or any file whose
// kind is not the one its name says.
TEST(OpenConfirmation, ALinkIsAskedAboutByTheFileItLeadsTo) {
  TempFolder folder;
  const fs::path page = folder.path() / "page.txt";
  fs::create_symlink(make_file(folder.path() / "page.html", 10), page);
  const fs::path renamed = folder.path() / "notes.txt";
  // Both names are ordinary document kinds, so the mismatch between them is the only reason to
  // ask.
  fs::create_symlink(make_file(folder.path() / "notes.md", 10), renamed);
  const fs::path plain = folder.path() / "same.txt";
  fs::create_symlink(make_file(folder.path() / "real.txt", 10), plain);
  for (const fs::path& asked : {page, renamed}) {
    Fixture f;
    // Settled so that an open wrongly started would show up in opener.opened.
    f.settle(f.click(f.open_tab(), asked));
    EXPECT_TRUE(f.opener.opened.empty()) << asked;
    ASSERT_TRUE(f.app.pending_open_file) << asked;
    // The reason names the kind of the file the link leads to.
    EXPECT_EQ(f.app.pending_open_file->message,
              asked == page ? "This is an HTML page: the browser that opens it runs the scripts it holds."
                            : "This link's name says a .txt file, but it leads to a .md file.")
        << asked;
  }
  Fixture f;
  f.settle(f.click(f.open_tab(), plain));
  EXPECT_FALSE(f.app.pending_open_file) << "a link to a file of its own kind opens at once";
  // The address is the link's own path, not that of its target: the target only decides whether to
  // ask.
  EXPECT_EQ(f.opener.opened, std::vector{file_url(plain)});
}

// The reason names the kind as a user knows it, not a kind the program failed to know.
TEST(OpenConfirmation, ReasonTextsNameTheKind) {
  // Calls the text function directly: it gets the two findings, large and unknown, as flags, so no
  // file of these sizes is needed. Megabytes are rounded down: 1,048,575 + 26,214,400 bytes is
  // just short of 26 MB and reads as 25, and 2^40 bytes is 1048576 MB. The dot that starts
  // ".profile" doesn't begin an extension.
  const struct {
    const char* name;
    bool large;
    std::uint64_t size;
    bool unknown;
    const char* reason;
  } cases[] = {
      {"page.html", false, 5, true,
       "This is an HTML page: the browser that opens it runs the scripts it holds."},
      {"PAGE.HTM", false, 5, true,
       "This is an HTML page: the browser that opens it runs the scripts it holds."},
      {"saved.mht", false, 5, true,
       "This is a saved web page: the browser that opens it runs the scripts it holds."},
      {"logo.svg", false, 5, true,
       "This is an SVG image: the browser that opens it runs the scripts it holds."},
      {"run-me", false, 5, true,
       "This is a file without an extension: the desktop tells what opens it from its contents, and may run "
       "it."},
      {".profile", false, 5, true,
       "This is a file without an extension: the desktop tells what opens it from its contents, and may run "
       "it."},
      {"dump.dat", false, 5, true, "This is a .dat file, a kind not known as a text document."},
      {"big.txt", true, 1'048'575 + 26'214'400, false, "This file is large (25 MB)."},
      {"huge.bin", true, 1ull << 40, true, "This file is large (1048576 MB) and is a .bin file."},
      {"huge", true, 1ull << 40, true, "This file is large (1048576 MB) and is a file without an extension."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(open_confirmation_text(c.name, c.large, c.size, c.unknown), c.reason) << c.name;
}

TEST(OpenConfirmationView, TheCardShowsOnlyInItsWindowAndItsButtonsAnswer) {
  Fixture f;
  f.send(AskOpenFile{{.title = "dump.dat",
                      .message = "This is a .dat file, a kind not known as a text document.",
                      .path = "/tmp/dump.dat",
                      .window = kWindow}});
  Probe<runtime::AppMessage> probe = f.probe();
  const std::uint32_t card = probe.find_id("open-file-confirmation").value();
  EXPECT_EQ(probe.rect(card).width, 440);
  EXPECT_EQ(probe.find_text("Open this file?").size(), 1u);
  EXPECT_EQ(probe.find_text("dump.dat").size(), 1u);
  EXPECT_EQ(probe.find_text("This is a .dat file, a kind not known as a text document.").size(), 1u);
  EXPECT_EQ(probe.press(probe.find_pressable("Open anyway").value()), Messages{OpenFileAnyway{}});
  EXPECT_EQ(probe.press(probe.find_pressable("Cancel").value()), Messages{CancelOpenFile{}});
  // The backdrop counts as Cancel, so a stray press drops the question and opens nothing.
  EXPECT_EQ(probe.press_at({60, 60}), Messages{CancelOpenFile{}}) << "a press beside the card cancels";
  // 6 in from the corner lies on the card but on neither button. If the press went through to the
  // backdrop, it would cancel the question.
  const element::Rect box = probe.rect(card);
  EXPECT_TRUE(probe.press_at({box.x + 6, box.y + 6}).empty()) << "the card itself swallows presses";

  EXPECT_FALSE(f.probe(kOtherWindow).find_id("open-file-confirmation").has_value());
  // Closing sessions hides the card without dropping the question, so it must still be in the
  // app's state afterwards.
  f.app.pending_shutdown = runtime::PendingShutdown{{}, runtime::ExitAfterShutdown{}};
  EXPECT_FALSE(f.probe().find_id("open-file-confirmation").has_value()) << "not while sessions close";
  EXPECT_TRUE(f.app.pending_open_file) << "the question still waits";
}

// WCAG 2 contrast of two colours.
double contrast(element::Color a, element::Color b) {
  // Turns an sRGB channel between 0 and 1 into linear light: a straight line near black, a power
  // curve above it.
  const auto linear = [](float c) { return c <= 0.03928f ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  const auto luminance = [&](element::Color c) {
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
  };
  const double one = luminance(a), other = luminance(b);
  // The lighter colour goes on top, so the order of arguments doesn't matter. Equal colours give
  // 1, and black on white gives 1.05 / 0.05 = 21. Alpha is left out, so both colours are taken as
  // opaque.
  return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

// Each label reads on its button in every theme, light ones included, and only "Open anyway" is
// filled: a button without a style of its own is drawn in the toolkit's filled primary look.
TEST(OpenConfirmationView, BothButtonsReadInEveryThemeAndOnlyOpenAnywayIsFilled) {
  for (const std::string_view id : theme::kBuiltinThemeIds) {
    SCOPED_TRACE(std::string(id));
    Fixture f;
    // Set before the view is built, since the card takes its colours from the theme at that
    // moment.
    f.app.theme = theme::builtin_theme(theme::builtin_theme_for_id(id));
    const bool dark = f.app.theme.appearance == theme::ThemeAppearance::dark;
    f.send(
        AskOpenFile{{.title = "page.html", .message = "why", .path = "/tmp/page.html", .window = kWindow}});
    Probe<runtime::AppMessage> probe = f.probe();
    for (const auto& [id_of_button, label_text] :
         {std::pair{"open-file-cancel", "Cancel"}, std::pair{"open-file-anyway", "Open anyway"}}) {
      SCOPED_TRACE(label_text);
      const std::uint32_t button = probe.find_id(id_of_button).value();
      const auto& props = std::get<element::ButtonProps>(probe.tree().node(button).props);
      const element::ButtonStyle look = probe.button_style(button);
      // A button without a style is coloured by the toolkit's own theme, not the app's, so the one
      // matching the theme's appearance is needed to know its fill.
      const element::ToolkitTheme stock = dark ? element::kDarkToolkitTheme : element::kLightToolkitTheme;
      // The colour really behind the label: the style's background, the surface colour when the
      // style sets none, or the stock primary when there is no style at all.
      const element::Color fill =
          props.style ? look.background.value_or(f.app.theme.color(theme::ThemeSlot::bg_surface))
                      : stock.primary;
      const auto labels = probe.find_text(label_text);
      ASSERT_EQ(labels.size(), 1u);
      const auto& text = std::get<element::TextProps>(probe.tree().node(labels[0]).props);
      // The label's own colour wins, then the style's text colour; without a style the label
      // counts as white.
      const element::Color ink = text.color.value_or(props.style ? look.text_color : element::kWhite);
      // At least the contrast of the accent and the text colour every filled button draws on it; the
      // dark label on the stock blue these buttons once had reads at little more than 2.
      EXPECT_GE(contrast(ink, fill), 3.0);
    }
    const std::uint32_t cancel = probe.find_id("open-file-cancel").value();
    // Contrast alone would not catch a Cancel button that lost its style, because a stock filled
    // button can be readable too.
    EXPECT_TRUE(std::get<element::ButtonProps>(probe.tree().node(cancel).props).style)
        << "Cancel is drawn as the stock filled button";
    EXPECT_TRUE(test_support::drawn_as(probe, cancel, runtime::dialog_secondary_style(f.app.theme)));
    EXPECT_TRUE(test_support::drawn_as(probe, probe.find_id("open-file-anyway").value(),
                                       runtime::primary_button_style(f.app.theme)));
  }
}

TEST(FileLinkSearch, AMissingFileIsLookedForInThePanesFolderAndPickedFromTheList) {
  TempFolder folder;
  const fs::path root = folder.path();
  // Five candidates, of which three should match. "old main.rs" counts because the name follows a
  // space, "xmain.rs" doesn't because a letter runs into it, and the one under node_modules is
  // passed over.
  for (const char* path :
       {"src/main.rs", "app/src/main.rs", "node_modules/main.rs", "old main.rs", "xmain.rs"})
    make_file(root / path, 4);
  Fixture f;
  const dock::PaneId pane = f.open_tab(root.string());
  // Doesn't exist, which is what sets off the search. It shares app/src with the first match, src
  // with the second and no folder with the third, and that gives their order.
  const fs::path clicked = root / "lib/app/src/main.rs";

  // The notice comes from the click itself; the job's answer has not reached the app yet.
  const Messages found = run_jobs(f.click(pane, clicked, true));
  EXPECT_EQ(f.notice(), "searching main.rs…");
  const Messages expected{FileLinkCandidatesFound{{"app/src/main.rs", "src/main.rs", "old main.rs"},
                                                  pathlink::LocalContext{root.string()},
                                                  {40, 30},
                                                  false}};
  ASSERT_EQ(found, expected) << "ranked by the folders shared with the clicked path";
  // Several matches only open the list, so there is no task to run.
  EXPECT_TRUE(f.send(found.front()).empty());
  ASSERT_TRUE(f.app.file_link_choice);
  EXPECT_EQ(f.app.file_link_choice->window, kWindow);

  Probe<runtime::AppMessage> probe = f.probe();
  const std::uint32_t entry = probe.find_pressable("src/main.rs").value();
  EXPECT_EQ(probe.rect(entry).x, 40 + 4) << "at the click, inside the card's padding";
  // The number is the entry's place in the list as ranked, where "src/main.rs" is second.
  EXPECT_EQ(probe.press(entry), Messages{FileLinkCandidateChosen{1}});
  EXPECT_FALSE(f.probe(kOtherWindow).find_pressable("src/main.rs").has_value());

  // Choosing closes the list and opens the entry below the searched folder, as the address shows.
  f.settle(f.send(FileLinkCandidateChosen{1}));
  EXPECT_FALSE(f.app.file_link_choice);
  EXPECT_EQ(f.opener.opened, std::vector{file_url(root / "src/main.rs")});
}

TEST(FileLinkSearch, NoSearchWithoutAFileNameOrAFolder) {
  TempFolder folder;
  make_file(folder.path() / "src/main.rs", 4);
  // A search would find src/main.rs under this name, so the empty tasks below show that none was
  // started, not that one found nothing.
  const fs::path clicked = folder.path() / "main.rs";
  Fixture f;
  const dock::PaneId in_folder = f.open_tab(folder.path().string());
  EXPECT_TRUE(f.click(in_folder, clicked, false).empty());
  EXPECT_EQ(f.notice(), "not found: " + clicked.string());
  const dock::PaneId nowhere = f.open_tab();
  EXPECT_TRUE(f.click(nowhere, clicked, true).empty()) << "a pane without a folder offers no search";
  EXPECT_EQ(f.notice(), "not found: " + clicked.string());
  // filename() is empty for a path that ends in a separator, so the search has no name to look
  // for.
  const fs::path gone_folder = folder.path() / "gone/";
  EXPECT_TRUE(f.click(in_folder, gone_folder, true).empty()) << "a text ending in a separator names no file";
  EXPECT_EQ(f.notice(), "not found: " + gone_folder.string());
}

TEST(FileLinkSearch, OneMatchOpensAtOnceNoneLeavesANoticeAndStaleChoicesDoNothing) {
  TempFolder folder;
  const fs::path only = make_file(folder.path() / "docs/guide.md", 4);
  Fixture f;
  const dock::PaneId pane = f.open_tab(folder.path().string());
  const pathlink::LocalContext context{folder.path().string()};
  // Builds the answer a finished search would send, so each number of matches can be tried without
  // a search.
  const auto found = [&](std::vector<std::string> candidates) {
    return FileLinkCandidatesFound{std::move(candidates), context, {700, 500}, false};
  };

  // None of these files exist, which is fine: a list of several names is shown without opening any
  // of them.
  f.send(found({"a/one.md", "b/one.md"}));
  f.send(found({"c/two.md", "d/two.md", "e/two.md"}));
  ASSERT_TRUE(f.app.file_link_choice);
  EXPECT_EQ(f.app.file_link_choice->candidates.size(), 3u) << "the newer list replaces the older";
  f.send(found({}));
  EXPECT_EQ(f.notice(), "not found in project");
  EXPECT_TRUE(f.app.file_link_choice) << "a search without matches leaves the list";

  // Three candidates have the indices 0 to 2, so 3 is the first one past the end.
  f.send(FileLinkCandidateChosen{3});
  EXPECT_FALSE(f.app.file_link_choice) << "an index past the list closes it";
  EXPECT_TRUE(f.opener.opened.empty());
  f.send(FileLinkCandidateChosen{0});
  EXPECT_TRUE(f.opener.opened.empty()) << "no list, nothing to choose";

  // Settled, unlike the calls above, because a single match goes straight on to an open job.
  f.settle(f.send(found({"docs/guide.md"})));
  EXPECT_FALSE(f.app.file_link_choice);
  EXPECT_EQ(f.opener.opened, std::vector{file_url(only)}) << "a single match opens without a list";

  f.send(found({"a", "b"}));
  f.send(FileLinkCandidatesDismissed{});
  EXPECT_FALSE(f.app.file_link_choice);

  // A search started to share a file hands the single match on as the pane's share request.
  FileLinkCandidatesFound to_share = found({"docs/guide.md"});
  to_share.share = true;
  // Calls the handler directly to see the message it returns. The search result names no pane, so
  // the handler has to find it from the app's state; the position of the click is carried along
  // unchanged.
  EXPECT_EQ(file_link_candidates_found(f.app, f.app, f.app, to_share),
            std::optional<runtime::AppMessage>(PaneTerminalEvent{
                te::ShareFiles{pathlink::LocalPath{only, true}, std::nullopt, 700, 500}, pane}));
}

TEST(FileMatchChooser, StaysInsideTheWindowAndAPressBesideItDismissesIt) {
  Fixture f;
  // Put in place by hand near the bottom right corner. A card 228 wide and 96 high at (1200, 780)
  // would run past both edges of the window, so it is moved back until it just fits.
  f.app.file_link_choice = runtime::FileLinkChoice{
      {"a/x.txt", "b/x.txt", "c/x.txt"}, pathlink::LocalContext{"/"}, {1200, 780}, false, kWindow};
  Probe<runtime::AppMessage> probe = f.probe();
  const element::Rect first = probe.rect(probe.find_pressable("a/x.txt").value());
  // 228 wide, 3 rows: 28 × 3 + 8 + 2 × 2 high.
  EXPECT_EQ(first.x, 1280 - 228 + 4);
  EXPECT_EQ(first.y, 800 - 96 + 4);
  EXPECT_EQ(probe.press_at({10, 400}), Messages{FileLinkCandidatesDismissed{}});

  f.app.file_link_choice->candidates.clear();
  f.app.file_link_choice->position = {10, 10};
  // Drawn again, since the earlier probe still shows the list as it was before the change.
  probe = f.probe();
  EXPECT_EQ(probe.press_at({500, 500}), Messages{FileLinkCandidatesDismissed{}}) << "also with no entries";
}

}  // namespace
}  // namespace velbrin::panes
