#pragma once
// AnimationClip: a shared asset of keyframed motion. It holds bone tracks (local position, rotation
// and scale of transforms found by path under the animator's object), generic property tracks
// (anything registered with PropertyBindings: rect transforms, graphic colour and alpha), root
// motion (a constant velocity or keyed), a gravity weight and named events. The file format is in
// docs/animation-format.md.
#include "engine/animation/Keyframes.h"
#include "engine/core/Asset.h"
#include "engine/core/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Tracks of one transform, found by `path` below the animator's object ("" is the object itself).
struct BoneTrack {
    std::string path;
    FloatKeys position; ///< local position, 3 floats per key
    QuatKeys rotation;  ///< local rotation
    FloatKeys scale;    ///< local scale, 3 floats per key
};

/// A generic property of a component on the object at `path`, e.g. "Graphic.alpha".
struct PropertyTrack {
    std::string path;
    std::string property;
    FloatKeys keys;
};

/// A named call at a clip time: the animator calls `name` on the components of its object that list it.
struct ClipEvent {
    float time = 0; ///< seconds into the clip, [0, length]
    std::string name;
    int nameHash = 0;
    float floatParameter = 0;
    int intParameter = 0;
    std::string stringParameter;
};

enum class RootMotionKind { None, Velocity, Keyed };

/// Motion of the character's root, in the animator object's own frame.
struct ClipRootMotion {
    RootMotionKind kind = RootMotionKind::None;
    Vec3 velocity{0};          ///< metres per clip second (Velocity)
    float angularVelocity = 0; ///< degrees per clip second about the up axis (Velocity)
    FloatKeys position;        ///< root position over the clip (Keyed), 3 floats per key
    QuatKeys rotation;         ///< root rotation over the clip (Keyed)
};

class AnimationClip : public Asset {
public:
    float length = 1;        ///< seconds, > 0
    bool loop = false;       ///< wraps at the end; otherwise holds the last frame
    float gravityWeight = 1; ///< how much world gravity the mover should add while it plays, [0, 1]
    ClipRootMotion rootMotion;
    std::vector<BoneTrack> bones;
    std::vector<PropertyTrack> properties;
    std::vector<ClipEvent> events; ///< sorted by time

    /// Root displacement (own frame at `from`) and rotation between two normalized times, which
    /// may span loop wraps (loop) or be clamped to [0, 1] (no loop).
    void RootDelta(float fromNormalized, float toNormalized, Vec3& position, Quat& rotation) const;

    /// Parses a clip; null with `error` naming `source` and the bad entry when the data is bad.
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& json, std::string_view source,
                                                   std::string& error);
};

} // namespace engine
