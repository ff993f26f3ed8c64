/*
 * Shows one of a tool's two sprites and hides the other; putToolDown also clears toolState, which
 * holdTool leaves to its caller.
 */
#include "kit/Tools.h"

#include "engine/Sprite.h"

namespace kit {

void holdTool(engine::Sprite* traySprite, engine::Sprite* inHand, engine::Vec2 point) {
    traySprite->setVisible(false);
    inHand->setVisible(true);
    inHand->setPosition(point);
}

void putToolDown(engine::Sprite* traySprite, engine::Sprite* inHand, int& toolState) {
    traySprite->setVisible(true);
    inHand->setVisible(false);
    toolState = 0;
}

}  // namespace kit
