#include "app_qt/builtin_fonts.h"

#include <QApplication>
#include <QByteArray>
#include <QFont>
#include <QFontDatabase>

namespace velbrin::app_qt {

void register_builtin_fonts(const std::vector<fonts::BuiltinFont>& faces) {
  for (const fonts::BuiltinFont& face : faces) {
    // The embedded bytes live as long as the process, so Qt may keep pointing at them.
    QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
        reinterpret_cast<const char*>(face.bytes.data()), static_cast<qsizetype>(face.bytes.size())));
  }
}

void apply_default_text_settings() {
  QFont font = QApplication::font();
  font.setPixelSize(kDefaultTextPixelSize);
  font.setStyleStrategy(QFont::PreferAntialias);
  QApplication::setFont(font);
}

}  // namespace velbrin::app_qt
