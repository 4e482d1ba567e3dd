/*
 * Reads animation clips from JSON and samples their tracks at a given time. ParseAnimClip walks
 * the top-level members and hands list entries to ReadTrack and ReadEvent, which use ReadTime and
 * ReadKeyValue for the numbers. The first fault ends the parse: a reader returns false with the
 * place and reason in error, and the half-built clip is dropped. Key order, non-empty key lists
 * and the length check are settled here, because AnimTrack::Evaluate and the animator's playback
 * rely on them without testing again.
 */
#include "platform/anim/AnimClip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/scene/Registry.h"

namespace platform {
namespace {

// %g drops trailing zeros, so a fault message says 1.5 or 2 rather than 1.500000.
std::string Seconds(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", t);
    return buf;
}

// detail::ParseFloat answers with a reason, empty on success, so the place in the document is put
// in front of it only after a failure.
bool ReadFloat(const nlohmann::json& j, const std::string& at, float& out, std::string& error) {
    const std::string why = detail::ParseFloat(j, out);
    if (why.empty()) return true;
    error = at + ": " + why;
    return false;
}

// Checked as a double first, so a negative or non-finite time gets the message about seconds;
// ReadFloat then narrows it to float and can still refuse the value.
bool ReadTime(const nlohmann::json& j, const std::string& at, float& out, std::string& error) {
    if (!j.is_number() || !std::isfinite(j.get<double>()) || j.get<double>() < 0) {
        error = at + ": expected a time in seconds (a number, 0 or more), got " + j.dump();
        return false;
    }
    return ReadFloat(j, at, out, error);
}

// Packs the value of any property into a vec3, so that keys share one type and Evaluate one
// formula. Alpha 0.4 becomes (0.4, 0, 0) and active true becomes (1, 0, 0).
bool ReadKeyValue(AnimProperty property, const nlohmann::json& j, const std::string& at, glm::vec3& out,
                  std::string& error) {
    switch (property) {
        case AnimProperty::Alpha:
            if (!j.is_number()) {
                error = at + ": alpha keys take a number, got " + j.dump();
                return false;
            }
            out = glm::vec3(0.0f);
            return ReadFloat(j, at, out.x, error);
        case AnimProperty::Active:
            if (!j.is_boolean()) {
                error = at + ": active keys take true or false, got " + j.dump();
                return false;
            }
            out = glm::vec3(j.get<bool>() ? 1.0f : 0.0f, 0, 0);
            return true;
        case AnimProperty::Position:
        case AnimProperty::Rotation:
        case AnimProperty::Scale:
            if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() ||
                !j[2].is_number()) {
                error = at + ": " + std::string(AnimPropertyName(property)) + " keys take [x, y, z], got " +
                        j.dump();
                return false;
            }
            // The index goes into the place, so a bad y in the first track's second key is
            // reported at /tracks/0/keys/1/value/1.
            for (int i = 0; i < 3; ++i)
                if (!ReadFloat(j[i], at + "/" + std::to_string(i), out[i], error)) return false;
            return true;
    }
    return false;
}

bool ReadTrack(const nlohmann::json& j, const std::string& at, AnimTrack& track, std::string& error) {
    if (!j.is_object()) {
        error = at + ": a track must be an object {\"path\", \"property\", \"keys\"}";
        return false;
    }
    // Looked up before the loop because a json object hands out its members sorted by name: "keys"
    // would come before "property", and ReadKeyValue must know which shape of value to expect.
    auto prop = j.find("property");
    if (prop == j.end() || !prop->is_string()) {
        error = at + ": a track needs a \"property\" (alpha, position, rotation, scale, active)";
        return false;
    }
    const std::string name = prop->get<std::string>();
    if (name == "alpha")
        track.property = AnimProperty::Alpha;
    else if (name == "position")
        track.property = AnimProperty::Position;
    else if (name == "rotation")
        track.property = AnimProperty::Rotation;
    else if (name == "scale")
        track.property = AnimProperty::Scale;
    else if (name == "active")
        track.property = AnimProperty::Active;
    else {
        error =
            at + "/property: unknown property \"" + name + "\" (alpha, position, rotation, scale, active)";
        return false;
    }
    for (auto& [key, value] : j.items()) {
        std::string here = at + "/" + key;
        if (key == "property") continue;
        if (key == "path") {
            if (!value.is_string()) {
                error = here + ": path must be text";
                return false;
            }
            track.path = value.get<std::string>();
        } else if (key == "keys") {
            if (!value.is_array() || value.empty()) {
                error = here + ": keys must be a non-empty list of {\"time\", \"value\"}";
                return false;
            }
            for (size_t i = 0; i < value.size(); ++i) {
                std::string kat = here + "/" + std::to_string(i);
                const auto& k = value[i];
                // Two members, both of them known, leave no room for a misspelt extra one.
                if (!k.is_object() || !k.contains("time") || !k.contains("value") || k.size() != 2) {
                    error = kat + ": a key must be {\"time\": seconds, \"value\": …}";
                    return false;
                }
                // Hides the loop's key, the member name, for the rest of this block.
                AnimKey key;
                if (!ReadTime(k["time"], kat + "/time", key.time, error)) return false;
                if (!ReadKeyValue(track.property, k["value"], kat + "/value", key.value, error)) return false;
                track.keys.push_back(key);
            }
        } else {
            error = here + ": unknown track member \"" + key + "\"";
            return false;
        }
    }
    // An empty list was refused above, so this catches a track with no "keys" member. Evaluate
    // takes the front and back key without asking, so a track must have at least one.
    if (track.keys.empty()) {
        error = at + ": a track needs \"keys\"";
        return false;
    }
    // Keys may be written in any order, but Evaluate uses a binary search. The stable sort keeps
    // keys of equal time as written, which allows a jump: with values 0 then 1 both at 2 s, the
    // track heads for 0 until 2 s and is 1 from there on.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
    return true;
}

// Time and method are required, in any order. The argument is optional; without it ev.arg keeps
// its default.
bool ReadEvent(const nlohmann::json& j, const std::string& at, const Registry* registry, AnimEvent& ev,
               std::string& error) {
    if (!j.is_object()) {
        error = at + ": an event must be an object {\"time\", \"method\", \"arg\"}";
        return false;
    }
    bool haveTime = false;
    for (auto& [key, value] : j.items()) {
        std::string here = at + "/" + key;
        if (key == "time") {
            if (!ReadTime(value, here, ev.time, error)) return false;
            haveTime = true;
        } else if (key == "method") {
            if (!value.is_string() || value.get<std::string>().empty()) {
                error = here + ": method must be a method name";
                return false;
            }
            ev.method = value.get<std::string>();
        } else if (key == "arg") {
            auto v = Value::FromJson(value);
            if (!v) {
                error = here + ": arg must be text, a number or true/false, got " + value.dump();
                return false;
            }
            ev.arg = *v;
        } else {
            error = here + ": unknown event member \"" + key + "\"";
            return false;
        }
    }
    if (!haveTime || ev.method.empty()) {
        error = at + ": an event needs a \"time\" and a \"method\"";
        return false;
    }
    // Without a registry, names go unchecked. With one, a name passes as soon as a single type has
    // it; whether the animator's own object carries such a component shows when the event fires.
    if (registry) {
        bool known = false;
        for (const ComponentType* t : registry->All()) known = known || t->FindMethod(ev.method);
        if (!known) {
            error = at + "/method: no component type has a method \"" + ev.method + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace

// Gives the same spelling that ReadTrack accepts, so messages quote what the document says.
std::string_view AnimPropertyName(AnimProperty property) {
    switch (property) {
        case AnimProperty::Alpha:
            return "alpha";
        case AnimProperty::Position:
            return "position";
        case AnimProperty::Rotation:
            return "rotation";
        case AnimProperty::Scale:
            return "scale";
        case AnimProperty::Active:
            return "active";
    }
    return "position";
}

glm::vec3 AnimTrack::Evaluate(float time) const {
    // Finds the first key strictly later than time, so a time that falls on a key takes that key
    // as the start of its stretch.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const AnimKey& k) { return t < k.time; });
    if (next == keys.begin()) return keys.front().value;
    if (next == keys.end()) return keys.back().value;
    const AnimKey& a = *(next - 1);
    if (property == AnimProperty::Active) return a.value;
    const AnimKey& b = *next;
    // b is later than time and a is not, so the divisor is above 0 even where keys share a time.
    // Keys 0 at 1 s and 10 at 3 s give, at 1.5 s, u = 0.25 and the value 2.5.
    float u = (time - a.time) / (b.time - a.time);
    return a.value + (b.value - a.value) * u;
}

// Members may come in any order and may all be left out: an empty object yields a clip of length 0
// with nothing in it. Unknown members are refused, so a misspelt name is reported instead of
// ignored.
std::unique_ptr<AnimClip> ParseAnimClip(const nlohmann::json& json, const Registry* registry,
                                        std::string& error) {
    if (!json.is_object()) {
        error = "/: a clip must be an object {\"length\", \"loop\", \"tracks\", \"events\"}";
        return nullptr;
    }
    auto clip = std::make_unique<AnimClip>();
    bool haveLength = false;
    for (auto& [key, value] : json.items()) {
        std::string at = "/" + key;
        if (key == "length") {
            if (!ReadTime(value, at, clip->length, error)) return nullptr;
            haveLength = true;
        } else if (key == "loop") {
            if (!value.is_boolean()) {
                error = at + ": loop must be true or false";
                return nullptr;
            }
            clip->loop = value.get<bool>();
        } else if (key == "tracks") {
            if (!value.is_array()) {
                error = at + ": tracks must be a list";
                return nullptr;
            }
            for (size_t i = 0; i < value.size(); ++i) {
                AnimTrack track;
                if (!ReadTrack(value[i], at + "/" + std::to_string(i), track, error)) return nullptr;
                clip->tracks.push_back(std::move(track));
            }
        } else if (key == "events") {
            if (!value.is_array()) {
                error = at + ": events must be a list";
                return nullptr;
            }
            for (size_t i = 0; i < value.size(); ++i) {
                AnimEvent ev;
                if (!ReadEvent(value[i], at + "/" + std::to_string(i), registry, ev, error)) return nullptr;
                clip->events.push_back(std::move(ev));
            }
        } else {
            error = at + ": unknown clip member \"" + key + "\"";
            return nullptr;
        }
    }
    // Playback steps through the events with one index and stops at the first that is later than
    // its target, so they have to be in time order.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
    float last = 0;
    for (auto& t : clip->tracks) last = std::max(last, t.keys.back().time);
    for (auto& e : clip->events) last = std::max(last, e.time);
    // With keys up to 1.5 s and an event at 2 s, a clip without "length" lasts 2 s; a stated
    // length of 1 is refused, as playback would end before reaching them.
    if (!haveLength) {
        clip->length = last;
    } else if (last > clip->length) {
        error = "/length: a key or event at " + Seconds(last) + " s lies past the clip's length";
        return nullptr;
    }
    // A looping pass takes the length off the time still to be played; with 0 that time would
    // never shrink.
    if (clip->loop && clip->length <= 0) {
        error = "/length: a looping clip needs a length above 0";
        return nullptr;
    }
    return clip;
}

}  // namespace platform
