/*
 * Registers the non-drawing graphic with the type registry under its qualified name.
 */
#include "Runtime/InterfaceSystem/NonDrawingGraphic.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Ostrane::Runtime::InterfaceSystem::NonDrawingGraphic,
                          "Ostrane.Runtime.InterfaceSystem.NonDrawingGraphic")
