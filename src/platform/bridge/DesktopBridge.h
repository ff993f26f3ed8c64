// The bridge of the desktop game.
#pragma once
#include <string>

#include "core/AdsBridge.h"

namespace platform {

// Desktop: ads are logged; saving to the gallery copies the photo into the user's pictures
// folder under a new, unique name. No network.
class DesktopBridge : public core::AdsBridge {
protected:
    void perform(const std::string& call, const std::string& arg) override;
};

}  // namespace platform
