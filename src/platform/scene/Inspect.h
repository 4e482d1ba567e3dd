#pragma once

#include <string>

namespace platform {

// A component that shows text on screen (the runner's expect-text reads it).
class TextElement {
public:
    virtual ~TextElement() = default;
    virtual const std::string& DisplayedText() const = 0;
};

// A component with state worth showing in a tree dump ("text=\"…\" interactable=false").
class Inspectable {
public:
    virtual ~Inspectable() = default;
    virtual std::string Inspect() const = 0;
};

}  // namespace platform
