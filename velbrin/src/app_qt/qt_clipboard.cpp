/*
 * Reads and writes the system clipboard and the primary selection through Qt's mime data. Text
 * calls for both go through the same two helpers, which differ only by the clipboard mode passed
 * in. Readers keep two outcomes apart: an empty optional means that nothing of that kind is on
 * offer, an error means that it was offered but could not be read.
 */
#include "app_qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <cstring>

namespace velbrin::app_qt {
namespace {

// None where the system has no such clipboard (a primary selection off X11).
const QMimeData* clipboard_data(QClipboard::Mode mode = QClipboard::Clipboard) {
  QClipboard* system = QGuiApplication::clipboard();
  if (system == nullptr || (mode == QClipboard::Selection && !system->supportsSelection())) return nullptr;
  return system->mimeData(mode);
}

expected<void, std::string> set_mode_text(std::string_view text, QClipboard::Mode mode) {
  QClipboard* system = QGuiApplication::clipboard();
  if (system == nullptr) return fail(std::string("no clipboard"));
  // Writing to a primary selection the system lacks counts as success, so callers need not ask for
  // the platform first; a missing clipboard object is an error.
  if (mode == QClipboard::Selection && !system->supportsSelection()) return {};
  system->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), mode);
  return {};
}

expected<std::optional<std::string>, std::string> mode_text(QClipboard::Mode mode) {
  const QMimeData* data = clipboard_data(mode);
  if (data == nullptr || !data->hasText()) return std::optional<std::string>();
  const QString text = data->text();
  // Qt answers an owner that refused the text, or a transfer in pieces that broke off, with an
  // empty text: an owner offering text has some.
  if (text.isEmpty()) return fail(std::string("the clipboard's text could not be read"));
  return std::optional<std::string>(text.toStdString());
}

}  // namespace

expected<void, std::string> QtClipboard::set_text(std::string_view text) {
  return set_mode_text(text, QClipboard::Clipboard);
}

expected<std::optional<std::string>, std::string> QtClipboard::text() {
  return mode_text(QClipboard::Clipboard);
}

expected<void, std::string> QtClipboard::set_primary_text(std::string_view text) {
  return set_mode_text(text, QClipboard::Selection);
}

expected<std::optional<std::string>, std::string> QtClipboard::primary_text() {
  return mode_text(QClipboard::Selection);
}

expected<std::optional<clipboard::ClipboardImage>, std::string> QtClipboard::image() {
  const QMimeData* data = clipboard_data();
  if (data == nullptr || !data->hasImage()) return std::optional<clipboard::ClipboardImage>();
  const QImage source = qvariant_cast<QImage>(data->imageData());
  // The owner announced an image, so a null one here is a failed transfer or conversion and not an
  // empty clipboard.
  if (source.isNull()) return fail(std::string("the clipboard's image could not be read"));
  // This format fixes the byte order as red, green, blue, alpha on every machine, whatever the
  // source image used.
  const QImage rgba = source.convertToFormat(QImage::Format_RGBA8888);
  clipboard::ClipboardImage image{
      static_cast<std::uint64_t>(rgba.width()), static_cast<std::uint64_t>(rgba.height()), {}};
  // Four bytes per pixel: an image 3 wide and 2 high has rows of 12 bytes and 24 bytes in all.
  const std::size_t row_bytes = static_cast<std::size_t>(rgba.width()) * 4;
  image.rgba.resize(row_bytes * static_cast<std::size_t>(rgba.height()));
  // Qt pads rows to four bytes' alignment; ours have no gaps.
  for (int y = 0; y < rgba.height(); ++y)
    std::memcpy(image.rgba.data() + row_bytes * static_cast<std::size_t>(y), rgba.constScanLine(y),
                row_bytes);
  return std::optional<clipboard::ClipboardImage>(std::move(image));
}

expected<std::vector<std::filesystem::path>, clipboard::FileListError> QtClipboard::file_list() {
  std::vector<std::filesystem::path> files;
  const QMimeData* data = clipboard_data();
  if (data == nullptr || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    // Other URLs are skipped one by one, so a mixed list still yields its local files and a purely
    // remote one gives an empty list.
    if (url.isLocalFile()) files.emplace_back(url.toLocalFile().toStdString());
  }
  return files;
}

}  // namespace velbrin::app_qt
