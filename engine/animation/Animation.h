#pragma once
// The animation module: animator controllers and clips (JSON assets), the Animator component with
// its parameters, layers, plays and cross-fades, events, state hooks, root motion and look-at,
// and the registry of generic properties clips may animate. Rules: docs/animation.md; file
// formats: docs/animation-format.md.
#include "engine/animation/AnimationAssets.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationEvent.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorHash.h"
#include "engine/animation/AnimatorStateInfo.h"
#include "engine/animation/PropertyBindings.h"
#include "engine/animation/StateHook.h"
