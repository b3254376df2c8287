#pragma once
#include <memory>
#include <string>

namespace orrin {

// A picture by resource path ("flags/de", "Skins/Preview/fireman"): the UI
// only names it; the renderer decodes the file when it draws.
class Sprite {
public:
    Sprite(std::string path, std::string file) : path_(std::move(path)), file_(std::move(file)) {}

    // Finds <path>.png (or .jpg); null when there is no such picture.
    static std::shared_ptr<Sprite> LoadResource(const std::string& path);

    const std::string& Path() const { return path_; }
    const std::string& File() const { return file_; }

private:
    std::string path_, file_;
};

}  // namespace orrin
