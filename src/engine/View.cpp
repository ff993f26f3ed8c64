// The view's conversions, and the view the director shows.
#include "engine/View.h"

namespace engine {

namespace {
constexpr float kDesignWidth = 768, kDesignHeight = 1024;

const GLView* g_shownView = nullptr;
}  // namespace

Vec2 GLView::viewToDesign(Vec2 view) const {
    const float sx = frame_.width > 0 ? design_.width / frame_.width : 1;
    const float sy = frame_.height > 0 ? design_.height / frame_.height : 1;
    return {view.x * sx, (frame_.height - view.y) * sy};
}

Vec2 GLView::designToView(Vec2 design) const {
    const float sx = design_.width > 0 ? frame_.width / design_.width : 1;
    const float sy = design_.height > 0 ? frame_.height / design_.height : 1;
    return {design.x * sx, frame_.height - design.y * sy};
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
