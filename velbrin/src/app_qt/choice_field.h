#pragma once

// The searchable drop-down on a real editable QComboBox. The query and the options belong to the
// application: typing reports the whole query, the application filters the options, and the
// next rebuild hands them back.

#include <QComboBox>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "element/style.h"

namespace velbrin::app_qt {

struct ChoiceFieldCallbacks {
  std::function<void(std::string)> on_query;
  std::function<void(std::size_t)> on_select;
  std::function<void(std::size_t)> on_hover;
  std::function<void()> on_close;
};

class ChoiceField final : public QComboBox {
 public:
  explicit ChoiceField(QWidget* parent = nullptr);

  void set_callbacks(ChoiceFieldCallbacks callbacks) { callbacks_ = std::move(callbacks); }
  void set_options(const std::vector<std::string>& labels);
  // The query as the application holds it; `shown_empty` is what the empty field shows (the
  // current selection, else the placeholder).
  void set_query(const std::string& query, const std::string& shown_empty);
  // The open list's look. The list is a window of its own: it must not inherit the field's
  // transparent base, which an X server without compositing shows as black.
  void set_menu_style(const element::MenuStyle& style);

  void hidePopup() override;

 protected:
  void focusOutEvent(QFocusEvent* event) override;
  // The arrow keys open the list, where they move the preview, instead of picking the next
  // option (and saving it) behind a closed list; the query line's caret keys step over whole
  // emoji, as in the text fields.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  ChoiceFieldCallbacks callbacks_;
  std::vector<std::string> labels_;
  bool from_application_ = false;
  std::optional<element::MenuStyle> menu_style_;
};

}  // namespace velbrin::app_qt
