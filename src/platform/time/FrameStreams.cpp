#include "platform/time/FrameStreams.h"

#include <algorithm>

#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace platform {

void FrameStreams::Cancel(StreamId id) {
    std::erase_if(streams_, [id](const Stream& s) { return s.id == id; });
}

void FrameStreams::Poll() {
    auto alive = [](const Stream& s) {
        Component* c = s.owner.Get();
        return c && !c->Object().IsDestroying();
    };
    std::erase_if(streams_, [&](const Stream& s) { return !alive(s); });
    // A report may subscribe or cancel: walk by id over a snapshot of the ids.
    std::vector<StreamId> ids;
    ids.reserve(streams_.size());
    for (auto& s : streams_) ids.push_back(s.id);
    for (StreamId id : ids) {
        auto it = std::find_if(streams_.begin(), streams_.end(), [id](const Stream& s) { return s.id == id; });
        if (it == streams_.end() || !alive(*it)) continue;
        auto poll = it->poll;  // the vector may grow during the call
        poll();
    }
}

}  // namespace platform
