// The level-object templates (content/templates/*.json), their art (backdrop pictures, the painted
// crate mesh, coin sprite) and the pooled effect templates the boot scene's effects pool shows.
#include "LevelObjects.h"

#include "MeshBuilder.h"

#include <stb_image_write.h>

#include <vector>

namespace contentgen {
namespace {

// The "fields" key is left out when there is nothing to set, so a component such as the sign's
// BillboardController is written as its type alone.
Json Component(const std::string& type, Json fields = Json::object()) {
    Json c{{"type", type}};
    if (!fields.empty()) c["fields"] = std::move(fields);
    return c;
}

// Takes bare names and adds folder and extension itself, so callers pass "Crate", not a path. The
// result is an array, ready to be a node's component list or to be extended with Append.
Json Mesh(const std::string& mesh, const std::string& material) {
    return Json::array(
        {Component("MeshFilter", {{"mesh", "meshes/" + mesh + ".mesh.json"}}),
         Component("MeshRenderer", {{"materials", Json::array({"materials/" + material + ".material.json"})}})});
}

// A zero position is omitted, but "components" is written even when empty, so callers may push to
// it afterwards, as PulsingRing does. The caller picks the ids: they must be unique within one
// template, because {"ref", id} fields point at them.
Json Node(int id, const std::string& name, vec3 position, Json components = Json::array()) {
    Json o{{"id", id}, {"name", name}};
    if (position != vec3(0)) o["position"] = J(position);
    o["components"] = std::move(components);
    return o;
}

// The name given here is the one Place later turns into the same "templates/<name>.json" path, so
// renaming a template means changing its Place calls too.
void Template(const std::string& name, const Json& root) { WriteJson("templates/" + name + ".json", {{"root", root}}); }

// The list is taken by value, so the caller's array stays as it was. Each extra component goes in
// as one element, after the mesh pair.
Json Append(Json list, std::initializer_list<Json> more) {
    for (const auto& c : more) list.push_back(c);
    return list;
}

/// A navmesh obstacle box in the object's frame.
Json Obstacle(vec3 size, vec3 center) {
    return Component("NavWalkable", {{"walkable", false}, {"size", J(size)}, {"center", J(center)}});
}

// Each key is (time, value), in that order; the alpha keys of Gradient run the other way round.
Json Curve(std::initializer_list<vec2> keys) {
    Json k = Json::array();
    for (vec2 p : keys) k.push_back({{"time", R(p.x)}, {"value", R(p.y)}});
    return {{"keys", k}};
}

// Colour keys are (hex, time) and alpha keys (alpha, time): {0.35f, 0.5f} means alpha 0.35 halfway
// through. Without alpha keys the gradient gets a single opaque one at time 0.
Json Gradient(std::initializer_list<std::pair<const char*, float>> colors,
              std::initializer_list<vec2> alphas = {{1, 0}}) {
    Json c = Json::array(), a = Json::array();
    for (auto [hex, t] : colors) c.push_back({{"color", hex}, {"time", R(t)}});
    for (vec2 p : alphas) a.push_back({{"alpha", R(p.x)}, {"time", R(p.y)}});
    return {{"colorKeys", c}, {"alphaKeys", a}};
}

// ---------------------------------------------------------------------------------------------
// Art

struct Image {
    // The creator sizes rgba to w * h * 4 bytes before the first Set, which does no range check of
    // its own.
    int w, h;
    std::vector<uint8_t> rgba; // rows top first
    void Set(int x, int y, vec4 c) {
        // Four bytes per pixel, row after row: in a 64-wide image pixel (2, 1) starts at (1 * 64 +
        // 2) * 4 = 264. The cast to size_t comes first so the product is not computed in int.
        uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        // Clamping before the conversion keeps an overbright or negative channel from wrapping
        // round in the byte; 0.5 becomes 127.5 and is rounded to 128.
        for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(std::lround(glm::clamp(c[i], 0.0f, 1.0f) * 255));
    }
};

// The write callback for stb_image_write; `context` is the byte vector handed over by
// WriteSpriteImage. It appends, so the file comes out whole whether the encoder delivers it in one
// piece or several.
void CollectBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// Encodes the picture in memory, then writes the PNG and a sprite entry that names it and covers
// it entirely. Both files share `name`, and other content refers to them by these paths: the coin
// material by its texture, the train levels by their backdrop sprite.
void WriteSpriteImage(const std::string& name, const Image& img) {
    std::vector<uint8_t> bytes;
    // The last argument is the row stride in bytes; rows are packed without padding, hence w * 4.
    stbi_write_png_to_func(&CollectBytes, &bytes, img.w, img.h, 4, img.rgba.data(), img.w * 4);
    WriteBinary("textures/" + name + ".png", bytes.data(), bytes.size());
    WriteJson("sprites/" + name + ".sprite.json", {{"name", name},
                                                   {"texture", "textures/" + name + ".png"},
                                                   {"rect", {0, 0, img.w, img.h}},
                                                   {"pivot", {0.5, 0.5}},
                                                   {"pixelsPerUnit", 100}});
}

/// A backdrop: a sky from `zenith` down to `horizon`, two bands of hills and a few soft clouds.
/// `skyline` adds a row of blocky buildings (the train levels' city outskirts).
Image Backdrop(vec3 zenith, vec3 horizon, vec3 farHills, vec3 nearHills, bool skyline, uint32_t seed) {
    const int w = 256, h = 512;
    Image img{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    // The lambda advances the function's own copy of `seed`, so equal arguments give an equal
    // picture. Unsigned arithmetic wraps by definition, and keeping the upper 24 bits gives a
    // float in [0, 1) without rounding up to 1.
    auto rnd = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    // The centre is in pixels with y counted from the bottom edge, unlike the image rows; r is a
    // radius in pixels.
    struct Cloud {
        vec2 c;
        float r;
    };
    std::vector<Cloud> clouds;
    // Centres lie between 55% and 95% of the height and radii between 14 and 32 pixels. Braced
    // lists are evaluated left to right, so the three draws per cloud keep a fixed order; adding
    // or moving a draw changes everything that follows.
    for (int i = 0; i < 7; ++i) clouds.push_back({{rnd() * w, h * (0.55f + 0.4f * rnd())}, 14 + 18 * rnd()});
    std::vector<float> towers;
    // Roof heights as a share of the picture, 0.36 to 0.46, against at most 0.37 for the far
    // hills. They are drawn after the clouds, so the clouds for a given seed are the same with or
    // without a skyline.
    for (int i = 0; i < 24; ++i) towers.push_back(0.36f + 0.1f * rnd());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float v = 1.0f - static_cast<float>(y) / (h - 1); // 0 at the bottom, 1 at the top
            // Below v = 0.3 the sky is plain horizon colour; at v = 0.65 it is an even mix, and at
            // the top edge pure zenith.
            vec3 c = glm::mix(horizon, zenith, glm::smoothstep(0.3f, 1.0f, v));
            for (const Cloud& cl : clouds) {
                // h - 1 - y turns the row into a height from the bottom, to match the cloud
                // centres. Shrinking the x distance by 0.45 stretches each cloud sideways to a
                // little over twice its height.
                float d = glm::length((vec2(x, h - 1 - y) - cl.c) * vec2(0.45f, 1.0f)) / cl.r;
                // The core, up to d = 0.2, gets the full 55% white, d = 0.7 gets half of that, and
                // past d = 1.2 nothing is added. Overlapping clouds build on each other's result.
                c = glm::mix(c, vec3(1), 0.55f * glm::clamp(1.2f - d, 0.0f, 1.0f));
            }
            // One full turn across the width. The hill sines below use whole multiples of fx, so
            // the hill outlines meet at the left and right edges.
            const float fx = static_cast<float>(x) / w * 2 * kPi;
            if (skyline) {
                // Integer arithmetic maps the 256 columns onto 24 towers: x = 255 gives 255 * 24 /
                // 256 = 23, the last index. Each tower is 10 or 11 pixels wide.
                const float top = towers[static_cast<size_t>(x * towers.size() / w)];
                if (v < top) c = glm::mix(farHills, horizon, 0.25f);
            }
            // Painting runs from back to front, each layer overwriting the one before: sky and
            // clouds, buildings, far hills, near hills. The far crest stays between 0.27 and 0.37,
            // the near one between about 0.21 and 0.29, so the far band stays visible in most
            // places.
            const float far = 0.32f + 0.03f * std::sin(fx * 2 + 1.3f) + 0.02f * std::sin(fx * 5);
            const float near = 0.25f + 0.025f * std::sin(fx * 3 + 0.4f) + 0.012f * std::sin(fx * 9 + 2);
            if (v < far) c = farHills;
            // The near hills darken downwards from their crest: with the crest at 0.25, the bottom
            // row has a factor of 1 and gets 85% of the colour.
            if (v < near) c = glm::mix(nearHills, nearHills * 0.85f, (near - v) * 4);
            img.Set(x, y, vec4(c, 1));
        }
    return img;
}

Image Coin() {
    const int s = 64;
    Image img{s, s, std::vector<uint8_t>(static_cast<size_t>(s) * s * 4)};
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            // Measured from the middle of the pixel, so the disc is symmetric about the image
            // centre. Rows run top first, so p.y grows downwards.
            vec2 p(x + 0.5f - s / 2.0f, y + 0.5f - s / 2.0f);
            // d reaches 1 at a radius of 31 pixels, leaving a one-pixel margin inside the 64-pixel
            // square.
            float d = glm::length(p * vec2(1.0f, 1.0f)) / (s / 2.0f - 1);
            // Alpha falls from 1 to 0 over the last 1/24 of the radius, about 1.3 pixels, which
            // smooths the edge; the corners end up fully transparent.
            float a = glm::clamp((1 - d) * 24, 0.0f, 1.0f);
            vec3 gold(1.0f, 0.82f, 0.25f), rim(0.85f, 0.58f, 0.12f), shine(1.0f, 0.95f, 0.7f);
            // The rim starts at 0.78 * 31, about 24 pixels from the centre. Inside it the shine
            // grows towards the lower right, while the upper left stays plain gold.
            vec3 c = d > 0.78f ? rim : glm::mix(gold, shine, glm::clamp((p.y + p.x) / s, 0.0f, 1.0f));
            // Comes after the face colour because it replaces it: a bar 6 pixels wide and 24 high.
            if (std::abs(p.x) < 3 && std::abs(p.y) < 12) c = rim; // the mark across the face
            img.Set(x, y, vec4(c, a));
        }
    return img;
}

/// A crate of two paintable parts: submesh 0 the boards, submesh 1 the edge planks (all white, so
/// the vertex streams give the colours).
void PaintedCrateMesh() {
    MeshBuilder m("PaintedCrate");
    m.color = vec4(1);
    m.Box(vec3(0, 0.5f, 0), vec3(0.94f));
    // From here on the geometry belongs to the second submesh. The PaintedCrate template lists its
    // colours in the same order, boards and then planks.
    m.submesh = 1;
    const vec4 white[6] = {vec4(1), vec4(1), vec4(1), vec4(1), vec4(1), vec4(1)};
    m.CubeEdges(vec3(0), 1.0f, 0.12f, white);
    m.Write("meshes/PaintedCrate.mesh.json");
}

/// A wooden barrel with iron hoops: the floating prop, unlike the red barrels that explode.
void WoodBarrelMesh() {
    MeshBuilder m("WoodBarrel");
    const int seg = 14;
    m.color = Hex("#b8834a");
    // The profile is made of (height, radius) pairs: 0.36 at both ends and 0.44 at the belly, 1.1
    // high. The FloatingBarrel collider repeats that height, so change the two together.
    m.Lathe(vec3(0), vec3(0, 1, 0), {{0, 0.36f}, {0.3f, 0.42f}, {0.55f, 0.44f}, {0.8f, 0.42f}, {1.1f, 0.36f}}, seg);
    m.color = Hex("#5a5f6e");
    // Each hoop peaks at radius 0.45, just beyond the belly's 0.44, so it stands out from the
    // staves wherever it sits.
    for (float h : {0.12f, 0.5f, 0.98f})
        m.Lathe(vec3(0), vec3(0, 1, 0), {{h - 0.04f, 0.42f}, {h, 0.45f}, {h + 0.04f, 0.42f}}, seg, true);
    m.color = Hex("#8a5a2e");
    // The two ends close the barrel. The top runs from rim to axis and the bottom from axis to
    // rim, so together with the staves the outline goes round in one direction.
    m.Lathe(vec3(0), vec3(0, 1, 0), {{1.1f, 0.36f}, {1.1f, 0}}, seg, true);
    m.Lathe(vec3(0), vec3(0, 1, 0), {{0, 0}, {0, 0.36f}}, seg, true);
    m.Write("meshes/WoodBarrel.mesh.json");
}

// ---------------------------------------------------------------------------------------------
// Level-object templates

Json PulsingRing(int id, const std::string& name, float size, const char* from, const char* to) {
    // The node lies slightly above the ground, and its indicator refers back to this same node, so
    // `id` must be the one the node has in its template. It serves both as a child (finish, force
    // field) and as a template's root (target marker).
    Json ring = Node(id, name, vec3(0, 0.03f, 0), Mesh("Ring", "FinishMarker"));
    ring["scale"] = R(size);
    // Scale and colour end on the values they start with, so the loop repeats without a jump. For
    // size 3.2 the scale goes 2.72, 3.52, 2.72, and the ring is faintest, at alpha 0.35, when it
    // is largest.
    ring["components"].push_back(
        Component("Ostrane.Runtime.PropsSystem.TargetIndicator",
                  {{"renderer", {{"ref", id}}},
                   {"targetTransform", {{"ref", id}}},
                   {"scale", Curve({{0, size * 0.85f}, {0.5f, size * 1.1f}, {1, size * 0.85f}})},
                   {"gradient", Gradient({{from, 0}, {to, 0.5f}, {from, 1}}, {{0.9f, 0}, {0.35f, 0.5f}, {0.9f, 1}})},
                   {"loopDuration", 1.2},
                   {"colorName", "_BaseColor"}}));
    return ring;
}

// Builds each node tree and writes it as its own file. Ids start afresh in each template, and refs
// point only to nodes of the same tree.
void LevelObjectTemplates() {
    // The finish: the first crowd member within 3.5 m of its centre wins the level.
    Json finish = Node(1, "Finish", vec3(0),
                       Json::array({Component("Ostrane.Runtime.LevelSystem.FinishTrigger",
                                              {{"radius", 3.5}, {"playerMask", {"Player"}}})}));
    // The trigger sits on the root and the visible parts are its children, so a level moves and
    // turns them all through one placement.
    finish["children"] = Json::array({Node(2, "FinishZone", vec3(0), Mesh("FinishZone", "Level")),
                                      Node(3, "FinishGate", vec3(0), Mesh("FinishGate", "Level")),
                                      PulsingRing(4, "FinishRing", 3.2f, "#ffffff", "#ffd23f")});
    Template("Finish", finish);

    // A turn: a volume across the road and its verges; the angle is the heading it gives.
    Template("TurnTrigger", Node(1, "TurnTrigger", vec3(0),
                                 Json::array({Component("BoxCollider", {{"isTrigger", true},
                                                                        {"size", J(vec3(12, 3, 1.5f))},
                                                                        {"center", J(vec3(0, 1.5f, 0))}}),
                                              Component("Ostrane.Runtime.LevelSystem.PlayerRotationTrigger",
                                                        {{"angle", 90}, {"collider", {{"ref", 1}}}})})));

    // Rigid props the fields move: a crate to push around and a barrel that floats.
    Json crate = Node(1, "LooseCrate", vec3(0),
                      Append(Mesh("Crate", "Level"),
                             {Component("BoxCollider", {{"size", J(vec3(0.94f))}, {"center", J(vec3(0, 0.47f, 0))}}),
                              Component("Rigidbody", {{"mass", 2}, {"drag", 0.3}})}));
    // The collider's centre is half its height, so the crate's origin is at its underside and a
    // level can place it at ground height. The barrel below follows the same rule.
    crate["layer"] = "Props";
    Template("LooseCrate", crate);
    Json barrel =
        Node(1, "FloatingBarrel", vec3(0),
             Append(Mesh("WoodBarrel", "Level"),
                    {Component("BoxCollider", {{"size", J(vec3(0.8f, 1.1f, 0.8f))}, {"center", J(vec3(0, 0.55f, 0))}}),
                     Component("Rigidbody", {{"mass", 1}, {"drag", 0.4}})}));
    barrel["layer"] = "Props";
    Template("FloatingBarrel", barrel);

    // A force field: a pulsing ring on the ground and a volume over it pulling props to its middle.
    Json force =
        Node(1, "ForceField", vec3(0),
             Json::array(
                 {Component("BoxCollider",
                            {{"isTrigger", true}, {"size", J(vec3(4.4f, 3, 4.4f))}, {"center", J(vec3(0, 1.5f, 0))}}),
                  Component("ForceField", {{"_force", 6}})}));
    force["layer"] = "Fields";
    // The ring's size of 2.2 is half the 4.4 width of the volume. The loose crates that
    // FieldsAndPaintedProps sets out are at most 1.7 from the centre on either axis, so their
    // origins start inside it.
    force["children"] = Json::array({PulsingRing(2, "FieldRing", 2.2f, "#7fdcff", "#3d7bff")});
    Template("ForceField", force);

    // A buoyancy field: a pool of water whose column lifts what falls in, and lets it sink again.
    Json pool = Node(2, "Water", vec3(0, 0.02f, 0), Mesh("Block", "Water"));
    // The scale belongs to the water child alone. The field's collider is on the unscaled root,
    // with the same 3 by 3 footprint and a column from the ground up to 3.2.
    pool["scale"] = J(vec3(3, 0.06f, 3));
    Json buoyancy = Node(
        1, "BuoyancyField", vec3(0),
        Json::array({Component("BoxCollider",
                               {{"isTrigger", true}, {"size", J(vec3(3, 3.2f, 3))}, {"center", J(vec3(0, 1.6f, 0))}}),
                     Component("BuoyancyFIeld", {{"_buoyancyForce", -6}})}));
    buoyancy["layer"] = "Fields";
    buoyancy["children"] = Json::array({pool});
    Template("BuoyancyField", buoyancy);

    // Animated props.
    Template("Rotator", Node(1, "Rotator", vec3(0),
                             Append(Mesh("Rotator", "Level"), {Component("Rotator", {{"angularSpeed", 90}}),
                                                               Obstacle(vec3(0.6f, 1.2f, 0.6f), vec3(0, 0.6f, 0))})));
    // Post and blades are siblings under an unscaled mast; if the blades hung from the post, its
    // 0.4 by 3.2 scale would distort them.
    Json post = Node(1, "PropellerPost", vec3(0), Mesh("Block", "BlockWhite"));
    post["scale"] = J(vec3(0.4f, 3.2f, 0.4f));
    // Mounted at 3.2, the post's height scale, and 0.3 in front of it. WriteLevel overrides the
    // rotation through the path "Propeller", so this node's name has to stay in step with that
    // code.
    Json blades =
        Node(3, "Propeller", vec3(0, 3.2f, -0.3f),
             Append(Mesh("Propeller", "Level"), {Component("Ostrane.Runtime.PropsSystem.PropellerController",
                                                           {{"angularSpeed", 240}, {"axis", J(vec3(0, 0, 1))}})}));
    Json propeller = Node(2, "PropellerMast", vec3(0));
    propeller["children"] = Json::array({post, blades});
    Template("Propeller", propeller);
    Template("Sign", Node(1, "Sign", vec3(0),
                          Append(Mesh("BillboardSign", "Level"),
                                 {Component("Ostrane.Runtime.MeshUtility.BillboardController")})));
    Template("TargetMarker", PulsingRing(1, "TargetMarker", 1.2f, "#ffffff", "#ff5fa2"));

    // A painted crate: the colours come through the shared vertex stream, not the material.
    Template("PaintedCrate",
             Node(1, "PaintedCrate", vec3(0),
                  Append(Mesh("PaintedCrate", "Level"),
                         {Component("Ostrane.Runtime.MeshUtility.VertexStreamsRecolorable",
                                    {{"filter", {{"ref", 1}}},
                                     {"renderer", {{"ref", 1}}},
                                     {"colors", Json::array({{{"name", "boards"}, {"baseColor", "#6fb8ff"}},
                                                             {{"name", "planks"}, {"baseColor", "#f4f6fb"}}})}}),
                          Obstacle(vec3(1, 1, 1), vec3(0, 0.5f, 0))})));
}

// ---------------------------------------------------------------------------------------------
// Pooled effect templates: one VFX each, its particle system also the paintable one where the
// pool's colour should show.

Json Burst(int count) {
    // Equal minimum and maximum make the count exact, and time 0 releases all of it at the start.
    return Json::array({{{"time", 0}, {"count", {{"constantMin", count}, {"constantMax", count}}}}});
}
// A value picked between two bounds; the lifetimes, speeds, sizes and rotations of the effects use
// it.
Json Range(float a, float b) { return {{"mode", "TwoConstants"}, {"constantMin", R(a)}, {"constantMax", R(b)}}; }

/// An effect of one particle system; `rate` 0 emits everything in one burst at the start.
Json Effect(const std::string& name, const char* kind, float duration, bool paintable, const std::string& layer,
            Json main, Json shape, Json overLifetime, const std::string& material, float rate = 0) {
    // Set here after the caller's values, so no effect can start by itself or loop whatever its
    // `main` says.
    main["playOnAwake"] = false;
    main["looping"] = false;
    // With a rate, particles come out over the system's own duration: the coin shower's 60 per
    // second for 1.4 s makes 84, within its limit of 90. Without one, maxParticles is also the
    // burst size, or 30 if it is missing.
    Json emission = rate > 0 ? Json{{"rateOverTime", {{"constantMin", R(rate)}, {"constantMax", R(rate)}}}}
                             : Json{{"rateOverTime", {{"constantMin", 0}, {"constantMax", 0}}},
                                    {"bursts", Burst(main.value("maxParticles", 30))}};
    Json system = Component("ParticleSystem", {{"main", main},
                                               {"emission", emission},
                                               {"shape", shape},
                                               {"overLifetime", overLifetime},
                                               {"material", material}});
    // Everything refers to node 1, the only node, which carries both components. An effect that is
    // not paintable gets an empty list, so the coins name no system for the pool's colour.
    Json vfx = Component("Pelkor.Visual.VFX", {{"type", kind},
                                               {"duration", R(duration)},
                                               {"VFXI", {{"ref", 1}}},
                                               {"PS", Json::array({{{"ref", 1}}})},
                                               {"paintable", paintable ? Json::array({{{"ref", 1}}}) : Json::array()}});
    Json root = Node(1, name, vec3(0), Json::array({system, vfx}));
    root["layer"] = layer;
    return root;
}

// The colour keys are plain white, so only alpha changes: opaque until 60% of the particle's life,
// then down to 0. The size swells from 0.6 to 1 at 30% and shrinks to 0.4.
Json Fade() {
    return {{"colorEnabled", true},
            {"color", {{"mode", "Gradient"}, {"gradientMax", Gradient({{"#ffffff", 0}}, {{1, 0}, {1, 0.6f}, {0, 1}})}}},
            {"sizeEnabled", true},
            {"size", {{"mode", "Curve"}, {"curveMax", Curve({{0, 0.6f}, {0.3f, 1}, {1, 0.4f}})}}}};
}

// The duration passed to Effect outlasts the particles in each call: the shower emits for 1.4 s
// and its coins live up to 2.6 s, which makes exactly 4.0. Lengthening a lifetime or an emission
// means checking that number again.
void EffectTemplates() {
    const std::string glow = "materials/ParticleGlow.material.json", soft = "materials/ParticleSoft.material.json";
    // Recruit puff: a ring of soft discs in the pool's colour around a new member.
    Template("VFX_PlusOne", Effect("VFX_PlusOne", "plusOne", 1.0f, true, "Default",
                                   {{"duration", 0.3},
                                    {"startLifetime", Range(0.5f, 0.8f)},
                                    {"startSpeed", Range(2, 3.5f)},
                                    {"startSize", Range(0.5f, 0.85f)},
                                    {"gravityModifier", -0.2},
                                    {"simulationSpace", "World"},
                                    {"maxParticles", 28}},
                                   {{"shape", "Hemisphere"}, {"radius", 0.5}}, Fade(), soft));
    Template("VFX_Spray", Effect("VFX_Spray", "spray", 0.8f, true, "Default",
                                 {{"duration", 0.2},
                                  {"startLifetime", Range(0.3f, 0.5f)},
                                  {"startSpeed", Range(5, 8)},
                                  {"startSize", Range(0.12f, 0.22f)},
                                  {"gravityModifier", 0.8},
                                  {"simulationSpace", "World"},
                                  {"maxParticles", 30}},
                                 {{"shape", "Cone"}, {"angle", 30}, {"radius", 0.1}}, Fade(), soft));
    // The strips get a random starting rotation of 0 to 360, so they do not all lie the same way.
    Template("VFX_Hair",
             Effect("VFX_Hair", "hair", 0.8f, true, "Default",
                    {{"duration", 0.2},
                     {"startLifetime", Range(0.4f, 0.7f)},
                     {"startSpeed", Range(1.5f, 3)},
                     {"startSize", Range(0.1f, 0.18f)},
                     {"startRotation", Range(0, 360)},
                     {"gravityModifier", 0.4},
                     {"simulationSpace", "World"},
                     {"maxParticles", 20}},
                    {{"shape", "Sphere"}, {"radius", 0.3}}, Fade(), "materials/ConfettiStrip.material.json"));
    // The win screen's coins, seen by the result camera: a shower from above and a spray upwards.
    Template(
        "VFX_CoinShower",
        Effect("VFX_CoinShower", "coinShower", 4.0f, false, "Effects",
               {{"duration", 1.4},
                {"startLifetime", Range(2.2f, 2.6f)},
                {"startSpeed", Range(0.2f, 1)},
                {"startSize", Range(0.3f, 0.45f)},
                {"startRotation", Range(0, 360)},
                {"gravityModifier", 0.5},
                {"simulationSpace", "World"},
                {"maxParticles", 90}},
               {{"shape", "Box"}, {"boxSize", J(vec3(11, 0.5f, 2))}},
               {{"colorEnabled", true},
                {"color",
                 {{"mode", "Gradient"}, {"gradientMax", Gradient({{"#ffffff", 0}}, {{1, 0}, {1, 0.8f}, {0, 1}})}}}},
               "materials/Coin.material.json", 60));
    // Gives no rate, so all 24 coins leave at once, where the shower spreads its coins over time.
    Template("VFX_FlyingCoins",
             Effect("VFX_FlyingCoins", "flyingCoins", 1.6f, false, "Effects",
                    {{"duration", 0.3},
                     {"startLifetime", Range(0.9f, 1.3f)},
                     {"startSpeed", Range(6, 9)},
                     {"startSize", Range(0.35f, 0.55f)},
                     {"gravityModifier", 0.9},
                     {"simulationSpace", "World"},
                     {"maxParticles", 24}},
                    {{"shape", "Cone"}, {"angle", 25}, {"radius", 0.3}}, Fade(), "materials/Coin.material.json"));
}

} // namespace

// The position is written even when it is zero, because the level code reads it back from the
// entry to keep pieces clear of the fight. A zero yaw and null overrides are left out, so the
// template's own values stand.
Json Place(int id, const std::string& templateFile, vec3 position, float yaw, Json overrides) {
    Json o{{"id", id}, {"template", "templates/" + templateFile + ".json"}, {"position", J(position)}};
    if (yaw != 0) o["rotation"] = J(vec3(0, yaw, 0));
    if (!overrides.is_null()) o["overrides"] = std::move(overrides);
    return o;
}

Json Finish(int id, vec3 position, float yaw) { return Place(id, "Finish", position, yaw); }

// `yaw` turns the volume itself and `angle` is the heading it hands out; they are independent.
// Route passes the current leg's heading as the first and the next leg's as the second: 0 and 90
// at the first corner of level 1.
Json TurnTrigger(int id, vec3 position, float yaw, float angle) {
    return Place(id, "TurnTrigger", position, yaw,
                 Json::array({{{"component", "Ostrane.Runtime.LevelSystem.PlayerRotationTrigger"},
                               {"fields", {{"angle", R(angle)}}}}}));
}

// The override supplies the whole colour list, so both entries are given even if only one differs
// from the template. `body` goes to the boards; the entry names match those in the template.
Json PaintedCrate(int id, vec3 position, float yaw, vec4 body, vec4 planks) {
    return Place(id, "PaintedCrate", position, yaw,
                 Json::array({{{"component", "Ostrane.Runtime.MeshUtility.VertexStreamsRecolorable"},
                               {"fields",
                                {{"colors", Json::array({{{"name", "boards"}, {"baseColor", J(body)}},
                                                         {{"name", "planks"}, {"baseColor", J(planks)}}})}}}}}));
}

// The pieces are joined by path strings rather than by values passed along, so a name changed in
// one step has to be changed wherever another step or the level code spells it out.
void WriteLevelObjects() {
    WriteSpriteImage("Backdrop", Backdrop(vec3(0.36f, 0.62f, 0.95f), vec3(0.78f, 0.9f, 1.0f), vec3(0.55f, 0.74f, 0.86f),
                                          vec3(0.45f, 0.72f, 0.5f), false, 5u));
    // The train levels ask for this sprite by name in WriteLevel. The dusk colours come with the
    // skyline, and the fixed seed keeps the picture the same on every run.
    WriteSpriteImage("BackdropTrain", Backdrop(vec3(0.3f, 0.22f, 0.5f), vec3(1.0f, 0.66f, 0.45f),
                                               vec3(0.55f, 0.4f, 0.55f), vec3(0.36f, 0.3f, 0.42f), true, 9u));
    WriteSpriteImage("Coin", Coin());
    MaterialSpec coin;
    coin.shader = "Particle";
    coin.blend = "Alpha";
    // The path WriteSpriteImage has just written for "Coin"; both coin effects then use the
    // material made from it.
    coin.texture = "textures/Coin.png";
    WriteMaterial("Coin", vec4(1), coin);
    MaterialSpec water;
    // Alpha blending goes with the 0.7 passed to Hex below, so the ground shows through the pool.
    water.blend = "Alpha";
    water.renderQueue = 1;
    water.smoothness = 0.8f;
    WriteMaterial("Water", Hex("#4fb3ff", 0.7f), water);
    // These two meshes are the ones the PaintedCrate and FloatingBarrel templates name.
    PaintedCrateMesh();
    WoodBarrelMesh();
    LevelObjectTemplates();
    EffectTemplates();
}

} // namespace contentgen
