#pragma once

// Start-up choices handed to the renderer through the process environment: the GPU back end
// (OpenGL is the only one here) and the present mode, which becomes the swap interval.
// A value the user already put in either variable always wins; a value chosen here is the
// program's own, which its terminal children do not inherit.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velbrin::gpu {

inline constexpr const char* kBackendVariable = "VELBRIN_GPU_BACKEND";
inline constexpr const char* kPresentModeVariable = "VELBRIN_PRESENT_MODE";
inline constexpr uint32_t kAmdVendorId = 0x1002;

// PCI vendor identifiers of the display adapters, in the system's order.
std::vector<uint32_t> probe_adapter_vendors(
    const std::filesystem::path& pci_devices = "/sys/bus/pci/devices");

using AdapterProbe = std::function<std::vector<uint32_t>()>;

void select_gpu_backend(const AdapterProbe& probe = [] { return probe_adapter_vendors(); });
void select_present_mode(std::optional<std::string> configured);

enum class PresentMode { AutoVsync, AutoNoVsync, Fifo, FifoRelaxed, Immediate, Mailbox };

// The mode named by a present-mode value (letter case ignored); none for any other text.
std::optional<PresentMode> present_mode_from_name(std::string_view name);

// The swap interval for a mode: 1 waits for vertical blank, 0 does not, -1 waits unless the
// frame is late (where the driver offers it). No mode: the toolkit's own vsync setting.
int swap_interval_for(std::optional<PresentMode> mode, bool toolkit_vsync);

// The swap interval the present-mode variable asks for.
int present_swap_interval(bool toolkit_vsync = true);

// Whether a debug switch (VELBRIN_DEBUG, else ZAVIK_DEBUG) is present with any value.
bool render_debug_enabled();

}  // namespace velbrin::gpu
