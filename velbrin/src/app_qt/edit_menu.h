#pragma once

// The text fields' context menu: Undo, Redo, Cut, Copy, Paste, Delete and Select All, each
// enabled from the field's real state. Running it blocks until it closes.

#include <QPoint>
#include <array>
#include <functional>
#include <optional>

#include "text_field/edit_commands.h"

class QWidget;

namespace velbrin::app_qt {

using EditMenuFlags = std::array<bool, text_field::kEditCommandCount>;

// Shows the menu with these enabled entries and answers the chosen command, none when dismissed.
using EditMenuRunner =
    std::function<std::optional<text_field::EditCommand>(const EditMenuFlags&, QPoint global)>;

// The native popup menu at a screen point.
std::optional<text_field::EditCommand> run_edit_menu(QWidget* owner, const EditMenuFlags& flags,
                                                     QPoint global);

// Whether the clipboard holds a text that is not empty.
bool clipboard_has_text();
void write_clipboard_text(const QString& text);

}  // namespace velbrin::app_qt
