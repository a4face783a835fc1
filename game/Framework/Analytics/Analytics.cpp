/*
 * Registers the field-less marker component under its dotted type name.
 */
#include "Framework/Analytics/Analytics.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Pelkor::Analytics::Analytics, "Pelkor.Analytics.Analytics")
