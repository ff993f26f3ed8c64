// The small card that tells a parent, on screen, that the game cannot keep its progress on this
// computer (a full disk, a read-only folder): the store's own line goes only to the log, which
// nobody sees who started the game from the menu. Shown once a run: after its OK button puts it
// away it does not come back; until then every new screen shows it again.
#pragma once
#include <memory>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "kit/Screen.h"

namespace kit {

class ProgressNotice : public Screen {
public:
    static constexpr const char* MESSAGE =
        "Progress cannot be saved on this computer: the disk is full or the game's folder is read-only.";
    static constexpr const char* NAME = "progressNotice";
    // Above everything a screen or its popups draw.
    static constexpr int Z = 10000;

    ProgressNotice();

    // Puts a notice on `scene` if the store has said that progress may not be kept, nobody has
    // put the notice away this run, and the scene has none yet. Null when none was added.
    static ProgressNotice* showWhenDue(engine::Node* scene);

    // Touches on the card are the card's alone; those elsewhere go on to the screen.
    bool onTouchBegan(engine::Touch* touch) override;

    engine::Sprite* panel = nullptr;
    engine::Label* messageLabel = nullptr;
    engine::Sprite* okButton = nullptr;

protected:
    bool buildContent() override;
};

}  // namespace kit
