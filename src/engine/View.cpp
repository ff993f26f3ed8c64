// The fit, the view's conversions, and the view the director shows.
#include "engine/View.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kDesignWidth = 768, kDesignHeight = 1024;

const GLView* g_shownView = nullptr;
}  // namespace

FrameFit fitFrame(Size design, Size window) {
    if (design.width <= 0 || design.height <= 0 || window.width <= 0 || window.height <= 0)
        return {0, 0, std::max(design.width, 0.0f), std::max(design.height, 0.0f)};
    const float scale = std::min(window.width / design.width, window.height / design.height);
    // The side that meets the window keeps its exact size; the other is rounded to whole pixels
    // and centred, its odd pixel (if any) going to the margin after it.
    const float width = std::min(window.width, std::max(1.0f, std::round(design.width * scale)));
    const float height = std::min(window.height, std::max(1.0f, std::round(design.height * scale)));
    return {std::floor((window.width - width) / 2), std::floor((window.height - height) / 2), width, height};
}

Vec2 GLView::viewToDesign(Vec2 view) const {
    const FrameFit f = fit();
    const float sx = f.width > 0 ? design_.width / f.width : 1;
    const float sy = f.height > 0 ? design_.height / f.height : 1;
    return {(view.x - f.x) * sx, (f.y + f.height - view.y) * sy};
}

Vec2 GLView::designToView(Vec2 design) const {
    const FrameFit f = fit();
    const float sx = design_.width > 0 ? f.width / design_.width : 1;
    const float sy = design_.height > 0 ? f.height / design_.height : 1;
    return {f.x + design.x * sx, f.y + f.height - design.y * sy};
}

void setShownView(const GLView* view) {
    g_shownView = view;
}

Size shownDesignSize() {
    if (g_shownView) {
        const Size d = g_shownView->getDesignResolutionSize();
        if (d.width > 0 && d.height > 0) return d;
    }
    return Size(kDesignWidth, kDesignHeight);
}

Vec2 shownViewToDesign(Vec2 view) {
    if (g_shownView) return g_shownView->viewToDesign(view);
    return {view.x, kDesignHeight - view.y};
}

Vec2 shownDesignToView(Vec2 design) {
    if (g_shownView) return g_shownView->designToView(design);
    return {design.x, kDesignHeight - design.y};
}

}  // namespace engine
