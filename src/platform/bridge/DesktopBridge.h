// The bridge of the desktop game.
#pragma once
#include <string>

#include "core/AdsBridge.h"

namespace platform {

// Desktop: ad requests are logged with the `verbose` setting; saving to the gallery copies the
// photo into the photos folder (platform::photosFolder) under a new, unique name. No network.
class DesktopBridge : public core::AdsBridge {
protected:
    void perform(const std::string& call, const std::string& arg) override;
};

}  // namespace platform
