// The bridge of the game in a browser.
#pragma once
#include <string>

#include "core/AdsBridge.h"

namespace platform {

// The browser: ads are logged, as on the desktop; a photo saved to the gallery is offered to
// the child's device as a download, or through the share sheet where the browser has one,
// under the name the desktop gives it. The photo stays in the game's own files, so a download
// that fails loses nothing.
class WebBridge : public core::AdsBridge {
protected:
    void perform(const std::string& call, const std::string& arg) override;
};

}  // namespace platform
