// Baked navmesh files; a mesh that loads is queried too.
#include "FuzzSupport.h"

#include "engine/navigation/NavMesh.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::Quiet();
    return 0;
}

namespace {
// The file header: magic, version, 8 settings, tile size and an FNV-1a checksum of the tile.
constexpr size_t kHeader = 4 + 4 + 8 * 4 + 4 + 4;

uint32_t Checksum(const uint8_t* data, size_t size) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    // Most inputs get a size and checksum that match their tile, so that mutations reach the tile
    // checks instead of stopping at the checksum; inputs whose version byte has its top bit set
    // are left raw to fuzz the header checks themselves.
    if (bytes.size() >= kHeader && !(bytes[7] & 0x80)) {
        uint32_t tileSize = static_cast<uint32_t>(bytes.size() - kHeader);
        uint32_t sum = Checksum(bytes.data() + kHeader, tileSize);
        std::memcpy(bytes.data() + kHeader - 8, &tileSize, 4);
        std::memcpy(bytes.data() + kHeader - 4, &sum, 4);
    }
    std::string error;
    auto mesh = engine::NavMesh::FromBytes(bytes, error);
    if (!mesh) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    (void)mesh->PolygonCount();
    auto [lo, hi] = mesh->Bounds();
    engine::Vec3 hit;
    mesh->SamplePosition((lo + hi) * 0.5f, 5.0f, hit);
    std::vector<engine::Vec3> corners;
    mesh->FindPath(lo, hi, corners);
    return 0;
}
