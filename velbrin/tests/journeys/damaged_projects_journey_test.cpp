// A user adds a project while projects.toml is damaged: the project dialog says what is wrong
// with the file, a save is refused in the dialog itself, and neither the file nor what the user
// typed is lost.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <string>

#include "support/journey_names.h"

namespace {

constexpr char kDamaged[] = "version = [\n";

// Where the dialog is drawn in the window of the default size, with room around it; and, while it
// shows its error, the inside of its two fields and the error's line, each read alone (a box
// that cuts the text's glyphs is misread).
constexpr Rect kDialog{300, 140, 630, 320};
constexpr Rect kNameField{326, 248, 280, 21};
constexpr Rect kFolderField{324, 319, 240, 24};
constexpr Rect kErrorLine{316, 350, 600, 42};

TEST(DamagedProjectsJourney, SavingAProjectIsRefusedInItsDialogAndKeepsTheFileAndTheInput) {
  Journey journey(JourneyOptions{.config_files = {{"projects.toml", kDamaged}}});
  ASSERT_TRUE(journey.shown());
  const auto dialog_text = [&] { return read_text(journey.settled_shot(), kDialog); };

  journey.click(285, 110);  // "+P" in the Projects header
  ASSERT_TRUE(eventually([&] { return says(dialog_text(), "Choose a target"); }, kHangDeadline))
      << dialog_text();
  journey.click(615, 274);  // "Local"
  std::string said;
  EXPECT_TRUE(eventually(
      [&] {
        said = dialog_text();
        return says(said, "Project name") && says(said, "invalid projects.toml");
      },
      kHangDeadline))
      << "the dialog read: " << said << "\n"
      << journey.log();

  journey.type("demo");
  journey.tap(XK_Tab);
  journey.type("/tmp");
  journey.click(879, 413);  // "Save", once the form is filled
  std::string name, folder, error;
  EXPECT_TRUE(eventually(
      [&] {
        const velbrin::test_support::Shot shot = journey.settled_shot();
        name = read_text(shot, kNameField);
        folder = read_text(shot, kFolderField);
        error = read_text(shot, kErrorLine);
        return says(name, "demo") && says(folder, "tmp") && says(error, "invalid projects.toml");
      },
      kHangDeadline))
      << "the dialog read: " << name << " | " << folder << " | " << error << "\n"
      << journey.log();
  journey.shot("damaged-projects-refused");
  EXPECT_EQ(file_bytes(journey.config_folder() / "projects.toml"), kDamaged);
  // The log says why no project was loaded, not that there was no file.
  EXPECT_NE(journey.log().find("projects.toml could not be loaded"), std::string::npos) << journey.log();
  EXPECT_EQ(journey.log().find("no projects.toml found"), std::string::npos) << journey.log();
}

}  // namespace
