// Where assets are read from and where the game may write.
#pragma once
#include <string>

namespace engine {

class Files {
public:
    static Files& getInstance();
    void setResourceDirectory(const std::string& dir);
    const std::string& getResourceDirectory() const { return resourceDir_; }
    // The asset's full path in the resource directory (the name as given, when it is absolute).
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& fullPath) const;
    // Absolute, with a trailing slash; created when set.
    void setWritablePath(const std::string& dir);
    const std::string& getWritablePath() const { return writableDir_; }

private:
    std::string resourceDir_ = "res/";
    std::string writableDir_ = "./";
};

}  // namespace engine
