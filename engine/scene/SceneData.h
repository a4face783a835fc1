#pragma once
// The scene-data module in one include:
//   Content          the content root ("content/" unless set) and JSON file reading
//   ProjectSettings  project.json: scene list, layer names, tags, free sections for other modules
//   Assets           shared assets by content path, loaders registered per C++ type
//   DataAsset        typed JSON records registered by name (ENGINE_REGISTER_DATA_ASSET)
//   JsonFieldReader / JsonFieldWriter   serialized fields from and to JSON
//   SceneFile        dormant object trees from scene and template files
//   Templates        dormant template objects, loaded once and shared
//   Instantiate      copies of objects and templates, live before the call returns
//   SceneManager     scene loading by name, queued and served in a later frame
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"
#include "engine/scene/DataAsset.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/JsonFieldReader.h"
#include "engine/scene/JsonFieldWriter.h"
#include "engine/scene/ObjectCopy.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"
