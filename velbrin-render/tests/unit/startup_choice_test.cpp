#include <gtest/gtest.h>

#include <cstdlib>

#include "gpu/angle_present.h"
#include "gpu/backend_choice.h"
#include "gpu/renderer_startup.h"

namespace velbrin::gpu {
namespace {

// Sets and restores the environment variables a test touches.
class EnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {kBackendVariable, kPresentModeVariable, "VELBRIN_DEBUG", "ZAVIK_DEBUG"})
      unsetenv(name);
  }
  void TearDown() override { SetUp(); }
  static std::string capture(const std::function<void()>& run) {
    testing::internal::CaptureStderr();
    run();
    return testing::internal::GetCapturedStderr();
  }
};

TEST_F(EnvironmentTest, AdaptersFromPciDevices) {
  // An Intel display controller, an AMD network card, an AMD display controller.
  EXPECT_EQ(probe_adapter_vendors(VELBRIN_TEST_FIXTURES "/pci"), (std::vector<uint32_t>{0x8086, 0x1002}));
  EXPECT_TRUE(probe_adapter_vendors(VELBRIN_TEST_FIXTURES "/no-such-folder").empty());
}

TEST_F(EnvironmentTest, BackendHonoursExplicitValue) {
  struct Case {
    const char* value;
    const char* line;
  };
  for (const Case& c : {Case{"GL", "honoring explicit VELBRIN_GPU_BACKEND=GL (Windows ANGLE/D3D11)"},
                        Case{"gl,vulkan", "honoring explicit VELBRIN_GPU_BACKEND=gl,vulkan\n"},
                        Case{"", "honoring explicit VELBRIN_GPU_BACKEND=\n"},
                        Case{"gl\xff", "honoring explicit VELBRIN_GPU_BACKEND=gl\xEF\xBF\xBD\n"}}) {
    setenv(kBackendVariable, c.value, 1);
    setenv("VELBRIN_DEBUG", "", 1);
    bool probed = false;
    const std::string err = capture([&] {
      select_gpu_backend([&] {
        probed = true;
        return std::vector<uint32_t>{};
      });
    });
    EXPECT_FALSE(probed);
    EXPECT_NE(err.find(c.line), std::string::npos) << err;
    EXPECT_STREQ(std::getenv(kBackendVariable), c.value);
  }
}

TEST_F(EnvironmentTest, BackendForcedOnlyWithAmdAdapter) {
  std::string err = capture([] { select_gpu_backend([] { return std::vector<uint32_t>{0x8086, 0x10DE}; }); });
  EXPECT_EQ(std::getenv(kBackendVariable), nullptr);
  EXPECT_TRUE(err.empty());
  err = capture([] { select_gpu_backend([] { return std::vector<uint32_t>{0x10DE, kAmdVendorId}; }); });
  EXPECT_STREQ(std::getenv(kBackendVariable), "gl");
  EXPECT_TRUE(err.empty()) << "silent without the debug switch";
}

TEST_F(EnvironmentTest, PresentModeFromConfigUnlessSet) {
  setenv("ZAVIK_DEBUG", "1", 1);
  std::string err = capture([] { select_present_mode(std::nullopt); });
  EXPECT_STREQ(std::getenv(kPresentModeVariable), "vsync");
  EXPECT_NE(err.find("[velbrin-render] present mode = vsync (on_gl=false)"), std::string::npos) << err;
  // Already present, even empty: the configured value is ignored, nothing is written.
  setenv(kPresentModeVariable, "", 1);
  err = capture([] { select_present_mode("Mailbox"); });
  EXPECT_STREQ(std::getenv(kPresentModeVariable), "");
  EXPECT_TRUE(err.empty());
  unsetenv(kPresentModeVariable);
  setenv(kBackendVariable, "Gl", 1);
  err = capture([] { select_present_mode("Mailbox"); });
  EXPECT_STREQ(std::getenv(kPresentModeVariable), "Mailbox");
  EXPECT_NE(err.find("present mode = Mailbox (on_gl=true)"), std::string::npos);
  EXPECT_EQ(present_swap_interval(), 1);
  unsetenv(kPresentModeVariable);
  select_present_mode(std::string("bad\0mode", 8));
  EXPECT_STREQ(std::getenv(kPresentModeVariable), "vsync");
}

TEST(PresentMode, NamesAndSwapIntervals) {
  struct Case {
    const char* name;
    std::optional<PresentMode> mode;
    int interval;
  };
  for (const Case& c :
       {Case{"vsync", PresentMode::AutoVsync, 1}, Case{"NO_VSYNC", PresentMode::AutoNoVsync, 0},
        Case{"Fifo", PresentMode::Fifo, 1}, Case{"fifo_relaxed", PresentMode::FifoRelaxed, -1},
        Case{"immediate", PresentMode::Immediate, 0}, Case{"mailbox", PresentMode::Mailbox, 1},
        Case{"", std::nullopt, 1}, Case{"turbo", std::nullopt, 1}, Case{" vsync", std::nullopt, 1}}) {
    EXPECT_EQ(present_mode_from_name(c.name), c.mode) << c.name;
    EXPECT_EQ(swap_interval_for(c.mode, true), c.interval) << c.name;
  }
  EXPECT_EQ(swap_interval_for(std::nullopt, false), 0);
}

TEST(AnglePresent, AttributeLists) {
  const std::string offered =
      "EGL_EXT_platform_base EGL_ANGLE_experimental_present_path EGL_ANGLE_platform_angle";
  auto copy = angle_display_attributes(false, std::nullopt, offered);
  EXPECT_EQ(copy.list, (std::vector<intptr_t>{0x3203, 0x3208, 0x3451, 0, 0x3038}));
  EXPECT_FALSE(copy.fast);
  auto fast = angle_display_attributes(true, "fast", offered);
  EXPECT_EQ(fast.list, (std::vector<intptr_t>{0x3203, 0x3208, 0x33A4, 0x33A9, 0x3451, 1, 0x3038}));
  EXPECT_TRUE(fast.fast);
  for (const char* not_requested : {"Fast", "fast ", "FAST", "copy", ""}) {
    EXPECT_FALSE(angle_display_attributes(false, not_requested, offered).fast) << not_requested;
  }
  EXPECT_FALSE(angle_display_attributes(false, "fast", "EGL_ANGLE_experimental_present_path_v2").fast);
  EXPECT_FALSE(angle_step_applies(true, false, "EGL_ANGLE_platform_angle EGL_ANGLE_platform_angle_d3d"));
  EXPECT_TRUE(angle_step_applies(true, true, "EGL_ANGLE_platform_angle EGL_ANGLE_platform_angle_d3d"));
  EXPECT_FALSE(angle_step_applies(true, true, "EGL_MESA_platform_surfaceless"));
  EXPECT_FALSE(angle_present_path_available());
}

TEST(AnglePresent, DisplayRequestWithFastFallback) {
  const std::string offered = "EGL_ANGLE_experimental_present_path";
  int display_token = 0;
  struct Scripted {
    std::vector<bool> answers;
    std::vector<std::vector<intptr_t>> lists;
  };
  auto run = [&](Scripted& script, std::optional<std::string_view> path, std::string_view extensions,
                 std::vector<AngleLogRecord>& log) {
    size_t call = 0;
    EglDisplayCalls egl{[&](intptr_t platform, const intptr_t* attributes) -> void* {
                          EXPECT_EQ(platform, kEglPlatformAngle);
                          std::vector<intptr_t> list;
                          for (const intptr_t* a = attributes; *a != kEglNone; ++a) list.push_back(*a);
                          script.lists.push_back(list);
                          return script.answers.at(call++) ? &display_token : nullptr;
                        },
                        [] { return int32_t{0x3004}; }};
    return open_angle_d3d11_display(egl, extensions, true, path, log);
  };
  {
    Scripted script{{false, true}, {}};
    std::vector<AngleLogRecord> log;
    auto display = run(script, "fast", offered, log);
    ASSERT_TRUE(display);
    EXPECT_EQ(*display, &display_token);
    ASSERT_EQ(script.lists.size(), 2u);
    EXPECT_EQ(script.lists[1], (std::vector<intptr_t>{0x3203, 0x3208, 0x3451, 1}));
    EXPECT_EQ(log.back(),
              (AngleLogRecord{AngleLogLevel::Warn,
                              "ANGLE rejected the experimental FAST present path (BadAttribute); retrying "
                              "COPY"}));
  }
  {
    Scripted script{{false, false}, {}};
    std::vector<AngleLogRecord> log;
    auto display = run(script, "fast", offered, log);
    ASSERT_FALSE(display);
    EXPECT_EQ(display.error().message, "failed to get Angle D3D11 display after FAST fallback");
    EXPECT_EQ(display.error().egl_error, 0x3004);
  }
  {
    Scripted script{{false}, {}};
    std::vector<AngleLogRecord> log;
    auto display = run(script, "fast", "", log);
    ASSERT_FALSE(display);
    EXPECT_EQ(display.error().message, "failed to get Angle D3D11 display");
    EXPECT_EQ(script.lists.size(), 1u);
    EXPECT_EQ(log[1].text,
              "ANGLE FAST present path requested, but EGL_ANGLE_experimental_present_path is unavailable; "
              "using COPY");
  }
  EXPECT_EQ(egl_error_name(0x300E), "ContextLost");
}

TEST_F(EnvironmentTest, DeviceLimitCandidates) {
  DeviceLimits adapter = default_limits();
  adapter.max_texture_dimension_2d = 4096;
  adapter.min_uniform_buffer_offset_alignment = 512;
  const auto candidates = limit_candidates(adapter);
  ASSERT_EQ(candidates.size(), 2u);
  EXPECT_EQ(candidates[0].max_texture_dimension_2d, 4096u);
  EXPECT_EQ(candidates[0].max_bind_groups, 2u);
  EXPECT_EQ(candidates[0].max_non_sampler_bindings, 2048u);
  EXPECT_EQ(candidates[0].min_uniform_buffer_offset_alignment, 512u);
  EXPECT_EQ(candidates[1].max_texture_dimension_2d, 2048u);

  AdapterInfo info{"llvmpipe", "Mesa", "4.5", "Gl", adapter, true};
  int calls = 0;
  std::string err = capture([&] {
    auto device = create_window_device(info, [&](const DeviceRequest& r) -> expected<void, std::string> {
      ++calls;
      if (r.limits.max_texture_dimension_2d > 2048) return fail(std::string("limits exceeded"));
      return {};
    });
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->dual_source_blending);
    EXPECT_EQ(device->limits.max_texture_dimension_2d, 2048u);
  });
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(err.empty()) << "nothing without the debug switch";
  setenv("VELBRIN_DEBUG", "", 1);
  err = capture([&] {
    auto device = create_window_device(info, [](const DeviceRequest&) -> expected<void, std::string> {
      return fail(std::string("no device"));
    });
    ASSERT_FALSE(device);
    EXPECT_EQ(device.error().size(), 2u);
  });
  EXPECT_NE(err.find("selected adapter: "), std::string::npos);
  EXPECT_NE(err.find("request_device failed: required_limits="), std::string::npos);
  EXPECT_NE(err.find(", error=no device"), std::string::npos);
}

// Renderer names as the drivers give them: only those that rasterize on the processor count.
TEST(SoftwareRasterizer, ToldByTheRenderersName) {
  const std::pair<const char*, bool> names[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa X11 swrast", true},
      {"AMD Radeon RX 6800 XT (navi21, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {"", false},
  };
  for (const auto& [name, software] : names) EXPECT_EQ(software_rasterizer(name), software) << name;
}

}  // namespace
}  // namespace velbrin::gpu
