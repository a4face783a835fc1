// The windows' own interface art under content/ui: white shapes tinted by the images that use them
// (pressable pills and round buttons with a darker lip, flat pills, the result card, the joystick
// ring and knob, the tap prompt's ripple, a star) and a vertical shade, with their sprite files.
// Pixel centres, y down from the top row, as the PNG rows are stored.
#include "Common.h"

#include <stb_image_write.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace contentgen {
namespace {

using Shade = std::function<vec4(float x, float y)>;

float Coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

float RoundRect(float x, float y, float cx, float cy, float hw, float hh, float r) {
    float qx = std::abs(x - cx) - (hw - r), qy = std::abs(y - cy) - (hh - r);
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}
float CircleAt(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

float SegmentDistance(float x, float y, vec2 a, vec2 b) {
    vec2 p(x - a.x, y - a.y), d = b - a;
    float t = std::clamp(glm::dot(p, d) / glm::dot(d, d), 0.0f, 1.0f);
    return glm::length(p - d * t);
}
float Polygon(float x, float y, const std::vector<vec2>& pts) {
    float d = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        d = std::min(d, SegmentDistance(x, y, pts[i], pts[(i + 1) % pts.size()]));
        if ((pts[i].y > y) != (pts[j].y > y) &&
            x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
            inside = !inside;
    }
    return inside ? -d : d;
}

vec4 White(float a) { return {1, 1, 1, a}; }

/// A face with a darker lip under it: a pressable look in one white-ish shape.
vec4 Raised(float faceD, float lipD, float lipShade = 0.70f) {
    float face = Coverage(faceD), lip = Coverage(lipD);
    float a = std::max(face, lip);
    if (a <= 0) return {1, 1, 1, 0};
    float g = (face + (1 - face) * lip * lipShade) / a;
    return {g, g, g, a};
}

void Collect(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

void Save(const std::string& name, int w, int h, const Shade& shade) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            vec4 c = shade(x + 0.5f, y + 0.5f);
            for (int k = 0; k < 4; ++k)
                rgba[(static_cast<size_t>(y) * w + x) * 4 + k] =
                    static_cast<uint8_t>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255.0f));
        }
    std::vector<uint8_t> png;
    stbi_write_png_to_func(&Collect, &png, w, h, 4, rgba.data(), w * 4);
    WriteBinary("ui/" + name + ".png", png.data(), png.size());
    Json sprite;
    sprite["name"] = name;
    sprite["texture"] = "ui/" + name + ".png";
    sprite["rect"] = {0, 0, w, h};
    sprite["pivot"] = {0.5, 0.5};
    sprite["pixelsPerUnit"] = 100;
    WriteJson("ui/" + name + ".sprite.json", sprite, true);
}

} // namespace

void WriteMenuArt() {
    const float lip = 12;
    {
        const float W = 560, H = 168, face = (H - lip) / 2 - 2;
        Save("button_pill", 560, 168, [=](float x, float y) {
            return Raised(RoundRect(x, y, W / 2, (H - lip) / 2, W / 2 - 2, face, face),
                          RoundRect(x, y, W / 2, H / 2 + lip / 2 - 1, W / 2 - 2, face, face));
        });
    }
    {
        const float R = 160;
        Save("button_round", 160, 172, [=](float x, float y) {
            return Raised(CircleAt(x, y, R / 2, R / 2, R / 2 - 2), CircleAt(x, y, R / 2, R / 2 + lip, R / 2 - 2));
        });
    }
    Save("pill_flat", 360, 110,
         [](float x, float y) { return White(Coverage(RoundRect(x, y, 180, 55, 178, 53, 53))); });
    Save("card", 460, 520, [](float x, float y) { return White(Coverage(RoundRect(x, y, 230, 260, 228, 258, 34))); });
    Save("ring", 256, 256, [](float x, float y) {
        float ring = Coverage(std::abs(std::hypot(x - 128, y - 128) - 118) - 6);
        return White(std::max(ring, 0.18f * Coverage(CircleAt(x, y, 128, 128, 118))));
    });
    Save("knob", 128, 128, [](float x, float y) { return White(Coverage(CircleAt(x, y, 64, 64, 60))); });
    Save("tap_ring", 200, 200,
         [](float x, float y) { return White(Coverage(std::abs(std::hypot(x - 100, y - 100) - 92) - 5)); });
    std::vector<vec2> star;
    for (int i = 0; i < 10; ++i) {
        float r = i % 2 == 0 ? 76.0f : 32.0f, a = (-90.0f + 36.0f * i) * kPi / 180.0f;
        star.push_back({80 + r * std::cos(a), 84 + r * std::sin(a)});
    }
    Save("star", 160, 160, [&](float x, float y) { return White(Coverage(Polygon(x, y, star))); });
    // Clear at the top, dark at the bottom; stretched over the screen.
    Save("shade", 8, 256, [](float, float y) { return vec4(0.05f, 0.06f, 0.12f, 0.75f * std::pow(y / 256.0f, 1.6f)); });
}

} // namespace contentgen
