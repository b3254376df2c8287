#pragma once
#include <memory>
#include <string>

#include "Core/Math.h"

namespace orrin {

// A picture by resource path ("flags/de", "Skins/Preview/fireman"): the UI
// only names it; the renderer decodes the file when it draws.
class Sprite {
public:
    Sprite(std::string path, std::string file) : path_(std::move(path)), file_(std::move(file)) {}

    // Finds <path>.png (or .jpg); null when there is no such picture. A
    // <path>.sprite.json beside it may give the border: {"border": [left, bottom, right, top]}.
    static std::shared_ptr<Sprite> LoadResource(const std::string& path);

    const std::string& Path() const { return path_; }
    const std::string& File() const { return file_; }

    // Edges in picture pixels (left, bottom, right, top) that keep their size
    // when the picture is stretched: a sprite with a border draws as a
    // nine-slice panel. All zero: stretched as a whole.
    Vec4 border{0.0f};
    bool HasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }

private:
    std::string path_, file_;
};

}  // namespace orrin
