#include "app_qt/choice_field.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>

#include "app_qt/cluster_keys.h"
#include "app_qt/menu_palette.h"
#include "app_qt/qt_text.h"

namespace velbrin::app_qt {

ChoiceField::ChoiceField(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setFrame(false);
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);  // the application filters; Qt must not complete the query
  connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    if (callbacks_.on_query) callbacks_.on_query(text.toStdString());
  });
  connect(this, &QComboBox::activated, this, [this](int index) {
    if (index >= 0 && callbacks_.on_select) callbacks_.on_select(static_cast<std::size_t>(index));
  });
  connect(this, &QComboBox::highlighted, this, [this](int index) {
    if (index >= 0 && !from_application_ && callbacks_.on_hover)
      callbacks_.on_hover(static_cast<std::size_t>(index));
  });
}

void ChoiceField::set_options(const std::vector<std::string>& labels) {
  if (labels == labels_) return;
  labels_ = labels;
  from_application_ = true;
  const QString query = currentText();
  clear();
  for (const std::string& label : labels) addItem(QString::fromStdString(label));
  setCurrentIndex(-1);
  setEditText(query);  // replacing the items must not replace what the user typed
  from_application_ = false;
}

void ChoiceField::set_query(const std::string& query, const std::string& shown_empty) {
  lineEdit()->setPlaceholderText(QString::fromStdString(shown_empty));
  const QString wanted = QString::fromStdString(query);
  if (currentText() != wanted) setEditText(wanted);
}

void ChoiceField::set_menu_style(const element::MenuStyle& style) {
  if (menu_style_ == style) return;
  menu_style_ = style;
  QAbstractItemView* list = view();
  QPalette palette = menu_palette(list->palette(), style);
  // A plain box frame is drawn in the window text colour.
  palette.setColor(QPalette::WindowText, qt_color(style.border.color));
  list->setPalette(palette);
  if (QWidget* popup = list->parentWidget()) popup->setPalette(palette);
  if (auto* frame = qobject_cast<QFrame*>(list)) {
    const int width = static_cast<int>(style.border.width + 0.5f);
    frame->setFrameStyle(width > 0 ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    frame->setLineWidth(width);
  }
}

void ChoiceField::hidePopup() {
  QComboBox::hidePopup();
  if (callbacks_.on_close) callbacks_.on_close();
}

void ChoiceField::keyPressEvent(QKeyEvent* event) {
  const bool arrow = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
  if (arrow && event->modifiers() == Qt::NoModifier && count() > 0) {
    showPopup();
    event->accept();
    return;
  }
  // The box has the focus and hands its keys to the query line itself, past any filter on it.
  if (take_cluster_key(*lineEdit(), *event)) {
    event->accept();
    return;
  }
  QComboBox::keyPressEvent(event);
}

void ChoiceField::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  // Opening the list moves focus into it; only a real loss of focus closes the field.
  if (event->reason() != Qt::PopupFocusReason && !view()->isVisible() && callbacks_.on_close)
    callbacks_.on_close();
}

}  // namespace velbrin::app_qt
