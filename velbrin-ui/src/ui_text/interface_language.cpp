/*
 * Keeps the interface language in one process-wide atomic and chooses translations by it. Both
 * lookups ask the exact table first; on a miss fixed_text returns the English, while
 * localized_text goes on to the pattern rules.
 */
#include "ui_text/interface_language.h"

#include <atomic>

#include "ui_text/dynamic_translation.h"
#include "ui_text/translation_table.h"

namespace velbrin::ui_text {
namespace {

// Written by start-up and the settings handler, read by every view pass.
std::atomic<settings::InterfaceLanguage> g_language{settings::InterfaceLanguage::English};

}  // namespace

settings::InterfaceLanguage active_interface_language() { return g_language.load(std::memory_order_relaxed); }

void set_active_interface_language(settings::InterfaceLanguage language) {
  // Relaxed order covers this value alone, so readers cannot infer that other settings written
  // earlier are visible. Each lookup loads it again.
  g_language.store(language, std::memory_order_relaxed);
}

std::string fixed_text(std::string_view english) {
  if (active_interface_language() == settings::InterfaceLanguage::Chinese) {
    if (auto chinese = translate_ui_text(english)) return std::string(*chinese);
  }
  return std::string(english);
}

std::string localized_text(std::string text) {
  if (active_interface_language() != settings::InterfaceLanguage::Chinese) return text;
  if (auto chinese = translate_ui_text(text)) return std::string(*chinese);
  return translate_dynamic_ui_text(std::move(text));
}

}  // namespace velbrin::ui_text
