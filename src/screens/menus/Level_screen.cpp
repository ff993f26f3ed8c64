/*
 * Shows the level map under a loading card and starts the level that is tapped. buildContent()
 * lays out buttons, numbers, trees and boats, each with its own endless animation, and keeps the
 * card over them for 4 s while `is_loading` blocks the level taps, the home button and the back
 * key. A tap on a level stores its index in whichLevel, preloads its pictures and schedules
 * Redirect(), which builds the scene and switches to it a second later. Level indexes count from
 * 0, the numbers in picture names from 1.
 */
#include "screens/menus/Level_screen.h"

#include "core/AdsBridge.h"
#include "core/GameState.h"
#include "core/PersistedKeys.h"
#include "core/Settings.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/Texture.h"
#include "kit/GrownUpGate.h"
#include "kit/Helpers.h"
#include "screens/Redirect.h"
#include "screens/menus/Main_screen.h"

using namespace engine;

namespace {

constexpr std::array<Vec2, Level_screen::TREE_COUNT> TREE_POSITIONS{{
    {677.52f, 40.86f},
    {60.53f, 260.02f},
    {54, 477},
    {416.35f, 6145.4f},  // far above the visible area, never seen
    {19.8f, 720.57f},
    {367.23f, 204.9f},
    {687.1f, 303.43f},
    {578.08f, 694.1f},
    {719.45f, 885.74f},
    {48.55f, 925.97f},
}};

// Row k belongs to level k, here and in NUMBER_POSITIONS. A new level needs a row in both: a list
// that is too short still compiles and leaves the last entries default-built.
constexpr std::array<Vec2, Level_screen::LEVEL_COUNT> BUTTON_POSITIONS{{
    {513, 146},
    {123, 317},
    {348, 427},
    {650, 528},
    {424, 646},
    {114, 568},
    {157, 806},
}};

constexpr std::array<Vec2, Level_screen::LEVEL_COUNT> NUMBER_POSITIONS{{
    {440, 103},
    {195, 267},
    {428, 381},
    {701, 467},
    {461, 592},
    {168, 514},
    {267, 830},
}};

}  // namespace

Level_screen::Level_screen()
    : kit::Screen(kit::ScreenTraits{.touchRegisterDelay = 0, .tallYOffset = 90, .tallYScale = 0.85f}) {}

std::unique_ptr<Scene> Level_screen::createScene() {
    return kit::makeScene<Level_screen>({0.5f, 1.0f});
}

// Only the first of the four animation frames is listed, as the other three are shown from 0.3 s
// on.
std::vector<std::string> Level_screen::loadingCardPictures() {
    return {"splash_bg.png", "load_ani_0.png"};
}

std::vector<std::string> Level_screen::firstFramePictures() {
    std::vector<std::string> pictures = loadingCardPictures();
    for (const std::string& piece : mapPictures()) pictures.push_back(piece);
    return pictures;
}

// The list follows the same conditions as buildContent(): the link's picture only when the link is
// offered, and the lock's picture once, however many levels are locked. Keep the two in step when
// the map gains a picture.
std::vector<std::string> Level_screen::mapPictures() {
    std::vector<std::string> pictures{"Background_Map.png", "Tree.png", "Boat1.png", "Boat2.png", "home.png"};
    if (kit::linkOffered(core::settings().developerUrl)) pictures.push_back("MS_More1.png");
    bool anyLocked = false;
    for (int k = 0; k < LEVEL_COUNT; ++k) {
        pictures.push_back(format("Map_%d.png", k + 1));
        pictures.push_back(format("Number_%d.png", k + 1));
        // Once one lock is found, the store is not asked again.
        anyLocked = anyLocked || Store::getInstance().getBoolForKey(core::keys::levelLockedKey(k));
    }
    if (anyLocked) pictures.push_back("LS_lock.png");
    return pictures;
}

bool Level_screen::buildContent() {
    // Set before anything else and cleared only by the 4 s action at the end, together with hiding
    // the card.
    is_loading = true;

    // Falls due while the card still has 3 s to go, so the map is not yet in play.
    runAction(Sequence::make(DelayTime::create(1.0f), CallFunc::create([] { core::bridge().showInterstitial(); })));

    // The loading card covers the map for its first 4 seconds.
    loadingLayer = kit::addNamedLayer(this, "loadingLayer", 200);
    loadingBackground = kit::createNamedSprite(loadingLayer, "splash_bg.png", kit::CENTRE, "loadingBackground", 1, 100);
    loadingAnimation = kit::createNamedSprite(loadingLayer, "load_ani_0.png", {384, 312}, "loadingAnimation", 1, 100);
    {
        Sprite* frames = loadingAnimation;
        // The lambda keeps the bare pointer, so pass string literals only; the text of a temporary
        // string would be gone by the time the action runs.
        auto show = [frames](const char* file) {
            return CallFunc::create([frames, file] { frames->setTexture(file); });
        };
        // The sprite starts on frame 0 and the cycle ends on it, so the 1.2 s loop repeats without
        // a jump.
        loadingAnimation->runAction(RepeatForever::create(Sequence::make(
            DelayTime::create(0.3f), show("load_ani_1.png"), DelayTime::create(0.3f), show("load_ani_2.png"),
            DelayTime::create(0.3f), show("load_ani_3.png"), DelayTime::create(0.3f), show("load_ani_0.png"))));
    }

    mapBackground = kit::createNamedSprite(this, "Background_Map.png", kit::CENTRE, "mapBackground");

    auto& store = Store::getInstance();
    for (int k = 0; k < LEVEL_COUNT; ++k) {
        const int n = k + 1;
        const size_t i = size_t(k);
        Sprite* button =
            kit::createNamedSprite(this, format("Map_%d.png", n), kit::PARKED, kit::fieldName("levelButtons", int(k)));
        // The button grows from a point a quarter of the way up, and BUTTON_POSITIONS gives the
        // place of that point, not of the centre.
        button->setAnchorPoint({0.5f, 0.25f});
        // The extra 0.1 s per level makes the buttons pulse one after another, and the gap widens
        // each round because it is part of the loop. Level 0 pulses at 8.0 s and 17.0 s, level 6
        // at 8.6 s and 18.2 s.
        button->runAction(RepeatForever::create(Sequence::make(
            DelayTime::create(8.0f + 0.1f * float(k)), ScaleTo::create(0.5f, 1.1f), ScaleTo::create(0.5f, 1.0f))));
        levelButtons[i] = button;

        const Size size = button->getContentSize();
        // A child of the button, so it sits at the button's middle and pulses with it.
        Sprite* badge = kit::createNamedSprite(button, "LS_lock.png", {size.width / 2, size.height / 2},
                                               kit::fieldName("lockBadges", int(k)));
        badge->setVisible(false);
        // The lock state is read once, while the map is built; a later change in the store does
        // not reach this badge.
        badge->setVisible(store.getBoolForKey(core::keys::levelLockedKey(k)));
        lockBadges[i] = badge;

        Sprite* number =
            kit::createNamedSprite(this, format("Number_%d.png", n), {}, kit::fieldName("levelNumbers", int(k)));
        // Anchored at the bottom edge, so the number stretches upwards and its foot stays put.
        number->setAnchorPoint({0.5f, 0.0f});
        number->runAction(RepeatForever::create(Sequence::make(DelayTime::create(2.0f + 0.1f * float(k)),
                                                               ScaleTo::create(0.2f, 1.0f, 1.1f),
                                                               ScaleTo::create(0.2f, 1.0f, 1.0f))));
        levelNumbers[i] = number;
    }

    for (int t = 0; t < TREE_COUNT; ++t) {
        Sprite* tree = kit::createNamedSprite(this, "Tree.png", {}, kit::fieldName("trees", int(t)));
        tree->setAnchorPoint({0.75f, 0.25f});
        tree->runAction(RepeatForever::create(Sequence::make(DelayTime::create(5.0f + 0.1f * float(t)),
                                                             ScaleTo::create(0.3f, 1.0f, 1.15f),
                                                             ScaleTo::create(0.3f, 1.0f, 1.0f))));
        trees[size_t(t)] = tree;
    }
    for (size_t t = 0; t < trees.size(); ++t) trees[t]->setPosition(TREE_POSITIONS[t]);

    for (size_t k = 0; k < levelButtons.size(); ++k) {
        levelButtons[k]->setPosition(BUTTON_POSITIONS[k]);
        levelNumbers[k]->setPosition(NUMBER_POSITIONS[k]);
    }

    for (int b = 0; b < 2; ++b) {
        Sprite* boat = kit::createNamedSprite(this, format("Boat%d.png", b + 1), {}, kit::fieldName("boats", int(b)));
        const Size size = boat->getContentSize();
        boatSplashes[size_t(b)] = kit::addParticle("Splash.plist", boat, {size.width / 2, size.height / 2}, -1);
        boats[size_t(b)] = boat;
    }
    // Each boat enters above the top left edge and sails off past the right edge.
    auto sail = [](Sprite* boat, Vec2 from, float wait, Vec2 to, float duration) {
        // Each round has to put the boat back and shrink it again, because the trip leaves it past
        // the right edge at full size. It waits at the start, then moves and grows together.
        boat->runAction(RepeatForever::create(Sequence::make(
            Place::create(from), CallFunc::create([boat] { boat->setScale(0.7f); }), DelayTime::create(wait),
            Spawn::make(MoveTo::create(duration, to), ScaleTo::create(duration, 1.0f)))));
    };
    // The first boat sets off after 4 s, about when the card goes, and repeats every 8 s; the
    // second takes 6 + 2.5 = 8.5 s a round, so the two drift out of step.
    sail(boats[0], {100.27f, 1050.18f}, 4.0f, {830, 710.65f}, 4.0f);
    sail(boats[1], {70.27f, 1070.18f}, 6.0f, {830, 680.65f}, 2.5f);

    homeButton = kit::createNamedSprite(this, "home.png", {700, 840 + yOffset}, "homeButton");
    if (kit::linkOffered(core::settings().developerUrl))
        moreGamesButton = kit::createNamedSprite(this, "MS_More1.png", {700, 720 + yOffset}, "moreGamesButton");
    gate = kit::GrownUpGate::embed(this, 300);  // over the loading card too: the link works under it

    // The wait before the map uploaded only the card, so that the screen left behind and the
    // map were never in memory together. The rest uploads under the card, a few a frame, from
    // the first frame after the switch: the map's pieces, and the boats' splashes, which start
    // once the boats sail.
    runAction(CallFunc::create([this] {
        std::vector<std::string> underTheCard = mapPictures();
        for (ParticleSystem* splash : boatSplashes)
            if (splash->getTexture()) underTheCard.push_back(splash->getTexture()->getPath());
        TextureCache::getInstance().preload(underTheCard);
    }));
    runAction(Sequence::make(DelayTime::create(4.0f), CallFunc::create([this] {
                                 // Scaled to nothing rather than removed, so loadingLayer and its
                                 // children stay valid.
                                 loadingLayer->setScale(0);
                                 is_loading = false;
                             })));
    return true;
}

bool Level_screen::onTouchBegan(Touch* touch) {
    updateTouchPoint(touch);
    if (is_loading) return true;

    if (touches(homeButton)) {
        kit::TapSound();
        kit::pressEffect(homeButton, 0.7f);
        // Straight to the title, without the banner's scale ratio.
        Director::getInstance().replaceScene(Main_screen::createScene());
        return false;
    }

    for (int k = 0; k < LEVEL_COUNT; ++k) {
        Sprite* button = levelButtons[size_t(k)];
        // The number counts as part of its level's target. The loop stops at the first hit, so
        // where two levels overlap the lower index wins.
        if (!touches(button) && !touches(levelNumbers[size_t(k)])) continue;
        // Redirect() reads this when it runs, not when it is scheduled: after a tap on level 2 and
        // a quick one on level 5, level 5 opens.
        whichLevel = k;
        Audio::getInstance().playEffect("particle sound dress.mp3", false, 1.0f, 0.0f, 1.0f);
        const Size size = button->getContentSize();
        successParticle =
            kit::addNamedParticle("success.plist", button, {size.width / 2, size.height / 2}, 20, "successParticle");
        kit::pressEffect(button, 0.5f);
        // The level's pictures upload during the second before it; a second tap on another level
        // swaps them for that one's.
        TextureCache::getInstance().preload(screens::levelPictures(k));
        // A second tap within the second keeps the one pending call; it starts whichLevel as it is then.
        scheduleOnce(
            "Redirect", [this](float) { Redirect(); }, 1.0f);
        break;
    }
    return true;
}

void Level_screen::onTouchMoved(Touch* touch) {
    updateTouchPoint(touch);
}

// The link reacts to the release, and only the place of the release counts; a finger that came
// down elsewhere and lifts on the button opens it too.
void Level_screen::onTouchEnded(Touch* touch) {
    updateTouchPoint(touch);
    // Works during the loading card too.
    if (touches(moreGamesButton)) {
        kit::TapSound();
        kit::pressEffect(moreGamesButton, 0.8f);
        kit::openLinkThroughGate(gate, core::settings().developerUrl);
    }
}

void Level_screen::onKeyReleased(KeyCode key) {
    // The back key waits for the card to go, just as the home button does.
    if (key != KeyCode::Back || is_loading) return;
    kit::replace(Main_screen::createScene());
}

void Level_screen::Redirect() {
    // The range is checked first because the index goes on to levelFactory() and levelClassName().
    if (whichLevel < 0 || whichLevel >= screens::LEVEL_COUNT) return;
    auto factory = screens::levelFactory(whichLevel);
    // A level without a factory leaves the player on the map, where another level can be tapped.
    if (!factory) {
        log("Redirect: level %d (%s) is not built yet; staying on the map", whichLevel,
            screens::levelClassName(whichLevel));
        return;
    }
    // The level's scene is built only here, by calling the factory.
    kit::replace(factory());
}
