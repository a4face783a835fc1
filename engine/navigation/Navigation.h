#pragma once
// Navigation: a level's navmesh and the agents that walk on it.
//   NavWalkable      marks floor and obstacle geometry (a mesh or a box) in scene data
//   NavMeshSurface   on a level: builds the navmesh when the level starts, or loads a baked file
//   NavMeshAgent     plans and steers (DesiredVelocity, NextPosition, avoidance between agents)
//   NavMesh          a built navmesh: path and position queries, save and load
//   NavigationSettings  agent radius, height, climb and slope the navmesh is built for
//   NavigationWorld  the current navmesh and the per-frame crowd update
#include "engine/navigation/NavGeometry.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavWalkable.h"
#include "engine/navigation/NavigationSettings.h"
#include "engine/navigation/NavigationWorld.h"
