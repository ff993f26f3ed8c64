// Transforms, bounding boxes, hit-test rectangles and child drawing order.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/render/Renderer.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace engine;

namespace {

void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-3f);
    EXPECT_NEAR(r.origin.y, y, 1e-3f);
    EXPECT_NEAR(r.size.width, w, 1e-3f);
    EXPECT_NEAR(r.size.height, h, 1e-3f);
}

TEST(CoreRect, ZeroSizedRectanglesNeitherContainNorIntersect) {
    const Rect unit(0, 0, 10, 10);
    EXPECT_TRUE(unit.containsPoint({0, 0}));
    EXPECT_TRUE(unit.containsPoint({10, 10}));
    EXPECT_FALSE(unit.containsPoint({10.01f, 5}));
    EXPECT_TRUE(unit.intersectsRect(Rect(10, 10, 5, 5)));  // touching edges count
    EXPECT_FALSE(unit.intersectsRect(Rect(10.5f, 0, 5, 5)));

    const Rect flat(0, 0, 10, 0), thin(5, 0, 0, 10);
    EXPECT_FALSE(flat.containsPoint({5, 0}));
    EXPECT_FALSE(thin.containsPoint({5, 5}));
    EXPECT_FALSE(unit.intersectsRect(flat));
    EXPECT_FALSE(thin.intersectsRect(unit));
    EXPECT_FALSE(Rect().containsPoint({0, 0}));
}

TEST(CoreTransform, BoundingBoxUnderAnchorScaleAndRotation) {
    struct Case {
        const char* what;
        Vec2 anchor;
        float scaleX, scaleY, rotation;
        Rect expected;
    };
    // A 100 × 50 node at (200, 300).
    const Case cases[] = {
        {"bottom-left anchor", {0, 0}, 1, 1, 0, Rect(200, 300, 100, 50)},
        {"centre anchor", {0.5f, 0.5f}, 1, 1, 0, Rect(150, 275, 100, 50)},
        {"scaled about the anchor", {0.5f, 0.5f}, 2, 0.5f, 0, Rect(100, 287.5f, 200, 25)},
        {"negative scale mirrors", {0, 0}, -1, 1, 0, Rect(100, 300, 100, 50)},
        {"quarter turn clockwise", {0, 0}, 1, 1, 90, Rect(200, 200, 50, 100)},
        {"half turn about the centre", {0.5f, 0.5f}, 1, 1, 180, Rect(150, 275, 100, 50)},
        {"45 degrees about the centre", {0.5f, 0.5f}, 1, 1, 45, Rect(200 - 53.033f, 300 - 53.033f, 106.066f, 106.066f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node n;
        n.setContentSize({100, 50});
        n.setPosition(200, 300);
        n.setAnchorPoint(c.anchor);
        n.setScale(c.scaleX, c.scaleY);
        n.setRotation(c.rotation);
        expectRect(n.getBoundingBox(), c.expected.origin.x, c.expected.origin.y, c.expected.size.width,
                   c.expected.size.height);
    }
}

TEST(CoreTransform, RotationIsClockwiseAndSkewShearsX) {
    Node n;
    n.setRotation(90);
    const Vec2 p = n.getNodeToParentTransform().apply({10, 0});
    EXPECT_NEAR(p.x, 0, 1e-4f);
    EXPECT_NEAR(p.y, -10, 1e-4f);  // +x turns to -y: clockwise on screen

    Node s;
    s.setSkewX(45);
    const Vec2 q = s.getNodeToParentTransform().apply({0, 10});
    EXPECT_NEAR(q.x, 10, 1e-4f);
    EXPECT_NEAR(q.y, 10, 1e-4f);
}

TEST(CoreTransform, RotationAboutYDrawsAsAHorizontalSquash) {
    Node n;
    n.setContentSize({100, 100});
    n.setAnchorPoint({0.5f, 0.5f});
    n.setPosition(300, 300);
    n.setRotation3D({0, 60, 0});  // cos 60° = 0.5 under the orthographic projection
    expectRect(n.getBoundingBox(), 275, 250, 50, 100);
    n.setRotation3D({0, 180, 0});
    expectRect(n.getBoundingBox(), 250, 250, 100, 100);  // seen from behind: mirrored, same box
}

TEST(CoreTransform, LayerIsPlacedByItsCornerButScalesAboutItsCentre) {
    Layer layer;
    EXPECT_EQ(layer.getContentSize(), Size(768, 1024));
    expectRect(layer.getBoundingBox(), 0, 0, 768, 1024);
    layer.setScaleY(0.85f);
    expectRect(layer.getBoundingBox(), 0, 512 - 512 * 0.85f, 768, 1024 * 0.85f);
    layer.setPosition(10, 20);
    expectRect(layer.getBoundingBox(), 10, 20 + 512 - 512 * 0.85f, 768, 1024 * 0.85f);
}

class CoreTouchConversion : public coretest::CoreTest {};

TEST_F(CoreTouchConversion, WindowPointReachesSqueezedLayerWhereTheUnsqueezedLayoutHasIt) {
    // A window of half the design size: the fit halves both axes, leaving no margin.
    auto view = std::make_unique<GLView>("test");
    view->setFrameSize(384, 512);
    view->setDesignResolutionSize(768, 1024, ResolutionPolicy::FitWhole);
    Director::getInstance().setOpenGLView(std::move(view));

    Scene* scene = runScene();
    Layer* layer = scene->addChild(Layer::create());
    layer->setScaleY(0.85f);
    Node* button = layer->addChild(Node::create());
    button->setContentSize({100, 100});
    button->setAnchorPoint({0.5f, 0.5f});
    button->setPosition(384, 900);  // layout position, before the squeeze

    // On screen the button's centre sits at y = 512 + (900 - 512) * 0.85 = 841.8 design points.
    const float screenY = 512 + (900 - 512) * 0.85f;
    const Vec2 windowPoint(384 / 2.0f, (1024 - screenY) / 2.0f);
    const Vec2 design = Director::getInstance().convertToGL(windowPoint);
    EXPECT_NEAR(design.x, 384, 1e-3f);
    EXPECT_NEAR(design.y, screenY, 1e-3f);
    const Vec2 inLayer = layer->convertToNodeSpace(design);
    EXPECT_NEAR(inLayer.x, 384, 1e-3f);
    EXPECT_NEAR(inLayer.y, 900, 1e-3f);
    EXPECT_TRUE(button->getBoundingBox().containsPoint(inLayer));
    // The same window point without the layer conversion misses the button's layout box.
    EXPECT_FALSE(button->getBoundingBox().containsPoint(design));
}

// The frame fitted whole into windows of every shape: one scale for both axes, whole-pixel
// sides, centred, the margins on one axis only.
TEST(CoreFit, TheFrameIsFittedWholeAndCentredInAnyWindow) {
    struct Case {
        float windowWidth, windowHeight;
        FrameFit expected;
    };
    const Case cases[] = {
        {768, 1024, {0, 0, 768, 1024}},     // the frame's own size
        {576, 768, {0, 0, 576, 768}},       // 3:4, smaller
        {1920, 1080, {555, 0, 810, 1080}},  // wide: margins left and right
        {1280, 1024, {256, 0, 768, 1024}},
        {1000, 500, {312, 0, 375, 500}},  // an odd margin: its extra pixel goes to the right
        {480, 900, {0, 130, 480, 640}},   // taller than 3:4: margins above and below
        {481, 900, {0, 129, 481, 641}},   // 641.33 rounded: the frame stays within 1/3 pixel of 3:4
        {1, 1, {0, 0, 1, 1}},             // never less than a pixel
        {0, 700, {0, 0, 768, 1024}},      // no window yet: the design as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.windowWidth)) + " x " + std::to_string(int(c.windowHeight)));
        const FrameFit fit = fitFrame(Size(768, 1024), Size(c.windowWidth, c.windowHeight));
        EXPECT_EQ(fit, c.expected) << fit.x << " " << fit.y << " " << fit.width << " " << fit.height;
    }
}

// Touches go through the same fit as the picture: the frame's corners are the fitted rectangle's
// corners, and a window point in a margin lies off the frame.
TEST(CoreFit, TouchesMapThroughTheFit) {
    GLView view("test");
    view.setDesignResolutionSize(768, 1024, ResolutionPolicy::FitWhole);
    view.setFrameSize(1920, 1080);
    auto expectNear = [](Vec2 got, Vec2 want) {
        EXPECT_NEAR(got.x, want.x, 1e-3f);
        EXPECT_NEAR(got.y, want.y, 1e-3f);
    };
    expectNear(view.viewToDesign({555, 1080}), {0, 0});     // bottom left of the picture
    expectNear(view.viewToDesign({1365, 0}), {768, 1024});  // top right
    expectNear(view.viewToDesign({960, 540}), {384, 512});  // the window's centre is the frame's
    expectNear(view.designToView({600, 587}), {555 + 600 * 1080 / 1024.0f, 1080 - 587 * 1080 / 1024.0f});
    const Vec2 inMargin = view.viewToDesign({100, 540});
    EXPECT_LT(inMargin.x, 0);
    EXPECT_NEAR(inMargin.y, 512, 1e-3f);
    // One scale for both axes: a window square is a design square.
    const Vec2 a = view.viewToDesign({700, 300}), b = view.viewToDesign({800, 400});
    EXPECT_NEAR(b.x - a.x, a.y - b.y, 1e-3f);
    // Tall: the margins are above and below.
    view.setFrameSize(480, 900);
    expectNear(view.viewToDesign({0, 770}), {0, 0});
    expectNear(view.viewToDesign({480, 130}), {768, 1024});
    EXPECT_GT(view.viewToDesign({240, 50}).y, 1024);
}

// Records the order in which nodes draw.
class Probe : public Node {
public:
    Probe(std::vector<Probe*>& log) : log_(log) {}
    void draw(Renderer&, const Affine&) override { log_.push_back(this); }

private:
    std::vector<Probe*>& log_;
};

TEST(CoreTree, ChildrenOrderByZThenArrivalAndANewZMovesToTheFront) {
    std::vector<Probe*> drawn;
    Node parent;
    Probe* a = parent.addChild(std::make_unique<Probe>(drawn), 1);
    Probe* b = parent.addChild(std::make_unique<Probe>(drawn), 0);
    Probe* c = parent.addChild(std::make_unique<Probe>(drawn), 1);
    Probe* d = parent.addChild(std::make_unique<Probe>(drawn), 0);
    EXPECT_EQ(parent.getChildren(), (std::vector<Node*>{b, d, a, c}));

    b->setLocalZOrder(0);  // same value: nothing changes
    EXPECT_EQ(parent.getChildren(), (std::vector<Node*>{b, d, a, c}));
    a->setLocalZOrder(0);
    a->setLocalZOrder(1);  // a new value again: in front of c now
    EXPECT_EQ(parent.getChildren(), (std::vector<Node*>{b, d, c, a}));
    b->setLocalZOrder(1);
    EXPECT_EQ(parent.getChildren(), (std::vector<Node*>{d, c, a, b}));
}

TEST(CoreTree, NegativeZDrawsBeforeTheParentAndHiddenDrawsNothing) {
    std::vector<Probe*> drawn;
    Probe root(drawn);
    Probe* front = root.addChild(std::make_unique<Probe>(drawn), 2);
    Probe* back = root.addChild(std::make_unique<Probe>(drawn), -1);
    Probe* hidden = root.addChild(std::make_unique<Probe>(drawn), 1);
    hidden->addChild(std::make_unique<Probe>(drawn));
    hidden->setVisible(false);
    hidden->setOpacity(0);

    std::unique_ptr<Renderer> renderer;
    {
#if defined(__SANITIZE_ADDRESS__)
        // The GL driver keeps a few allocations for the life of the process; they are not ours.
        __lsan::ScopedDisabler driverAllocations;
#endif
        renderer = Renderer::createHeadless();
    }
    if (!renderer) GTEST_SKIP() << "no offscreen renderer";
    root.visit(*renderer, Affine::identity());
    EXPECT_EQ(drawn, (std::vector<Probe*>{back, &root, front}));
    // Hit tests ignore visibility and opacity.
    hidden->setContentSize({10, 10});
    EXPECT_TRUE(hidden->getBoundingBox().containsPoint({0, 0}));
}

TEST(CoreTree, OpacityReadsBackExactlyAndDoesNotCascade) {
    Node parent;
    Node* child = parent.addChild(Node::create());
    for (int v : {0, 150, 253, 254, 255}) {
        parent.setOpacity(uint8_t(v));
        EXPECT_EQ(parent.getOpacity(), v);
    }
    EXPECT_EQ(child->getOpacity(), 255);
}

}  // namespace
