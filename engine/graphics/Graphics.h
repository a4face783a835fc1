#pragma once
// The graphics module in one include.
// - Assets: Mesh (vertex data, submeshes, skin), Texture, Material (+ Shader::PropertyToID),
//   Sprite; loaders for their JSON files (AssetFiles.h).
// - Components: MeshFilter, MeshRenderer (additional vertex streams), SkinnedMeshRenderer,
//   SpriteRenderer (all Renderers: materials, property blocks), Camera and CameraRenderData
//   (render type Base/Overlay, camera stack), Light, ParticleSystem.
// - Values: Gradient, AnimationCurve, MinMaxCurve/MinMaxGradient; Screen; RenderSettings.
// - Rendering: each frame's draw list is built and handed to the attached backend (Backend.h;
//   "Null" until a renderer is attached); the 2D list for the UI (Draw2D.h).
// - GPU: the OpenGL ES 3 renderer for a host's GL context (GpuRenderer.h, GlContext.h) and
//   headless rendering for hosts, tests and benchmarks: an offscreen renderer, read-back and PNG
//   files (Offscreen.h). Not included here.
// - Internals (engine::graphics::internal, internal/): the draw list and its builder, the GLES
//   renderer and the EGL context.
#include "engine/graphics/AnimationCurve.h"
#include "engine/graphics/AssetFiles.h"
#include "engine/graphics/Backend.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Draw2D.h"
#include "engine/graphics/Gradient.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Screen.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/graphics/Texture.h"
