// The view: the window's size in pixels and the design resolution fitted into it.
#pragma once
#include <string>

#include "engine/Math.h"

namespace engine {

// How the design area is fitted to the window. Exact fit stretches x and y independently.
enum class ResolutionPolicy { ExactFit };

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
    // Window pixels (origin top left) <-> design points (origin bottom left).
    Vec2 viewToDesign(Vec2 view) const;
    Vec2 designToView(Vec2 design) const;

private:
    std::string name_;
    Size frame_{768, 1024};
    Size design_{768, 1024};
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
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
