#pragma once
// The user interface in one include.
//  - Screen: the screen size in pixels (origin bottom left, y up).
//  - Canvas (root: sized to the screen, scale factor from a reference resolution; nested: groups,
//    hides, sorts), RectTransform (anchors, pivot, anchored position, size), CanvasRenderer (alpha).
//  - Graphic (colour, raycast target, overridable dirty marks and mesh filling), Image, Text
//    (with Font and TextLayout: DejaVu Sans atlas, alignment, wrapping).
//  - Button, Toggle, InputField on Selectable; UiEvent with calls wired in scene data through
//    MethodRegistry.
//  - PointerRouter (delivery to the receivers of PointerReceivers.h), PointerInput (what hosts
//    feed, what code polls), PointerData (the per-pointer record).
//  - BuildUiDrawList: draw data for the renderer.
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/MethodRegistry.h"
#include "engine/ui/PointerData.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/PointerReceivers.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiEvent.h"
#include "engine/ui/UiMesh.h"
