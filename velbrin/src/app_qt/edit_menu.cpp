/*
 * Builds the popup from the shared entry table, runs it modally and maps the picked action back to
 * its command; small helpers read and write the system clipboard.
 */
#include "app_qt/edit_menu.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

namespace velbrin::app_qt {

std::optional<text_field::EditCommand> run_edit_menu(QWidget* owner, const EditMenuFlags& flags,
                                                     QPoint global) {
  QMenu menu(owner);
  std::array<QAction*, text_field::kEditCommandCount> actions{};
  for (const text_field::EditMenuEntry& entry : text_field::edit_menu_entries()) {
    // The command's value indexes both the flags and the actions, so it must stay below
    // kEditCommandCount.
    const auto index = static_cast<std::size_t>(entry.command);
    // Qt shows the text after the tab in the menu's shortcut column, without registering a
    // shortcut.
    QAction* action = menu.addAction(QString::fromStdString(entry.label) + QLatin1Char('\t') +
                                     QString::fromStdString(entry.accelerator));
    action->setEnabled(flags[index]);
    actions[index] = action;
    if (entry.command == text_field::EditCommand::Redo || entry.command == text_field::EditCommand::Delete)
      menu.addSeparator();
  }
  QAction* chosen = menu.exec(global);
  for (std::size_t i = 0; i < actions.size(); ++i) {
    // A dismissed menu gives null, and so does a slot that no entry filled; the null check keeps
    // the two from matching.
    if (chosen != nullptr && chosen == actions[i]) return static_cast<text_field::EditCommand>(i);
  }
  return std::nullopt;
}

bool clipboard_has_text() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard != nullptr && !clipboard->text().isEmpty();
}

void write_clipboard_text(const QString& text) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

}  // namespace velbrin::app_qt
