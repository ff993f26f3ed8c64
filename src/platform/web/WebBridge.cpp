#include "platform/web/WebBridge.h"

#include <emscripten.h>

#include <filesystem>
#include <system_error>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "platform/bridge/PhotoName.h"

namespace platform {

namespace {

// The page's own code (index.html) hands the file to the browser.
EM_JS(void, offerPhotoToPage, (const char* path, const char* name),
      { Module.orvandelOfferPhoto(UTF8ToString(path), UTF8ToString(name)); });

}  // namespace

void WebBridge::perform(const std::string& call, const std::string& arg) {
    if (call == "save_to_gallery") {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(arg, ec)) {
            engine::log("gallery: no photo to save at \"%s\"", arg.c_str());
            return;
        }
        const std::string name = photoName() + std::filesystem::path(arg).extension().string();
        // The browser's own step, apart from the request every platform journals.
        engine::PlatformJournal::getInstance().record("offer_download", {name});
        offerPhotoToPage(arg.c_str(), name.c_str());
        engine::log("gallery: offered \"%s\" as \"%s\"", arg.c_str(), name.c_str());
        return;
    }
    engine::log("ads bridge: %s%s%s", call.c_str(), arg.empty() ? "" : " ", arg.c_str());
}

}  // namespace platform
