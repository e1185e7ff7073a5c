#include "app_qt/native_x11_device.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <fmt/format.h>

#include <cstdlib>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app_qt/pane_painter.h"
#include "app_qt/picture_toggle.h"
#include "app_qt/shm_present.h"
#include "app_qt/surface_exposes.h"
#include "base/log.h"
#include "gpu/backend_choice.h"
#include "gpu/renderer_startup.h"

namespace velbrin::app_qt {
namespace {

using native_pane::DeviceStatus;

// The probe's fill: a dark blue, premultiplied, at 35 percent.
constexpr float kDiagnostic[4] = {0.03f, 0.08f, 0.18f, 0.35f};

template <class T>
struct FreeReply {
  void operator()(T* reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply<T>>;

std::string egl_error(std::string_view what) {
  return fmt::format("{} failed (EGL error 0x{:x})", what, eglGetError());
}

// The display's driver says, before any context, that it rasterizes on the processor. The device
// queries are only looked up where the client extensions offer them.
bool software_device(EGLDisplay display) {
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (client == nullptr) return false;
  const std::string_view offered(client);
  if (offered.find("EGL_EXT_device_query") == std::string_view::npos &&
      offered.find("EGL_EXT_device_base") == std::string_view::npos)
    return false;
  const auto query_display =
      reinterpret_cast<PFNEGLQUERYDISPLAYATTRIBEXTPROC>(eglGetProcAddress("eglQueryDisplayAttribEXT"));
  const auto query_device =
      reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(eglGetProcAddress("eglQueryDeviceStringEXT"));
  EGLAttrib device = 0;
  if (query_display == nullptr || query_device == nullptr || !query_display(display, EGL_DEVICE_EXT, &device))
    return false;
  const char* extensions = query_device(reinterpret_cast<EGLDeviceEXT>(device), EGL_EXTENSIONS);
  return extensions != nullptr &&
         std::string_view(extensions).find("EGL_MESA_device_software") != std::string_view::npos;
}

// Asked of the current context.
bool software_renderer() {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return renderer != nullptr && gpu::software_rasterizer(renderer);
}

class X11SurfaceDevice final : public native_pane::NativeSurfaceDevice {
 public:
  X11SurfaceDevice(std::uint32_t parent, std::string display, std::shared_ptr<SurfaceTally> tally,
                   void* gl_display, std::shared_ptr<ExposeWatch> exposes)
      : parent_(parent),
        display_name_(std::move(display)),
        tally_(std::move(tally)),
        gl_display_(gl_display),
        exposes_(std::move(exposes)) {}
  ~X11SurfaceDevice() override { release(); }

  // Terminal and diagnostic content need the same window and context; the painter starts lazily.
  DeviceStatus init(native_pane::SurfaceContent) override {
    worker_thread_ = std::this_thread::get_id();
    connection_ = xcb_connect(display_name_.empty() ? nullptr : display_name_.c_str(), &screen_number_);
    if (xcb_connection_has_error(connection_)) return fail(std::string("could not connect to the X display"));
    if (!xcb_get_extension_data(connection_, &xcb_shape_id)->present)
      return fail(std::string("the X server has no SHAPE extension"));
    if (DeviceStatus status = init_egl(); !status) return status;
    if (DeviceStatus status = create_window(); !status) return status;
    if (DeviceStatus status = follow_parent_size(); !status) return status;
    if (software_device(display_)) return start_without_context();
    return start_with_context();
  }

  // As the parent's last ConfigureNotify told: a frame asks the server nothing.
  expected<native_pane::ClientSize, std::string> client_size() override {
    take_events();
    if (!parent_size_) return fail(std::string("the parent window is gone"));
    return *parent_size_;
  }

  expected<native_pane::ClientSize, std::string> client_size_now() override {
    if (DeviceStatus asked = ask_parent_size(); !asked) return fail(asked.error());
    return client_size();
  }

  DeviceStatus set_shown(bool shown) override {
    if (!window_) return {};
    if (shown) {
      xcb_map_window(connection_, window_);
      repaint_after_map_ = true;
      if (shm_) shm_->invalidate();
      // Above the pane's own GL child, which Qt may have restacked since.
      const std::uint32_t above = XCB_STACK_MODE_ABOVE;
      xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    } else {
      xcb_unmap_window(connection_, window_);
    }
    return {};
  }

  DeviceStatus set_offset(std::uint32_t x, std::uint32_t y) override {
    const std::uint32_t values[] = {x, y};
    xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    return {};
  }

  DeviceStatus commit() override {
    if (xcb_flush(connection_) <= 0 || xcb_connection_has_error(connection_))
      return fail(std::string("the X connection failed"));
    return {};
  }

  DeviceStatus wait_commit() override {
    if (DeviceStatus synced = round_trip(); !synced) return synced;
    if (!std::exchange(repaint_after_map_, false)) return {};
    // The server drops what was drawn into a window while it was unmapped: the picture is
    // presented again now that the window shows.
    if (DeviceStatus presented = present_last(); !presented) return presented;
    // The picture the window shows once mapped is on screen before the map is reported.
    return round_trip();
  }

  // The answer comes after every expose the server sent before it, the one the toolkit's
  // connection was told of among them; taking them sends what they lost from the shared picture.
  DeviceStatus repair() override {
    if (DeviceStatus synced = round_trip(); !synced) return synced;
    // The swapped surface keeps no picture the server could read again: the last is drawn anew.
    if (shm_ || !std::exchange(swap_exposed_, false)) return {};
    return present_last();
  }

  DeviceStatus resize_buffers(std::uint32_t width, std::uint32_t height) override {
    const std::uint32_t values[] = {width, height};
    xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    if (DeviceStatus status = commit(); !status) return status;
    if (DeviceStatus status = round_trip(); !status) return status;
    // The EGL surface takes the window's new size at its next swap; the window is unmapped while
    // it is resized, so this swap shows nothing.
    if (surface_ != EGL_NO_SURFACE && !eglSwapBuffers(display_, surface_))
      return fail(egl_error("eglSwapBuffers"));
    forget_shared_picture();
    if (shm_ && !shm_->resize(width, height)) {
      if (DeviceStatus dropped = drop_shm(); !dropped) return dropped;
    }
    return round_trip();
  }

  DeviceStatus draw(const native_pane::NativeSurfaceFrame& frame, std::uint32_t width,
                    std::uint32_t height) override {
    if (!frame.picture) return fail(std::string("a frame without a picture"));
    // A shared picture that fails to take a new size makes the context.
    left_to_worker_ = shm_ && (shm_->width() != width || shm_->height() != height) && !on_worker_thread();
    if (left_to_worker_) return {};
    if (DeviceStatus read = await_picture_read(); !read) return read;
    // `frame` may be the kept frame itself (the repaint after a map): keep the picture first.
    const std::shared_ptr<const gpu::TerminalPrimitive> picture = frame.picture;
    last_frame_ = frame;
    last_width_ = width;
    last_height_ = height;
    if (DeviceStatus fitted = fit_shared_picture(width, height); !fitted) return fitted;
    // The shared picture keeps the pane's last frame: only what changed is drawn, a band at a time
    // as it is presented.
    const bool kept = shm_ && kept_widget_ == picture->widget_id;
    drawn_picture_.reset();
    keep_ = false;
    kept_area_.reset();
    // A blink back to the picture before: its kept band goes into the shared picture, with no
    // draw (on a software renderer, a draw wakes every one of its threads).
    if (kept && shared_picture_) {
      if (const std::optional<QRect> area = toggle_.show(shm_->shown(), *picture)) {
        kept_area_ = *area;
        shared_picture_ = picture;
        return {};
      }
    }
    PanePainter::Repainted painted;
    if (shm_) {
      painted = painter_.prepare(*picture, width, height, kept);
      rows_picture_ = picture;
      draw_rows_ = [this](const gpu::RenderTarget& band, gpu::ChangedRows rows) {
        painter_.draw_rows(*rows_picture_, band, rows);
      };
      paint_rows_ = [this](const gpu::CpuRows& rows) { return painter_.paint_rows(*rows_picture_, rows); };
    } else {
      glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
      painted.drawn = painter_.paint(*picture, gpu::RenderTarget{0, width, height});
    }
    if (!painted.drawn) return fail(std::string("the cell renderer could not draw in the surface's context"));
    if (tally_) tally_->drawn.fetch_add(1, std::memory_order_relaxed);
    drawn_rows_ = painted.rows;
    // Only the columns the frame changed are painted where the shared picture holds the last frame drawn.
    drawn_columns_ = kept && toggle_.shows_last_drawn() ? painted.columns : std::nullopt;
    if (kept && painted.rows) drawn_rows_ = toggle_.rows_to_read(*painted.rows);
    // Only a blink's two pictures come back: keeping those of other draws would copy rows for nothing.
    keep_ = frame.blink && kept && shared_picture_ && drawn_rows_;
    if (keep_) {
      toggle_.before_read(shm_->shown(), *shared_picture_, *drawn_rows_);
    } else {
      toggle_.forget();
    }
    drawn_picture_ = picture;
    if (shm_) kept_widget_ = picture->widget_id;
    return device_alive();
  }

  DeviceStatus paint_diagnostic() override {
    if (DeviceStatus read = await_picture_read(); !read) return read;
    forget_shared_picture();
    drawn_rows_.reset();
    drawn_columns_.reset();
    const auto fill = [](const gpu::RenderTarget& target, gpu::ChangedRows) {
      glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
      glClearColor(kDiagnostic[0], kDiagnostic[1], kDiagnostic[2], kDiagnostic[3]);
      glClear(GL_COLOR_BUFFER_BIT);
    };
    if (shm_) {
      draw_rows_ = fill;
      paint_rows_ = nullptr;
      rows_picture_.reset();
    } else {
      fill(gpu::RenderTarget{}, gpu::ChangedRows{});
    }
    return device_alive();
  }

  DeviceStatus present() override {
    if (left_to_worker_) return {};
    if (DeviceStatus alive = device_alive(); !alive) return alive;
    if (shm_) {
      // A present waits for no reply: the requests of a later hide, move or present follow it on
      // the connection, so nothing sent after it can reach the screen before it.
      if (const std::optional<QRect> area = std::exchange(kept_area_, std::nullopt)) {
        shm_->send(*area);
        return sent_unread();
      }
      if (!draw_rows_) return round_trip();
      if (DeviceStatus sent = shm_->present(std::exchange(drawn_rows_, std::nullopt), draw_rows_, paint_rows_,
                                            std::exchange(drawn_columns_, std::nullopt));
          !sent)
        return sent;
      if (std::exchange(keep_, false) && drawn_picture_) toggle_.after_read(shm_->shown(), *drawn_picture_);
      shared_picture_ = std::exchange(drawn_picture_, nullptr);
      return sent_unread();
    }
    // The swap covers the whole window, exposed parts too.
    swap_exposed_ = false;
    if (!eglSwapBuffers(display_, surface_)) {
      if (eglGetError() == EGL_CONTEXT_LOST) return fail(std::string("the GL device was lost"));
      return fail(egl_error("eglSwapBuffers"));
    }
    // The swap's drawing requests are ahead of the round trip's: its reply means they were applied.
    return round_trip();
  }

  void release() override {
    if (display_ != EGL_NO_DISPLAY) {
      if (context_ != EGL_NO_CONTEXT) {
        // The renderer's GL objects go while their context is current.
        if (surface_ != EGL_NO_SURFACE && eglMakeCurrent(display_, surface_, surface_, context_)) {
          painter_ = PanePainter{};
          if (shm_) shm_->release_gl();
        }
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
      }
      if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
      if (!gl_display_) eglTerminate(display_);
    }
    shm_.reset();
    display_ = EGL_NO_DISPLAY;
    context_ = EGL_NO_CONTEXT;
    surface_ = EGL_NO_SURFACE;
    if (connection_) {
      if (exposes_) exposes_->forget();
      if (window_) xcb_destroy_window(connection_, window_);
      if (colormap_) xcb_free_colormap(connection_, colormap_);
      xcb_flush(connection_);
      xcb_disconnect(connection_);
    }
    connection_ = nullptr;
    picture_read_.reset();
    window_ = 0;
    colormap_ = 0;
  }

  // Frames are painted in the shared picture, with no context yet.
  bool draws_on_any_thread() const override { return shm_ && context_ == EGL_NO_CONTEXT; }

  bool left_to_worker() override { return std::exchange(left_to_worker_, false); }

 private:
  // A reply to a request sent after the others means the server has applied them.
  DeviceStatus round_trip() {
    // The answer owed for the last frame comes before this one's.
    if (const std::optional<xcb_get_input_focus_cookie_t> owed = std::exchange(picture_read_, std::nullopt))
      xcb_discard_reply(connection_, owed->sequence);
    Reply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    if (!reply) return fail(std::string("the X connection failed"));
    take_events();
    return {};
  }

  // The server reads the shared picture as it takes the puts: the next frame, not this one, waits
  // for the answer to a request sent after them before it paints there.
  void ask_when_read() {
    if (const std::optional<xcb_get_input_focus_cookie_t> owed = std::exchange(picture_read_, std::nullopt))
      xcb_discard_reply(connection_, owed->sequence);
    picture_read_ = xcb_get_input_focus(connection_);
  }

  // The connection is not read here: right after the puts it holds nothing yet, and what comes
  // is taken as the next frame that draws asks the window's size, or by the repair the toolkit's
  // watch asks for after an expose. A blink shown in place asks no size: what came meanwhile (a
  // window manager's configure notices) waits in the connection's queue until then.
  DeviceStatus sent_unread() {
    ask_when_read();
    return commit();
  }

  // Before the shared picture is painted again: the server has read what the last frame put.
  // Its answer has nearly always come by then, so nothing sleeps for it.
  DeviceStatus await_picture_read() {
    const std::optional<xcb_get_input_focus_cookie_t> owed = std::exchange(picture_read_, std::nullopt);
    if (!owed) return {};
    Reply<xcb_get_input_focus_reply_t> reply(xcb_get_input_focus_reply(connection_, *owed, nullptr));
    if (!reply) return fail(std::string("the X connection failed"));
    return {};
  }

  // The parent tells of its size from now on, then is asked it once.
  DeviceStatus follow_parent_size() {
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, parent_, XCB_CW_EVENT_MASK, &mask);
    return ask_parent_size();
  }

  DeviceStatus ask_parent_size() {
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, parent_), nullptr));
    if (!geometry) return fail(std::string("the parent window is gone"));
    parent_size_ = native_pane::ClientSize{geometry->width, geometry->height};
    return {};
  }

  // What the server lost is sent again from the shared picture; the parent's size follows its
  // changes.
  void take_events() {
    bool exposed = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      switch (event->response_type & 0x7f) {
        case XCB_EXPOSE:
          if (shm_) {
            const auto* expose = reinterpret_cast<const xcb_expose_event_t*>(event);
            shm_->expose(expose->x, expose->y, expose->width, expose->height);
            exposed = true;
          } else {
            swap_exposed_ = true;
          }
          break;
        case XCB_CONFIGURE_NOTIFY:
          if (const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
              configure->window == parent_ && parent_size_)
            parent_size_ = native_pane::ClientSize{configure->width, configure->height};
          break;
        case XCB_DESTROY_NOTIFY:
          if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == parent_)
            parent_size_.reset();
          break;
        default:
          break;
      }
      std::free(event);
    }
    if (!exposed) return;
    ask_when_read();
    xcb_flush(connection_);
  }

  DeviceStatus init_egl() {
    const EGLAttrib attributes[] = {EGL_PLATFORM_XCB_SCREEN_EXT, screen_number_, EGL_NONE};
    // The window's own display: the same EGL display, so one renderer screen and one set of its
    // threads serve the window and all its surfaces.
    display_ = gl_display_ ? eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, gl_display_, nullptr)
                           : eglGetPlatformDisplay(EGL_PLATFORM_XCB_EXT, connection_, attributes);
    if (display_ == EGL_NO_DISPLAY) return fail(egl_error("eglGetPlatformDisplay"));
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display_, &major, &minor)) return fail(egl_error("eglInitialize"));
    if (!eglBindAPI(EGL_OPENGL_API)) return fail(egl_error("eglBindAPI"));
    const EGLint wanted[] = {EGL_SURFACE_TYPE,
                             EGL_WINDOW_BIT,
                             EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_BIT,
                             EGL_RED_SIZE,
                             8,
                             EGL_GREEN_SIZE,
                             8,
                             EGL_BLUE_SIZE,
                             8,
                             EGL_NONE};
    EGLint count = 0;
    if (!eglChooseConfig(display_, wanted, nullptr, 0, &count) || count < 1)
      return fail(std::string("no EGL configuration draws OpenGL into an X window"));
    std::vector<EGLConfig> configs(static_cast<std::size_t>(count));
    eglChooseConfig(display_, wanted, configs.data(), count, &count);
    // The parent's own visual, so that the drawn pixels reach the screen as they are.
    Reply<xcb_get_window_attributes_reply_t> parent(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, parent_), nullptr));
    config_ = configs.front();
    for (EGLConfig config : configs) {
      EGLint visual = 0;
      if (parent && eglGetConfigAttrib(display_, config, EGL_NATIVE_VISUAL_ID, &visual) &&
          static_cast<xcb_visualid_t>(visual) == parent->visual) {
        config_ = config;
        break;
      }
    }
    return {};
  }

  DeviceStatus create_window() {
    EGLint visual_id = 0;
    eglGetConfigAttrib(display_, config_, EGL_NATIVE_VISUAL_ID, &visual_id);
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screen_number_ && screens.rem; ++i) xcb_screen_next(&screens);
    if (!screens.rem) return fail(std::string("the X screen is missing"));
    const xcb_screen_t* screen = screens.data;
    std::optional<std::uint8_t> depth;
    for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen); d.rem && !depth;
         xcb_depth_next(&d)) {
      for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
        if (v.data->visual_id == static_cast<xcb_visualid_t>(visual_id)) depth = d.data->depth;
      }
    }
    if (!depth) return fail(std::string("the EGL configuration's visual is not on the X screen"));
    depth_ = *depth;
    visual_ = static_cast<xcb_visualid_t>(visual_id);
    // Kept while the window lives: freeing it would leave the window without a colormap, which
    // fails every client that asks for the window's colours (screenshot tools among them).
    colormap_ = xcb_generate_id(connection_);
    xcb_create_colormap(connection_, XCB_COLORMAP_ALLOC_NONE, colormap_, screen->root,
                        static_cast<xcb_visualid_t>(visual_id));
    window_ = xcb_generate_id(connection_);
    // No background: the server never paints the window before the first frame arrives.
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 0, XCB_EVENT_MASK_EXPOSURE, colormap_};
    const xcb_void_cookie_t made = xcb_create_window_checked(
        connection_, *depth, window_, parent_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
        static_cast<xcb_visualid_t>(visual_id),
        XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP, values);
    if (Reply<xcb_generic_error_t> error{xcb_request_check(connection_, made)}) {
      window_ = 0;
      return fail(
          fmt::format("could not create a child of window 0x{:x} (X error {})", parent_, error->error_code));
    }
    // Pointer input goes through to the pane beneath.
    xcb_shape_rectangles(connection_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                         window_, 0, 0, 0, nullptr);
    if (exposes_) exposes_->watch(window_);
    return commit();
  }

  // Frames are painted in the shared picture, and the context waits for one the painter
  // declines. Without the shared picture the swap presents, through a context made now.
  DeviceStatus start_without_context() {
    shm_ = ShmPresent::create(connection_, window_, visual_, depth_, [this] { return start_gl(); });
    if (!shm_) return start_with_context();
    painter_ = PanePainter(gpu::PipelineOptions{.target_keeps_frames = true, .gl_when_needed = true});
    report_present_path();
    return {};
  }

  DeviceStatus start_with_context() {
    if (DeviceStatus made = make_context(); !made) return made;
    if (software_renderer()) shm_ = ShmPresent::create(connection_, window_, visual_, depth_);
    // The shared picture's framebuffer keeps each frame: the renderer needs no copy of its own.
    if (shm_) painter_ = PanePainter(gpu::PipelineOptions{.target_keeps_frames = true});
    report_present_path();
    return {};
  }

  // The context made and current, and the renderer's GL objects for the frame being presented;
  // false when that frame is stale, and the shared picture no longer holds one frame.
  expected<bool, std::string> start_gl() {
    // Only the worker's thread makes the context current: the frame is drawn whole there, its
    // rows painted so far sent and awaited as any.
    if (!on_worker_thread()) {
      forget_shared_picture();
      left_to_worker_ = true;
      return false;
    }
    if (DeviceStatus made = make_context(); !made) return fail(made.error());
    if (!drawn_picture_) return true;
    switch (painter_.start_gl(*drawn_picture_)) {
      case gpu::GlStart::ready:
        return true;
      case gpu::GlStart::stale_frame:
        forget_shared_picture();
        return false;
      case gpu::GlStart::refused:
        break;
    }
    return fail(std::string("the cell renderer could not draw in the surface's context"));
  }

  DeviceStatus make_context() {
    if (context_ != EGL_NO_CONTEXT) return {};
    // The X11 platform names a window by an Xlib id, the XCB platform by an XCB one.
    unsigned long xlib_window = window_;
    surface_ = gl_display_ ? eglCreatePlatformWindowSurface(display_, config_, &xlib_window, nullptr)
                           : eglCreatePlatformWindowSurface(display_, config_, &window_, nullptr);
    if (surface_ == EGL_NO_SURFACE) return fail(egl_error("eglCreatePlatformWindowSurface"));
    const EGLint robust[] = {EGL_CONTEXT_MAJOR_VERSION,
                             3,
                             EGL_CONTEXT_MINOR_VERSION,
                             3,
                             EGL_CONTEXT_OPENGL_PROFILE_MASK,
                             EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                             EGL_CONTEXT_OPENGL_RESET_NOTIFICATION_STRATEGY,
                             EGL_LOSE_CONTEXT_ON_RESET,
                             EGL_NONE};
    context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, robust);
    if (context_ == EGL_NO_CONTEXT) {
      // A driver without reset notification: loss then shows only as failing calls.
      const EGLint plain[] = {EGL_CONTEXT_MAJOR_VERSION,
                              3,
                              EGL_CONTEXT_MINOR_VERSION,
                              3,
                              EGL_CONTEXT_OPENGL_PROFILE_MASK,
                              EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                              EGL_NONE};
      context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, plain);
    }
    if (context_ == EGL_NO_CONTEXT) return fail(egl_error("eglCreateContext (OpenGL 3.3 core)"));
    if (!eglMakeCurrent(display_, surface_, surface_, context_)) return fail(egl_error("eglMakeCurrent"));
    eglSwapInterval(display_, gpu::present_swap_interval());
    reset_status_ = reinterpret_cast<GLenum (*)()>(eglGetProcAddress("glGetGraphicsResetStatus"));
    if (tally_) tally_->contexts.fetch_add(1, std::memory_order_relaxed);
    return {};
  }

  // The last frame (or the probe's fill) drawn and presented again.
  DeviceStatus present_last() {
    if (last_frame_) {
      if (DeviceStatus drawn = draw(*last_frame_, last_width_, last_height_); !drawn) return drawn;
    } else if (DeviceStatus filled = paint_diagnostic(); !filled) {
      return filled;
    }
    return present();
  }

  void report_present_path() const {
    log::write_line(log::kPlatform, shm_ ? "native terminal surface presents through shared memory"
                                         : "native terminal surface presents by swapping its window surface");
  }

  // The shared picture takes the window's size before a draw.
  DeviceStatus fit_shared_picture(std::uint32_t width, std::uint32_t height) {
    if (!shm_ || (shm_->width() == width && shm_->height() == height)) return {};
    forget_shared_picture();
    if (shm_->resize(width, height)) return {};
    return drop_shm();
  }

  // The shared picture no longer holds the pane's frames.
  void forget_shared_picture() {
    kept_widget_.reset();
    shared_picture_.reset();
    drawn_picture_.reset();
    toggle_.forget();
    keep_ = false;
    kept_area_.reset();
  }

  // Back to the swap, through the context (made now if it was not).
  DeviceStatus drop_shm() {
    forget_shared_picture();
    if (DeviceStatus made = make_context(); !made) return made;
    shm_->release_gl();
    shm_.reset();
    report_present_path();
    return {};
  }

  bool on_worker_thread() const { return std::this_thread::get_id() == worker_thread_; }

  DeviceStatus device_alive() {
    if (reset_status_ && reset_status_() != GL_NO_ERROR) return fail(std::string("the GL device was lost"));
    return {};
  }

  const std::uint32_t parent_;
  const std::string display_name_;
  std::thread::id worker_thread_;  // the one that may make the context current
  bool left_to_worker_ = false;    // a frame drawn off that thread needs it
  const std::shared_ptr<SurfaceTally> tally_;
  void* const gl_display_;                      // none: a display of the device's own, terminated with it
  const std::shared_ptr<ExposeWatch> exposes_;  // none: exposes are taken in passes only
  xcb_connection_t* connection_ = nullptr;
  int screen_number_ = 0;
  xcb_window_t window_ = 0;
  xcb_colormap_t colormap_ = 0;
  std::uint8_t depth_ = 0;
  xcb_visualid_t visual_ = 0;
  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLConfig config_ = nullptr;
  EGLSurface surface_ = EGL_NO_SURFACE;
  EGLContext context_ = EGL_NO_CONTEXT;
  GLenum (*reset_status_)() = nullptr;
  PanePainter painter_;
  std::unique_ptr<ShmPresent> shm_;                   // none: the swap presents
  std::optional<std::uint64_t> kept_widget_;          // the pane whose last frame the shared picture holds
  std::optional<gpu::ChangedRows> drawn_rows_;        // what the last draw touched; none: everything
  std::optional<gpu::ChangedColumns> drawn_columns_;  // the columns of them; none: every one
  DrawRows draw_rows_;                                // draws rows of the last picture, for the present
  PaintRows paint_rows_;                              // or paints them into memory, where that is cheaper
  // The picture those two draw, held as long as they may: they hold only the device, so that
  // setting them at each frame allocates nothing.
  std::shared_ptr<const gpu::TerminalPrimitive> rows_picture_;
  // The frame the shared picture holds, and the one the framebuffer holds until it is presented.
  std::shared_ptr<const gpu::TerminalPrimitive> shared_picture_, drawn_picture_;
  PictureToggle toggle_;            // the two pictures of a blinking cursor, in the shared picture
  bool keep_ = false;               // the last draw's band is kept once presented
  std::optional<QRect> kept_area_;  // what the last draw brought back of a kept picture, to send
  bool repaint_after_map_ = false;
  bool swap_exposed_ = false;  // the swapped surface was exposed since its last swap
  // Sent after the last frame's puts, its answer not yet taken.
  std::optional<xcb_get_input_focus_cookie_t> picture_read_;
  std::optional<native_pane::NativeSurfaceFrame> last_frame_;  // none: the probe's fill
  std::uint32_t last_width_ = 0, last_height_ = 0;
  std::optional<native_pane::ClientSize> parent_size_;  // none: the parent is gone
};

}  // namespace

std::unique_ptr<native_pane::NativeSurfaceDevice> make_x11_surface_device(
    std::uint32_t parent, std::string display, std::shared_ptr<SurfaceTally> tally, void* gl_display,
    std::shared_ptr<ExposeWatch> exposes) {
  return std::make_unique<X11SurfaceDevice>(parent, std::move(display), std::move(tally), gl_display,
                                            std::move(exposes));
}

}  // namespace velbrin::app_qt
