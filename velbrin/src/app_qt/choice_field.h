#pragma once

// The searchable drop-down on a real editable QComboBox. The query and the options belong to the
// application: typing reports the whole query, the application filters the options, and the
// next rebuild hands them back.

#include <QComboBox>
#include <functional>
#include <string>
#include <vector>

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

  void hidePopup() override;

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  ChoiceFieldCallbacks callbacks_;
  std::vector<std::string> labels_;
  bool from_application_ = false;
};

}  // namespace velbrin::app_qt
