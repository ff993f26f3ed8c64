// The view: the window's size in pixels and the design resolution fitted into it.
#pragma once
#include <string>

#include "engine/Math.h"

namespace engine {

// How the design area is fitted to the window. Fit whole: scaled by one factor for both axes
// until it meets the window's sides, and centred; the window's space left over is margin.
enum class ResolutionPolicy { FitWhole };

// Where the design frame lies in a window, in window pixels (origin top left). Its sides are
// whole pixels, so the drawn picture and the touches agree to the pixel; the margins lie on one
// axis only (left and right of the frame, or above and below it).
struct FrameFit {
    float x = 0, y = 0, width = 0, height = 0;
    Rect rect() const { return Rect(x, y, width, height); }
    bool operator==(const FrameFit&) const = default;
};
// The design frame fitted whole into `window`: the engine's one fit, for the window, a browser's
// viewport and the touches alike. An empty window or design gives the design at the origin.
FrameFit fitFrame(Size design, Size window);

class GLView {
public:
    explicit GLView(std::string name) : name_(std::move(name)) {}
    const std::string& getViewName() const { return name_; }
    void setFrameSize(float w, float h) { frame_ = Size(w, h); }
    Size getFrameSize() const { return frame_; }
    void setDesignResolutionSize(float w, float h, ResolutionPolicy p) {
        design_ = Size(w, h);
        policy_ = p;
    }
    Size getDesignResolutionSize() const { return design_; }
    // The design frame's place in the window.
    FrameFit fit() const { return fitFrame(design_, frame_); }
    // Window pixels (origin top left) <-> design points (origin bottom left), through the fit. A
    // window point in a margin gives a design point off the frame.
    Vec2 viewToDesign(Vec2 view) const;
    Vec2 designToView(Vec2 design) const;

private:
    std::string name_;
    Size frame_{768, 1024};
    Size design_{768, 1024};
    ResolutionPolicy policy_ = ResolutionPolicy::FitWhole;
};

// The view the director shows, or null before it has one. The director names it here, so that
// layers and scenes (which cover its design area) and touches (read through it) need not ask
// the director.
void setShownView(const GLView* view);
// The shown view's design resolution; 768 × 1024 without a view or with an empty one.
Size shownDesignSize();
// Through the shown view; without one, design points are window pixels with y flipped.
Vec2 shownViewToDesign(Vec2 view);
Vec2 shownDesignToView(Vec2 design);

}  // namespace engine
