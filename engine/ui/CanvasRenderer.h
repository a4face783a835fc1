#pragma once
// CanvasRenderer: per-graphic drawing state kept apart from the graphic's own colour, so that
// fading a graphic in and out (alpha) does not touch its authored colour.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class CanvasRenderer final : public Component {
public:
    float GetAlpha() const { return alpha_; }
    void SetAlpha(float alpha) { alpha_ = alpha; }
    Color GetColor() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    /// Skips drawing without touching alpha (the graphic still receives pointer hits).
    bool Cull() const { return cull_; }
    void SetCull(bool cull) { cull_ = cull; }

    void Fields(FieldVisitor& v) override;

private:
    float alpha_ = 1.0f;
    Color color_ = Color::White();
    bool cull_ = false;
};

} // namespace engine
