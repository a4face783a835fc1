// Level geometry: floor tiles, road, walls, ramps, blocks and crates, the explosive barrel, the
// finish gate and zone, animated props (propeller, rotator, billboard sign), trees, bullets and
// the aim ring. Multi-coloured pieces carry their colours in the vertex colours and use the
// white "Level" material; plain pieces are white and take a palette material.
#include "MeshBuilder.h"

#include <glm/gtc/matrix_transform.hpp>

namespace contentgen {
namespace {

// Fills the six face colours in the order m.Box takes them: index 2 is the top, 3 the bottom and
// the rest the sides. Callers reuse one array by filling it again before the next box.
void Faces(vec4 (&f)[6], vec4 top, vec4 side, vec4 bottom) {
    f[0] = f[1] = f[4] = f[5] = side;
    f[2] = top;
    f[3] = bottom;
}

void FloorTile() {
    MeshBuilder m("FloorTile");
    vec4 f[6];
    Faces(f, Hex("#eef3fa"), Hex("#c3cfe2"), Hex("#9fb0c8"));
    // The centre is half the thickness below zero, which puts the walking surface at y = 0. Road
    // does the same, so the two meet level.
    m.Box(vec3(0, -0.2f, 0), vec3(4, 0.4f, 4), f);
    m.color = Hex("#e1e9f5");
    for (int i = 0; i < 2; ++i) // two darker squares of a 2 x 2 checker, just above the top
        for (int k = 0; k < 2; ++k)
            if ((i + k) % 2 == 0) {
                float x = -2 + i * 2, z = -2 + k * 2;
                // Each square is inset 0.05 from its 2 m cell and raised 0.003, since a quad in
                // the same plane as the top would flicker against it. The corners go along +z and
                // then +x, the order used for upward-facing quads in this file.
                m.Quad(vec3(x + 0.05f, 0.003f, z + 0.05f), vec3(x + 0.05f, 0.003f, z + 1.95f),
                       vec3(x + 1.95f, 0.003f, z + 1.95f), vec3(x + 1.95f, 0.003f, z + 0.05f));
            }
    m.Write("meshes/FloorTile.mesh.json");
}

void Road() {
    MeshBuilder m("Road");
    vec4 f[6];
    Faces(f, Hex("#8c95ab"), Hex("#6f7890"), Hex("#5b6378"));
    m.Box(vec3(0, -0.2f, 0), vec3(6, 0.4f, 10), f);
    m.color = Hex("#ffffff");
    for (int i = 0; i < 4; ++i) { // dashed centre line
        // Each 1.2 m dash is centred in a 2.5 m step, with 0.65 free on both sides. The gap across
        // two roads laid end to end is then 1.3, the same as between dashes within one.
        float z = -5 + 0.65f + i * 2.5f;
        m.Quad(vec3(-0.08f, 0.004f, z), vec3(-0.08f, 0.004f, z + 1.2f), vec3(0.08f, 0.004f, z + 1.2f),
               vec3(0.08f, 0.004f, z));
    }
    for (int side = -1; side <= 1; side += 2) // kerbs: red and white blocks
        for (int i = 0; i < 10; ++i) {
            vec4 k[6];
            vec4 c = i % 2 ? Hex("#ff5a5f") : Hex("#ffffff");
            Faces(k, c, c * vec4(0.85f, 0.85f, 0.85f, 1), c);
            // The kerbs are 0.3 wide and centred at 2.85, so their outer faces are flush with the
            // road's edge at 3. Ten 1 m blocks fill the length, and the even count keeps red and
            // white alternating from one road piece to the next.
            m.Box(vec3(side * 2.85f, 0.06f, -4.5f + i), vec3(0.3f, 0.12f, 1.0f), k);
        }
    m.Write("meshes/Road.mesh.json");
}

void Wall() {
    MeshBuilder m("Wall");
    vec4 f[6];
    Faces(f, Hex("#ffc27a"), Hex("#ffb05c"), Hex("#d98a3d"));
    m.Box(vec3(0, 0.55f, 0), vec3(4, 1.1f, 0.5f), f);
    Faces(f, Hex("#fff6e8"), Hex("#ffe7c7"), Hex("#e8cfa8"));
    // The coping spans y from 1.09 to 1.21, sinking 0.01 into the wall so no gap shows, and
    // overhangs it by 0.05 at the ends and 0.06 front and back.
    m.Box(vec3(0, 1.15f, 0), vec3(4.1f, 0.12f, 0.62f), f);
    m.Write("meshes/Wall.mesh.json");
}

void Ramp() {
    MeshBuilder m("Ramp");
    vec4 top = Hex("#7fd8b0"), side = Hex("#5cbf95"), stripe = Hex("#ffffff");
    // Half width, half length and full height: the ramp covers 4 by 4 m and climbs 1 m towards +z.
    // It has no bottom face.
    const float w = 2, l = 2, h = 1;
    m.color = top;
    m.Quad(vec3(-w, 0, -l), vec3(-w, h, l), vec3(w, h, l), vec3(w, 0, -l));
    m.color = side;
    m.Triangle(vec3(w, 0, -l), vec3(w, h, l), vec3(w, 0, l));
    m.Triangle(vec3(-w, 0, -l), vec3(-w, 0, l), vec3(-w, h, l));
    m.Quad(vec3(-w, 0, l), vec3(w, 0, l), vec3(w, h, l), vec3(-w, h, l));
    m.color = stripe; // chevrons up the slope
    for (int i = 0; i < 3; ++i) {
        float z0 = -1.4f + i * 1.2f, z1 = z0 + 0.35f;
        // Height of the slope at z, raised 0.004 to keep the stripes off the surface: z = -2 gives
        // 0.004 and z = 2 gives 1.004. It must follow the slope quad above if the ramp's shape
        // changes.
        auto y = [&](float z) { return (z + l) / (2 * l) * h + 0.004f; };
        // Each chevron is two slanted strips that meet at x = 0, with the tip 0.35 further up the
        // slope than the arms. The last one ends at z = 1.6, short of the top edge at 2.
        m.Quad(vec3(-0.9f, y(z0), z0), vec3(0, y(z1), z1), vec3(0, y(z1 + 0.25f), z1 + 0.25f),
               vec3(-0.9f, y(z0 + 0.25f), z0 + 0.25f));
        m.Quad(vec3(0, y(z1), z1), vec3(0.9f, y(z0), z0), vec3(0.9f, y(z0 + 0.25f), z0 + 0.25f),
               vec3(0, y(z1 + 0.25f), z1 + 0.25f));
    }
    m.Write("meshes/Ramp.mesh.json");
}

void Block() {
    MeshBuilder m("Block");
    vec4 f[6];
    // Shades of near-white rather than real colours, so that the sides and bottom stay darker than
    // the top under whichever palette colour tints the block.
    Faces(f, vec4(1), vec4(0.88f, 0.88f, 0.9f, 1), vec4(0.7f, 0.7f, 0.72f, 1));
    m.Box(vec3(0, 0.5f, 0), vec3(1), f);
    m.Write("meshes/Block.mesh.json");
}

void Crate() {
    MeshBuilder m("Crate");
    vec4 f[6];
    Faces(f, Hex("#f2b36b"), Hex("#e6a15a"), Hex("#b97a3c"));
    // The body is 0.94 wide against the frame's 1.0, so the panels sit 0.03 behind the edge beams.
    m.Box(vec3(0, 0.5f, 0), vec3(0.94f), f);
    Faces(f, Hex("#c27a3a"), Hex("#b06a2e"), Hex("#8a5224"));
    m.CubeEdges(vec3(0), 1.0f, 0.12f, f);
    m.Write("meshes/Crate.mesh.json");
}

void Barrel() {
    MeshBuilder m("Barrel");
    m.specular = vec4(0.5f, 0.5f, 0.5f, 0.6f);
    const int seg = 14;
    vec4 red = Hex("#ff4b3e"), yellow = Hex("#ffd23f"), rim = Hex("#c7322a"), lid = Hex("#5a5f6e");
    m.color = red;
    // Profile points are distance along the axis, then radius. Together the parts trace the
    // outline from the centre of the base, out, up and back to the axis at the lid.
    m.Lathe(vec3(0), vec3(0, 1, 0), {{0, 0.38f}, {0.06f, 0.4f}, {0.4f, 0.43f}}, seg, true);
    m.color = yellow;
    // The band's radius is 0.004 larger than the red parts it meets at 0.4 and 0.68, so it stands
    // slightly proud of them.
    m.Lathe(vec3(0), vec3(0, 1, 0), {{0.4f, 0.434f}, {0.68f, 0.434f}}, seg, true);
    m.color = red;
    m.Lathe(vec3(0), vec3(0, 1, 0), {{0.68f, 0.43f}, {1.02f, 0.4f}, {1.08f, 0.38f}}, seg, true);
    m.color = rim;
    m.Lathe(vec3(0), vec3(0, 1, 0), {{0.2f, 0.43f}, {0.24f, 0.445f}, {0.28f, 0.43f}}, seg, true);
    m.Lathe(vec3(0), vec3(0, 1, 0), {{0.8f, 0.43f}, {0.84f, 0.445f}, {0.88f, 0.43f}}, seg, true);
    m.color = lid;
    m.Lathe(vec3(0), vec3(0, 1, 0), {{1.08f, 0.38f}, {1.1f, 0.3f}, {1.1f, 0}}, seg, true);
    m.Lathe(vec3(0), vec3(0, 1, 0), {{0, 0}, {0, 0.38f}}, seg, true);
    m.color = Hex("#2b2b33"); // a flame mark on the band, front and back
    for (int s = -1; s <= 1; s += 2) {
        // Just outside the band's radius of 0.434, so the flat marks are not buried in the curved
        // surface.
        float z = s * 0.437f;
        m.Triangle(vec3(-0.08f, 0.44f, z), vec3(0.08f, 0.44f, z), vec3(0, 0.64f, z));
        m.Triangle(vec3(-0.1f, 0.5f, z), vec3(-0.02f, 0.46f, z), vec3(-0.08f, 0.6f, z));
    }
    m.Write("meshes/Barrel.mesh.json");
}

// Draws nu by nv cells from origin. u and v are the steps of a single cell, not the size of the
// whole board, and the cell at the origin takes colour b.
void Checker(MeshBuilder& m, vec3 origin, vec3 u, vec3 v, int nu, int nv, vec4 a, vec4 b) {
    for (int i = 0; i < nu; ++i)
        for (int k = 0; k < nv; ++k) {
            m.color = (i + k) % 2 ? a : b;
            vec3 p = origin + u * float(i) + v * float(k);
            m.Quad(p, p + v, p + u + v, p + u);
        }
}

void FinishGate() {
    MeshBuilder m("FinishGate");
    vec4 white = Hex("#ffffff"), pink = Hex("#ff5fa2"), dark = Hex("#2e2a3a");
    for (int s = -1; s <= 1; s += 2)
        for (int i = 0; i < 6; ++i) { // striped posts
            vec4 f[6];
            vec4 c = i % 2 ? pink : white;
            Faces(f, c, c, c);
            // Six blocks of 0.55 reach up to about 3.3, well into the beam that starts at 2.85, so
            // post and beam join without a gap. The opening between the posts is 6.24 wide, a
            // little more than the 6 m road.
            m.Box(vec3(s * 3.3f, 0.28f + i * 0.55f, 0), vec3(0.36f, 0.55f, 0.36f), f);
        }
    vec4 f[6];
    Faces(f, white, white, white);
    m.Box(vec3(0, 3.35f, 0), vec3(7.0f, 1.0f, 0.3f), f);
    const int nu = 14, nv = 2;
    // The board is 6.6 by 0.8 whatever the cell counts, and leaves a white margin of 0.2 at the
    // ends and 0.1 above and below on the beam.
    vec3 u(6.6f / nu, 0, 0), v(0, 0.8f / nv, 0);
    Checker(m, vec3(-3.3f, 2.95f, 0.152f), u, v, nu, nv, dark, white);
    // The back starts from the opposite end and steps the other way, so it looks the same from
    // behind as the front does. Both boards lie 0.002 off the beam's faces.
    Checker(m, vec3(3.3f, 2.95f, -0.152f), -u, v, nu, nv, dark, white);
    m.Write("meshes/FinishGate.mesh.json");
}

void FinishZone() {
    MeshBuilder m("FinishZone");
    // 12 by 6 cells of half a metre make a 6 by 3 m patch centred on the origin, as wide as the
    // road. Its height of 0.01 clears the floor squares at 0.003 and the road dashes at 0.004.
    Checker(m, vec3(-3, 0.01f, -1.5f), vec3(0.5f, 0, 0), vec3(0, 0, 0.5f), 12, 6, Hex("#2e2a3a"), Hex("#ffffff"));
    m.Write("meshes/FinishZone.mesh.json");
}

/// Spins about its local Z; the hub sits at the origin.
void Propeller() {
    MeshBuilder m("Propeller");
    m.color = Hex("#ff5a5f");
    m.Cylinder(vec3(0, 0, -0.15f), vec3(0, 0, 1), 0.2f, 0.3f, 12);
    m.Sphere(vec3(0, 0, 0.15f), 0.14f, 10, 5);
    m.color = Hex("#ffd23f");
    for (int i = 0; i < 3; ++i) {
        // The right-hand rotation acts first: it pitches the blade by 0.35 radians about its own
        // length, and the other then turns it to 0, 120 or 240 degrees. Swapping them would tilt
        // all the blades about the same fixed axis. The hub is added before the loop so that it
        // stays unturned.
        m.transform =
            glm::rotate(glm::mat4(1), 2 * kPi * i / 3, vec3(0, 0, 1)) * glm::rotate(glm::mat4(1), 0.35f, vec3(0, 1, 0));
        // The blade runs from 0.15 to 1.45 along y, starting inside the hub's radius of 0.2 so
        // that it looks attached.
        m.Box(vec3(0, 0.8f, 0), vec3(0.34f, 1.3f, 0.05f));
    }
    m.transform = glm::mat4(1);
    m.Write("meshes/Propeller.mesh.json");
}

/// A post with a striped beam; spins about the world vertical.
void Rotator() {
    MeshBuilder m("Rotator");
    m.color = Hex("#6f7890");
    m.Cylinder(vec3(0), vec3(0, 1, 0), 0.45f, 0.2f, 14);
    m.color = Hex("#ffffff");
    m.Cylinder(vec3(0, 0.2f, 0), vec3(0, 1, 0), 0.18f, 1.0f, 12);
    for (int i = 0; i < 8; ++i) {
        vec4 f[6];
        vec4 c = i % 2 ? Hex("#ffd23f") : Hex("#2e2a3a");
        Faces(f, c, c, c);
        // Eight 0.7 m pieces centred from -2.45 to 2.45 join into one beam 5.6 m long, balanced
        // about the spin axis.
        m.Box(vec3(-2.45f + i * 0.7f, 1.0f, 0), vec3(0.7f, 0.3f, 0.3f), f);
    }
    m.color = Hex("#ff5a5f");
    m.Sphere(vec3(0, 1.25f, 0), 0.22f, 10, 5);
    m.Write("meshes/Rotator.mesh.json");
}

/// A sign on a post (faces -Z toward the camera when turned like it); an up arrow on the board.
void BillboardSign() {
    MeshBuilder m("BillboardSign");
    m.color = Hex("#8a93a8");
    m.Cylinder(vec3(0), vec3(0, 1, 0), 0.07f, 1.6f, 8);
    vec4 f[6];
    Faces(f, Hex("#3d8bff"), Hex("#3d8bff"), Hex("#3d8bff"));
    // The board's lower edge is at 1.55, so the post, 1.6 high, runs 0.05 into it.
    m.Box(vec3(0, 2.1f, 0), vec3(1.8f, 1.1f, 0.1f), f);
    for (int s = -1; s <= 1; s += 2) {
        // The white panel and the arrow lie at 0.052 and 0.055, in front of the board's face at
        // 0.05, each on its own layer so they do not flicker. Both sides use the same corner
        // order, which needs a two-sided material.
        float z = s * 0.052f;
        m.color = Hex("#ffffff");
        m.Quad(vec3(-0.8f, 1.6f, z), vec3(-0.8f, 2.6f, z), vec3(0.8f, 2.6f, z), vec3(0.8f, 1.6f, z));
        z = s * 0.055f;
        m.color = Hex("#37c978");
        // The shaft runs 0.02 into the arrow head so no gap shows; both have the same colour, so
        // the overlap is invisible.
        m.Quad(vec3(-0.15f, 1.72f, z), vec3(-0.15f, 2.12f, z), vec3(0.15f, 2.12f, z), vec3(0.15f, 1.72f, z));
        m.Triangle(vec3(-0.4f, 2.1f, z), vec3(0, 2.5f, z), vec3(0.4f, 2.1f, z));
    }
    m.Write("meshes/BillboardSign.mesh.json");
}

void Tree() {
    MeshBuilder m("Tree");
    m.color = Hex("#a8703f");
    m.Cylinder(vec3(0), vec3(0, 1, 0), 0.16f, 0.9f, 7);
    m.color = Hex("#5fcf6e");
    // The profile goes from the axis out along the underside and then up to the tip, which makes a
    // closed cone. This one spans y 0.7 to 1.8, covering the trunk's top at 0.9 and the base of
    // the upper cone at 1.4.
    m.Lathe(vec3(0, 0.7f, 0), vec3(0, 1, 0), {{0, 0}, {0, 0.95f}, {1.1f, 0}}, 8, true, 0.2f);
    m.color = Hex("#7ee08a");
    m.Lathe(vec3(0, 1.4f, 0), vec3(0, 1, 0), {{0, 0}, {0, 0.72f}, {0.95f, 0}}, 8, true, 0.6f);
    m.Write("meshes/Tree.mesh.json");
}

void Bullet() {
    MeshBuilder m("Bullet");
    // Centred on the origin and lying along z, about 0.35 long with its round ends.
    m.Capsule(vec3(0, 0, -0.12f), vec3(0, 0, 0.12f), 0.055f, 0.055f, 8, 2);
    m.Write("meshes/Bullet.mesh.json");
}

void Ring() {
    MeshBuilder m("Ring");
    const int seg = 40;
    for (int i = 0; i < seg; ++i) {
        float a0 = 2 * kPi * i / seg, a1 = 2 * kPi * (i + 1) / seg;
        vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        // A flat band in the y = 0 plane with outer radius 1, so an instance's scale is directly
        // the radius of the ring; the band stays a fifth of that wide.
        m.Quad(d0 * 0.8f, d1 * 0.8f, d1, d0);
    }
    m.Write("meshes/Ring.mesh.json");
}

void Ground() {
    MeshBuilder m("Ground");
    // An 80 m square at y = 0, the same height as the tops of the floor tiles and road, so placing
    // it level with them would put the surfaces in one plane.
    m.Quad(vec3(-40, 0, -40), vec3(-40, 0, 40), vec3(40, 0, 40), vec3(40, 0, -40));
    m.Write("meshes/Ground.mesh.json");
}

void Materials() {
    // Level pieces include open shapes (signs, arches) seen from both sides: drawn two-sided.
    WriteMaterial("Level", vec4(1)); // for vertex-coloured level pieces
    MaterialSpec closed;             // boxes and cylinders: their back faces are never seen
    closed.cullBack = true;
    WriteMaterial("Grass", Hex("#93dd7f"), closed);
    WriteMaterial("BlockPink", Hex("#ff8fb1"), closed);
    WriteMaterial("BlockYellow", Hex("#ffd35c"), closed);
    WriteMaterial("BlockMint", Hex("#7fdcb4"), closed);
    WriteMaterial("BlockBlue", Hex("#6fb8ff"), closed);
    WriteMaterial("BlockOrange", Hex("#ffa95c"), closed);
    WriteMaterial("BlockWhite", Hex("#f4f6fb"), closed);
    MaterialSpec unlit;
    unlit.shader = "Unlit";
    MaterialSpec bullet = unlit;
    bullet.cullBack = true;
    WriteMaterial("Bullet", Hex("#ffe066"), bullet);
    WriteMaterial("EnemyBullet", Hex("#ff5a4f"), bullet);
    // Copied from unlit, not from bullet, so it does not take over the back-face culling. The
    // marker colours below carry alpha of 0.85 and 0.6, which is why the blend mode is set.
    MaterialSpec marker = unlit;
    marker.blend = "Alpha";
    marker.renderQueue = 10;
    WriteMaterial("AimMarker", Hex("#ff4d4d", 0.85f), marker);
    WriteMaterial("FinishMarker", Hex("#ffffff", 0.6f), marker);
}

} // namespace

// Each function uses its own builder and writes its own files, so the order of the calls does not
// matter. A new piece is written only once it is called here.
void WriteLevelGeometry() {
    FloorTile();
    Road();
    Wall();
    Ramp();
    Block();
    Crate();
    Barrel();
    FinishGate();
    FinishZone();
    Propeller();
    Rotator();
    BillboardSign();
    Tree();
    Bullet();
    Ring();
    Ground();
    Materials();
}

} // namespace contentgen
