#pragma once

#include <string>
#include <string_view>

namespace platform {
class Component;
class SceneObject;
}  // namespace platform

// What the room puzzles share: their log lines' prefix, the story's flags, its sequencer and sounds.
namespace puzzles {

// "FullImgCanvas/Image/DiaryBoxKey: BoxKeyView: " for log lines.
std::string Where(const platform::Component& who);
// One error naming the template (in the object's path) and the part it lacks.
void ReportMissingPart(const platform::Component& who, std::string_view part);
// The child at `path`, or null after ReportMissingPart.
platform::SceneObject* RequireChild(const platform::Component& who, std::string_view path);

// The story flag; false without a game state (logged).
bool Flag(const platform::Component& who, const std::string& flg);
void SetFlag(const platform::Component& who, const std::string& flg);
// SetEvent(key, false) and StartEvent() on the sequencer of "Manager".
void StartStoryEvent(const platform::Component& who, const std::string& key);
void PlayEffect(const platform::Component& who, const std::string& se_name, float volume);

}  // namespace puzzles
