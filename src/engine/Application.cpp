// Context attributes chosen by the app before the window exists.
#include "engine/Application.h"

namespace engine {

namespace {
GLContextAttrs& attrs() {
    static GLContextAttrs a;
    return a;
}
}  // namespace

void Application::setGLContextAttrs(const GLContextAttrs& a) {
    attrs() = a;
}
const GLContextAttrs& Application::getGLContextAttrs() {
    return attrs();
}

}  // namespace engine
