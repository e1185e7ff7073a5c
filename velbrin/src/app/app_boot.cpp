/*
 * Fills a fresh App step by step from the configuration files and local stores, then hands it back
 * by value. The order matters, because later steps read what earlier ones put in the App or passed
 * through a store: the project catalogue feeds the store reconciliation, the secret store feeds
 * the provider rows, and the zoom level feeds the font raster. The isolated flag, taken from the
 * paths at the start, skips the upkeep of the launch stores and turns updates off.
 */
#include "app/app_boot.h"

#include "agent_state/last_agent.h"
#include "app_boot/boot_catalog.h"
#include "app_boot/boot_config_keys.h"
#include "app_boot/config_sources.h"
#include "app_boot/provider_rows.h"
#include "app_boot/relay_url.h"
#include "app_paths/app_paths.h"
#include "app_paths/config_candidates.h"
#include "config/config_file.h"
#include "diagnostics/panic.h"
#include "raster/raster_rebuild.h"
#include "release_channel/release_channel.h"
#include "secrets/secret_store_choice.h"
#include "self_update/update_configured.h"
#include "stores/hidden_prompts.h"
#include "stores/launch_config.h"
#include "stores/recent_live_shares.h"
#include "stores/repeat_plan_rules.h"
#include "stores/scheduled_inputs_store.h"
#include "stores/session_state.h"
#include "stores/testloop_hints.h"
#include "ui_text/interface_language.h"

namespace velbrin::app {
self_update::UpdateState boot_update_state(bool isolated, std::string_view endpoint_template,
                                           std::string_view public_key) {
  if (isolated || !self_update::update_client_configured(endpoint_template, public_key)) {
    return self_update::UpdateState::Unavailable;
  }
  return self_update::UpdateState::Idle;
}

app::App app_boot() {
  // Has to run before app_paths() is read on the next line, since the isolated flag and the
  // configuration folder come from there.
  ensure_app_paths();
  const AppPaths& paths = app_paths();
  const bool isolated = paths.is_isolated();
  app::App app;

  app.launch_profiles = app_boot::load_boot_profiles(config_file_candidates("profiles.toml"));
  app.mru_store = stores::mru_path();
  app.mru = stores::load_mru(app.mru_store);
  app.recent_launch_store = stores::recent_store_path();
  // Runs before the recent launches are loaded further down, so the last agent of each project is
  // worked out from the retitled store.
  if (!isolated) stores::retitle_recent_launches(app.recent_launch_store);
  app.recent_location_store = stores::recent_locations_path();
  app.scheduled_input_store = stores::scheduled_inputs_path();
  app.scheduled_inputs = stores::load_scheduled_inputs(app.scheduled_input_store);
  // The rules work on the list in memory; the file is written back only when they return true, so
  // an ordinary start leaves it alone.
  if (stores::apply_restart_rules(app.scheduled_inputs)) {
    stores::save_scheduled_inputs(app.scheduled_input_store, app.scheduled_inputs);
  }
  app.recent_locations = stores::load_recent_locations(app.recent_location_store);
  app.recent_live_share_store = stores::recent_live_shares_path();
  app.launch_config_store = stores::launch_config_path().path;

  app_boot::BootCatalog catalog = app_boot::load_boot_catalog(config_file_candidates("projects.toml"));
  app.project_catalog = std::move(catalog.catalog);
  app.project_catalog_path = std::move(catalog.path);
  // Copied rather than moved, because the start notice below still tests catalog.problem and may
  // take its text.
  app.catalog_problem = catalog.problem;
  if (!isolated)
    app_boot::reconcile_catalog_stores(app.recent_launch_store, app.launch_config_store, app.project_catalog);
  // Loaded only now, after both upkeep steps that are given this store's path have run; loading it
  // earlier could miss their changes.
  app.last_agent_by_project =
      agent_state::last_agent_by_project(stores::load_recent_launches(app.recent_launch_store));
  app.project_entries = app_boot::project_entries(app.project_catalog);

  app.secret_store = secrets::secret_store_chosen_on_first_use(isolated);
  app_boot::BootProviders providers = app_boot::load_boot_providers(config_file_candidates("providers.toml"));
  app.providers = std::move(providers.file);
  // Dereferences the secret store, so the store has to be chosen before this line.
  app.provider_rows = app_boot::provider_rows(app.providers, *app.secret_store);

  const app_boot::BootConfigKeys keys = app_boot::load_boot_config_keys(paths.config_dir);
  app.shutdown_timeout = keys.shutdown_timeout;
  app.scrollback_rows = keys.scrollback_rows;
  app.claude_fullscreen = keys.claude_fullscreen;
  app.codex_fullscreen = keys.codex_fullscreen;
  app.keep_agent_pane_on_exit = keys.keep_agent_pane_on_exit;

  const config::OptionalPath config_toml = config::config_toml_path();
  config::LoadedSettings loaded = config::read_settings(config_toml);
  // A reference into loaded, which therefore has to stay in scope until the last setting is
  // copied; moving out loaded.problem does not disturb it.
  const settings::Settings& settings = loaded.settings;
  // One notice fits the status bar: the settings' comes first, then the projects'.
  app.start_notice = loaded.problem    ? std::move(loaded.problem)
                     : catalog.problem ? std::move(catalog.problem)
                                       : std::move(providers.problem);
  app.keybindings = shortcuts::keybindings_from_overrides(config::load_shortcut_overrides(config_toml));
  ui_text::set_active_interface_language(settings.language);
  // Isolation overrides the stored choice for this run only: with automatic updates set to true in
  // an isolated session, the App gets false and the setting itself is untouched.
  app.auto_update = settings.automatic_updates && !isolated;
  app.confirm_on_close = settings.confirm_on_close;
  app.auto_retry_capacity = settings.codex_auto_retry_capacity;
  app.allow_insecure_loopback = settings.allow_insecure_loopback;
  app.remote_status_secs = settings.remote_status_secs;
  app.grapheme_clusters = settings.grapheme_clusters;
  app.zoom_level = settings.zoom_level;
  app.relay_url = app_boot::relay_url_from_settings(settings.broker_url, settings.allow_insecure_loopback);

  app.terminal_font = fonts::boot_font_settings(paths.config_dir);
  // Needs terminal_font and zoom_level to be filled in already. The 1.0 passed here is the same
  // scale stored in scale_factor below, so the two have to be changed together or the raster would
  // not match the recorded scale.
  auto raster = raster::rebuild_terminal_font_raster(app.terminal_font, app.terminal_font.size, 1.0f,
                                                     runtime::interface_scale(app.zoom_level));
  if (!raster) diagnostics::panic("DirectWrite init");
  // The cell size is read before the next line moves the raster away.
  app.cell_size = {raster->cell.view_width, raster->cell.view_height};
  app.font_raster = raster::share_font_raster(std::move(*raster));
  app.scale_factor = 1.0f;

  app.testloop_hint_store = stores::testloop_hints_path();
  app.hidden_prompt_store = stores::hidden_common_prompts_path();
  const release_channel::ReleaseChannel channel = release_channel::release_channel();
  app.update_state = boot_update_state(isolated, channel.endpoint_template, channel.public_key);
  app.session_state_store = stores::session_state_dir();
  app.theme = config::load_active_theme();
  return app;
}

}  // namespace velbrin::app
