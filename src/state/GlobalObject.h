#pragma once

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "platform/Engine.h"

// Carries one parameter from the code that asks for a scene load to the scene that starts next. The
// first instance survives loads; a later copy (from a reloaded scene) stays without effect.
class GlobalObject : public platform::Component {
public:
    static GlobalObject* sharedInstance;

    std::optional<std::string> mStringParam;  // unset until the first load with a text parameter
    std::any mParam;
    std::vector<std::any> mParams;

    const std::optional<std::string>& StringParam() const { return mStringParam; }
    void SetStringParam(std::optional<std::string> value) { mStringParam = std::move(value); }
    const std::any& Param() const { return mParam; }
    const std::vector<std::any>& Params() const { return mParams; }

    // Sets the shared parameter and requests the load (carried out at the end of the step). Return false,
    // loading nothing, when there is no shared instance; the forms taking the engine then log an error.
    static bool LoadLevelWithString(const std::string& levelName, std::optional<std::string> stringParam);
    static bool LoadLevelWithString(platform::Engine& engine, const std::string& levelName,
                                    std::optional<std::string> stringParam);
    static bool LoadLevelWithObject(const std::string& levelName, std::any theParam);
    static bool LoadLevelWithParams(const std::string& levelName, std::vector<std::any> theParams);

    static GlobalObject* getInstance() { return sharedInstance; }

    // The shared text parameter as the log shows it: the empty text when unset.
    static std::string StringParamText();

    void Awake() override;
    void OnDestroy() override;
};

// In the scene "Black": passes on to "MiniGame" with "start" for the parameter "minigame", and to "test"
// with "title" for anything else.
class LoadScript : public platform::Component {
public:
    void Start() override;
};

// A button handler: back to the first scene of the build, leaving the scene parameter as it is.
class ReturnHome : public platform::Component {
public:
    void LoadScence();
};
