// Interface images: white shapes with soft anti-aliased edges (tinted by the interface), written as
// PNG through stb_image_write, with their sprite files (nine-slice borders for buttons and
// panels), plus the particle textures and materials.
#include "Common.h"

#include <stb_image_write.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace contentgen {
namespace {

// Signed distances in pixels (negative inside), y up, origin at the image centre.
float Box(vec2 p, vec2 half, float radius) {
    // half is the full half size with the rounding included, since the radius is taken off here
    // and again on return. With half 46 and radius 30, the point (46, 0) gives q = (30, -16), so
    // 30 + 0 - 30 = 0, exactly on the edge. The corner (46, 46) gives about 12.4, outside.
    vec2 q = glm::abs(p) - half + vec2(radius);
    return glm::length(glm::max(q, vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
float Circle(vec2 p, float r) { return glm::length(p) - r; }
float Segment(vec2 p, vec2 a, vec2 b, float r) {
    vec2 pa = p - a, ba = b - a;
    // Clamping h to the two ends gives round caps of radius r. The points a and b must differ,
    // because the squared length of ba is the divisor.
    float h = glm::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}
float Union(float a, float b) { return std::min(a, b); }
float Star(vec2 p, float r, float inner) {
    // Five points, one straight up: the distance to the polygon outline, signed by inside-ness.
    std::vector<vec2> poly;
    // The ten corners step 36 degrees counter-clockwise from straight up. Even ones lie on the
    // outer radius r, odd ones on r * inner.
    for (int i = 0; i < 10; ++i) {
        float a = kPi / 2 + i * kPi / 5;
        float rr = i % 2 ? r * inner : r;
        poly.push_back(vec2(std::cos(a), std::sin(a)) * rr);
    }
    float d = 1e9f;
    bool inside = false;
    // j trails i by one and starts at the last corner, so the first edge closes the polygon.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        vec2 a = poly[j], b = poly[i];
        d = std::min(d, Segment(p, a, b, 0));
        // Even-odd test: each edge crossed by a ray going right from p flips the flag. The first
        // condition lets through only edges whose ends lie on different sides of p.y, so b.y - a.y
        // cannot be zero in the division.
        if (((a.y > p.y) != (b.y > p.y)) && (p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)) inside = !inside;
    }
    return inside ? -d : d;
}
// Part of a ring running counter-clockwise from fromDeg to toDeg, both expected in 0 to 360. A
// start greater than the end wraps through 0, so 320 to 40 is the 80 degrees around the positive x
// axis.
float Arc(vec2 p, float r, float width, float fromDeg, float toDeg) {
    float a = std::atan2(p.y, p.x) * 180 / kPi;
    if (a < 0) a += 360;
    bool in = fromDeg <= toDeg ? (a >= fromDeg && a <= toDeg) : (a >= fromDeg || a <= toDeg);
    if (in) return std::abs(glm::length(p) - r) - width * 0.5f;
    // Outside the span the nearest part of the arc is one of its ends, which get round caps half
    // the stroke width in radius.
    auto end = [&](float deg) {
        float rad = deg * kPi / 180;
        return glm::length(p - vec2(std::cos(rad), std::sin(rad)) * r) - width * 0.5f;
    };
    return std::min(end(fromDeg), end(toDeg));
}

struct Image {
    int w, h;
    std::vector<uint8_t> rgba; // rows top first, as PNG stores them
};

// A ramp one unit wide centred on the edge: distance -0.5 or less gives 1, 0 gives 0.5, and 0.5 or
// more gives 0.
float Coverage(float d) { return glm::clamp(0.5f - d, 0.0f, 1.0f); }

/// Renders a shape: `fill` distance, optional outline of `outline` pixels in `outlineColor`, and a
/// vertical shade factor (1 at the top) for a little depth on buttons.
Image Render(int w, int h, const std::function<float(vec2)>& sdf, float outline = 0,
             vec4 outlineColor = vec4(0.23f, 0.19f, 0.27f, 1), const std::function<float(vec2)>& shade = nullptr) {
    Image img{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            vec4 acc(0);
            for (int sy = 0; sy < 3; ++sy) // 3 x 3 supersampling
                for (int sx = 0; sx < 3; ++sx) {
                    // Image rows run downwards while shapes use y up, hence h - y - 1. In a 128
                    // pixel image, row 0 samples y between about 63.2 and 63.8. The samples sit at
                    // 1/6, 1/2 and 5/6 of the pixel.
                    vec2 p((x + (sx + 0.5f) / 3) - w * 0.5f, (h - y - 1 + (sy + 0.5f) / 3) - h * 0.5f);
                    float d = sdf(p);
                    // Samples are a third of a pixel apart, so the distance is scaled by 3 to make
                    // the soft ramp one sample wide instead of one pixel.
                    float a = Coverage(d * 3);
                    vec3 c(1);
                    if (shade) c *= shade(p);
                    // The outline lies inside the shape's edge and replaces the shaded colour. A
                    // shape that must keep its full white area has to be grown first, as Icon
                    // does.
                    if (outline > 0 && d > -outline) c = vec3(outlineColor);
                    // Colours are summed weighted by their alpha, so uncovered samples do not
                    // darken the edge.
                    acc += vec4(c * a, a);
                }
            acc /= 9.0f;
            // Undoes the weighting, as PNG stores straight alpha. Three fully covered white
            // samples out of nine average to 1/3 in every channel and come out as white with alpha
            // 85. Empty pixels become white, which also avoids dividing by zero.
            vec3 c = acc.a > 0 ? vec3(acc) / acc.a : vec3(1);
            uint8_t* px = &img.rgba[(static_cast<size_t>(y) * w + x) * 4];
            px[0] = static_cast<uint8_t>(std::lround(glm::clamp(c.r, 0.0f, 1.0f) * 255));
            px[1] = static_cast<uint8_t>(std::lround(glm::clamp(c.g, 0.0f, 1.0f) * 255));
            px[2] = static_cast<uint8_t>(std::lround(glm::clamp(c.b, 0.0f, 1.0f) * 255));
            px[3] = static_cast<uint8_t>(std::lround(glm::clamp(acc.a, 0.0f, 1.0f) * 255));
        }
    return img;
}

// Callback for stb_image_write; context is the byte vector passed by WritePng. It appends, so the
// result is the same however the data is split into calls.
void CollectBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

std::string WritePng(const std::string& name, const Image& img) {
    std::vector<uint8_t> bytes;
    stbi_write_png_to_func(&CollectBytes, &bytes, img.w, img.h, 4, img.rgba.data(), img.w * 4);
    // The returned path goes into the sprite file, and the particle materials below spell out the
    // same pattern by hand, so a change here must be made there too.
    std::string path = "textures/" + name + ".png";
    WriteBinary(path, bytes.data(), bytes.size());
    return path;
}

// The border is in pixels and equal on all four sides. The texture and border keys are left out
// when there is no texture or the border is 0.
void WriteSprite(const std::string& name, const std::string& texture, int w, int h, float border = 0) {
    Json j;
    j["name"] = name;
    if (!texture.empty()) j["texture"] = texture;
    j["rect"] = {0, 0, w, h};
    j["pivot"] = {0.5, 0.5};
    j["pixelsPerUnit"] = 100;
    if (border > 0) j["border"] = {border, border, border, border};
    WriteJson("sprites/" + name + ".sprite.json", j);
}

void Sprite(const std::string& name, const Image& img, float border = 0) {
    WriteSprite(name, WritePng(name, img), img.w, img.h, border);
}

// An icon: white shape with a dark rim, so it reads on light and dark backgrounds.
Image Icon(const std::function<float(vec2)>& sdf) {
    // Growing the shape by 5 pixels and then drawing a 5 pixel outline puts the rim wholly outside
    // the original shape. Icon shapes therefore need at least 5 free pixels before the image edge.
    return Render(
        128, 128, [&](vec2 p) { return sdf(p) - 5; }, 5);
}

} // namespace

void WriteInterfaceImages() {
    // Buttons and panels: a rounded rectangle, nine-sliced; the button has a darker lip at the bottom.
    Sprite("Button",
           Render(
               96, 96, [](vec2 p) { return Box(p, vec2(46), 30); }, 0, {},
               [](vec2 p) { return p.y < -34 ? 0.78f : 1.0f; }),
           36);
    // The shape stops 2 pixels short of the image edge and its corners are 26 in radius, so the
    // curves end 28 pixels in, within the 32 pixel border. A larger radius needs a larger border,
    // or stretching would distort the corners.
    Sprite("Panel", Render(96, 96, [](vec2 p) { return Box(p, vec2(46), 26); }), 32);
    // Taking the absolute distance and subtracting 2.5 turns a filled shape into a 5 pixel line
    // centred on its edge. The rings and outlines below work the same way.
    Sprite("PanelOutline", Render(96, 96, [](vec2 p) { return std::abs(Box(p, vec2(44), 26)) - 2.5f; }), 32);
    Sprite("Circle", Render(128, 128, [](vec2 p) { return Circle(p, 62); }));
    Sprite("Ring", Render(128, 128, [](vec2 p) { return std::abs(Circle(p, 56)) - 6; }));
    // A star reaches further up than down, so it is lowered by 4 to look centred: its top is at 58
    // and its lower points are at about -54.
    Sprite("Star", Render(128, 128, [](vec2 p) { return Star(p - vec2(0, -4), 62, 0.48f) + 0; }));
    Sprite("StarOutline", Render(128, 128, [](vec2 p) { return std::abs(Star(p - vec2(0, -4), 58, 0.48f)) - 4; }));
    Sprite("Vibration", Icon([](vec2 p) {
               float phone = std::abs(Box(p, vec2(20, 34), 7)) - 4;
               float screen = Box(p - vec2(0, 2), vec2(11, 22), 2);
               float waves = 1e9f;
               for (int s = -1; s <= 1; s += 2) {
                   // The left arcs span 140 to 220 degrees, around 180. The right ones run from
                   // 320 to 40 and rely on Arc wrapping through 0.
                   waves = Union(waves, Arc(p - vec2(s * 16.0f, 0), 20, 5, s < 0 ? 140 : 320, s < 0 ? 220 : 40));
                   waves = Union(waves, Arc(p - vec2(s * 16.0f, 0), 32, 5, s < 0 ? 145 : 325, s < 0 ? 215 : 35));
               }
               return Union(Union(phone, screen), waves);
           }));
    Sprite("Restart", Icon([](vec2 p) {
               // Runs the long way round, from 120 through 360 to 60, leaving a 60 degree gap at
               // the top for the arrow head.
               float arc = Arc(p, 32, 11, 120, 60);
               // Arrow head at the arc's end (60 degrees), pointing along the turn.
               vec2 tip(std::cos(kPi / 3) * 32, std::sin(kPi / 3) * 32);
               auto tri = [](vec2 q, vec2 a, vec2 b, vec2 c) {
                   if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) < 0) std::swap(b, c); // make it CCW
                   auto edge = [&](vec2 e0, vec2 e1) {
                       // For counter-clockwise corners this normal points outwards, so each edge
                       // distance is negative inside and the largest of the three is negative only
                       // within the triangle.
                       vec2 n = glm::normalize(vec2(e1.y - e0.y, e0.x - e1.x));
                       return glm::dot(q - e0, n);
                   };
                   return std::max(edge(a, b), std::max(edge(b, c), edge(c, a)));
               };
               // Points along the turn (counter-clockwise), its base across the ring.
               vec2 along(-std::sin(kPi / 3), std::cos(kPi / 3)), across(std::cos(kPi / 3), std::sin(kPi / 3));
               // The base is set back 2 pixels so that it overlaps the end of the arc without a
               // gap.
               float arrow = tri(p, tip + along * 18.0f, tip + across * 16.0f - along * 2.0f,
                                 tip - across * 16.0f - along * 2.0f);
               return Union(arc, arrow);
           }));
    Sprite("Hand", Icon([](vec2 p) {
               float palm = Box(p - vec2(2, -22), vec2(22, 20), 12);
               // The finger starts inside the palm, whose top is at y = -2, so the union joins
               // them without a seam. It reaches y = 48, while the folded fingers stop near 14.
               float finger = Segment(p, vec2(-12, -4), vec2(-12, 40), 8);
               float fingers = Union(
                   Segment(p, vec2(2, -8), vec2(2, 6), 8),
                   Union(Segment(p, vec2(15, -10), vec2(15, 3), 7.5f), Segment(p, vec2(27, -14), vec2(27, -2), 7)));
               float thumb = Segment(p, vec2(-22, -22), vec2(-34, -6), 7.5f);
               return Union(Union(palm, finger), Union(fingers, thumb));
           }));
    Sprite("Tap", Render(128, 128, [](vec2 p) { return Union(std::abs(Circle(p, 52)) - 5, Circle(p, 30)); }));
    WriteSprite("WhiteSquare", "", 4, 4);

    // Particles: a soft disc (alpha falls off smoothly) and confetti pieces.
    Image disc{64, 64, std::vector<uint8_t>(64 * 64 * 4)};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float d = glm::length(vec2(x + 0.5f - 32, y + 0.5f - 32)) / 32;
            // The cut at d = 1 is needed because squaring would turn the negative values beyond
            // the circle positive again: in the image corners, d of about 1.39 would give an alpha
            // near 0.88. Halfway out, alpha is 0.75 squared, about 0.56.
            float a = d >= 1 ? 0 : std::pow(1 - d * d, 2.0f);
            uint8_t* px = &disc.rgba[(static_cast<size_t>(y) * 64 + x) * 4];
            px[0] = px[1] = px[2] = 255;
            px[3] = static_cast<uint8_t>(std::lround(a * 255));
        }
    Sprite("SoftDisc", disc);
    Sprite("ConfettiSquare", Render(32, 32, [](vec2 p) { return Box(p, vec2(13), 3); }));
    Sprite("ConfettiStrip", Render(16, 48, [](vec2 p) { return Box(p, vec2(6, 21), 3); }));

    MaterialSpec glow;
    glow.shader = "Particle";
    glow.blend = "Additive";
    glow.texture = "textures/SoftDisc.png";
    WriteMaterial("ParticleGlow", vec4(1), glow);
    // Each spec is a copy of the one before with single fields changed, so a setting added to glow
    // also reaches the smoke and confetti materials.
    MaterialSpec smoke = glow;
    smoke.blend = "Alpha";
    WriteMaterial("ParticleSoft", vec4(1), smoke);
    MaterialSpec confetti = smoke;
    confetti.texture = "textures/ConfettiSquare.png";
    WriteMaterial("Confetti", vec4(1), confetti);
    confetti.texture = "textures/ConfettiStrip.png";
    WriteMaterial("ConfettiStrip", vec4(1), confetti);
}

} // namespace contentgen
