/*
 * Keeps one process-wide table of layer names, indexed by layer, and finds names in it by linear
 * search.
 */
#include "engine/core/Layers.h"

#include "engine/core/ResetRegistry.h"

#include <array>

namespace engine {
namespace {
std::array<std::string, kLayerCount>& Names() {
    static std::array<std::string, kLayerCount> names = [] {
        std::array<std::string, kLayerCount> n;
        n[0] = "Default";
        return n;
    }();
    return names;
}
// Slots are emptied in place, so references returned by LayerToName stay valid but read the new
// text.
const bool g_reset = ResetRegistry::Add([] {
    for (auto& n : Names()) n.clear();
    Names()[0] = "Default";
});
} // namespace

int Layers::NameToLayer(std::string_view name) {
    auto& n = Names();
    // The lowest index wins when two layers share a name; an empty name matches none.
    for (int i = 0; i < kLayerCount; ++i)
        if (!n[i].empty() && n[i] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string empty;
    if (!IsLayer(layer)) return empty;
    return Names()[layer];
}

void Layers::SetLayerName(int layer, std::string name) {
    if (IsLayer(layer)) Names()[layer] = std::move(name);
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t m = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        // Names found at layers 0 and 3 give 1 | 8 = 9.
        if (l >= 0) m |= 1u << l;
    }
    return m;
}

} // namespace engine
