#pragma once
// Layers (0 to kLayerCount - 1, named in the project settings; 0 is "Default") and tags.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

/// Every object is on one of this many layers; a LayerMask has one bit for each.
constexpr int kLayerCount = 32;
constexpr bool IsLayer(int64_t layer) { return layer >= 0 && layer < kLayerCount; }

class Layers {
public:
    /// Index of a named layer, or -1.
    static int NameToLayer(std::string_view name);
    /// Name of a layer, or "" when unnamed.
    static const std::string& LayerToName(int layer);
    static void SetLayerName(int layer, std::string name);
    /// Bit mask of the named layers (unknown names are skipped).
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
};

/// A set of layers as a bit mask.
struct LayerMask {
    uint32_t value = 0;
    bool Contains(int layer) const { return IsLayer(layer) && (value >> layer) & 1u; }
    static LayerMask Everything() { return {0xFFFFFFFFu}; }
};

} // namespace engine
