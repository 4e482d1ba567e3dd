#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Refs.h"

// The developer screen's list: one button per view of the scene table, labelled with the view's
// description, each jumping into its view (DbgListBtn). Where the screen is reached from is content.
class DbgScript : public platform::Component {
public:
    platform::ObjectRef scroll;   // the scrolling list; its child "Content" receives the buttons
    platform::TemplateRef prefab;  // the list button: a UI element with a text and a DbgListBtn

    // Shows the list and fills it; the entries of an earlier call are replaced.
    void SetList();
};

// A button of the developer list.
class DbgListBtn : public platform::Component {
public:
    std::string scene_key;  // the view it jumps to

    void PushButton();
};
