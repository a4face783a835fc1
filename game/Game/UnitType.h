#pragma once
// The kinds of unit the scene pool keeps apart.

enum class UnitType { Cell = 0 };
