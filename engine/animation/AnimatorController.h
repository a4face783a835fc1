#pragma once
// AnimatorController: a shared asset describing an animator's parameters, layers and states.
// States are named by full path ("LeftHand.Attack0@Character": layer, dot, state); a state's motion
// is a clip or a 1D/2D blend tree over float parameters; transitions leave a state at an exit time
// and/or when conditions on parameters hold. Loading compiles the controller: clips are loaded and
// every animated bone path and property is gathered into channels that animators bind once.
// The file format is in docs/animation-format.md.
#include "engine/animation/AnimationClip.h"
#include "engine/animation/PropertyBindings.h"
#include "engine/core/Asset.h"
#include "engine/core/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    int hash = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class LayerBlending { Override, Additive };

struct AnimatorLayer {
    std::string name;
    int hash = 0;
    float defaultWeight = 1; ///< [0, 1]; the first layer always plays at 1
    LayerBlending blending = LayerBlending::Override;
    std::vector<std::string> mask;    ///< bone paths (with everything below them); empty: every bone
    bool ikPass = false;              ///< OnIKPass(layer) and the look-at run after this layer
    int defaultState = -1;            ///< index into states
    std::vector<int> states;          ///< indices into states
    std::vector<uint8_t> channelMask; ///< per bone channel: 1 when the layer may write it
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct TransitionCondition {
    int parameter = -1; ///< index into parameters
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    int destination = -1; ///< index into states
    bool hasExitTime = false;
    float exitTime = 1; ///< normalized time of the source at which it may fire
    float duration = 0; ///< fade: normalized (against the destination's length) or seconds
    bool fixedDuration = false;
    float offset = 0; ///< normalized time the destination starts at
    std::vector<TransitionCondition> conditions;
};

enum class MotionKind { Clip, Blend1D, Blend2D };

/// Most children one blend tree may have.
constexpr int kMaxBlendChildren = 32;

struct MotionChild {
    int motion = -1; ///< index into motions
    float threshold = 0;
    Vec2 position{0};
};

struct Motion {
    MotionKind kind = MotionKind::Clip;
    int clip = -1;                        ///< index into clips (Clip)
    int leaf = -1;                        ///< leaf slot of this clip within its state (Clip)
    int parameterX = -1, parameterY = -1; ///< float parameters (Blend1D uses X)
    std::vector<MotionChild> children;    ///< Blend1D: sorted by threshold
};

struct AnimatorState {
    std::string name;     ///< short name, "Idle@Enemy"
    std::string fullPath; ///< "Base.Idle@Enemy"
    int shortHash = 0, fullHash = 0;
    int layer = 0;
    int motion = -1;            ///< index into motions; -1: an empty state (writes nothing, lasts 1 s)
    std::vector<int> leafClips; ///< clip index of each leaf of the motion tree
    float speed = 1;
    int speedParameter = -1; ///< float multiplier of speed
    float cycleOffset = 0;
    int cycleOffsetParameter = -1; ///< float read when the state is entered
    std::vector<AnimatorTransition> transitions;
    std::vector<std::string> hooks; ///< StateHook names, made per animator
};

/// A transform animated by the controller's clips, found by path under the animator's object.
struct BoneChannel {
    std::string path;
    uint8_t kinds = 0; ///< kPosition | kRotation | kScale
    static constexpr uint8_t kPosition = 1, kRotation = 2, kScale = 4;
};

/// A registered property animated by the controller's clips.
struct PropertyChannel {
    std::string path;
    std::string property;
    const PropertyBinder* binder = nullptr;
    int offset = 0; ///< first float in the flat property value arrays
};

class AnimatorController : public Asset {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
    std::vector<AnimatorState> states;
    std::vector<Motion> motions;
    std::vector<std::shared_ptr<AnimationClip>> clips;
    std::vector<BoneChannel> boneChannels;
    std::vector<PropertyChannel> propertyChannels;
    int propertyFloats = 0; ///< total floats of all property channels
    /// Per clip: the bone channel of each of its bone tracks, and the property channel of each of
    /// its property tracks (-1 when the property is unknown).
    std::vector<std::vector<int>> clipBoneChannels, clipPropertyChannels;
    int maxLeaves = 0; ///< most leaves of any state's motion

    int FindParameter(int hash) const;
    /// A state by the hash of its full path or of its short name (searched layer by layer), in
    /// `layer` only when it is not -1. Returns -1 when there is none.
    int FindState(int hash, int layer = -1) const;
    int FindLayer(std::string_view name) const;

    /// Parses and compiles a controller. Clips named by content path are loaded through Assets;
    /// clips may also be written inline. Null with `error` (naming `source` and the entry) when the
    /// data is bad; a clip that fails to load or an unknown hook is logged and left out.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& json, std::string_view source,
                                                        std::string& error);
};

} // namespace engine
