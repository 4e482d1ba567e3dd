#pragma once

namespace platform {

// A component whose opacity an animation can drive (images, texts). Alpha tracks set it on every
// component of the track's object that implements it.
class AlphaTarget {
public:
    virtual ~AlphaTarget() = default;
    virtual void SetAlpha(float alpha) = 0;
};

}  // namespace platform
