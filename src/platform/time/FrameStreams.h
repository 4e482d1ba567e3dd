#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/scene/Handle.h"

namespace platform {

class Component;

using StreamId = uint64_t;

// Values observed once per step: each subscription reports the value at once, then again in every step
// where it changed. A subscription ends with its owner.
class FrameStreams {
public:
    template <class T>
    StreamId Observe(Handle<Component> owner, std::function<T()> read, std::function<void(const T&)> report) {
        auto last = std::make_shared<T>(read());
        report(*last);
        auto poll = [read = std::move(read), report = std::move(report), last]() {
            T now = read();
            if (!(now == *last)) {
                *last = now;
                report(now);
            }
        };
        StreamId id = nextId_++;
        streams_.push_back({id, owner, std::move(poll)});
        return id;
    }
    void Cancel(StreamId id);
    // Polls every live stream; drops those whose owner is gone.
    void Poll();
    size_t Count() const { return streams_.size(); }

private:
    struct Stream {
        StreamId id;
        Handle<Component> owner;
        std::function<void()> poll;
    };
    std::vector<Stream> streams_;
    StreamId nextId_ = 1;
};

}  // namespace platform
