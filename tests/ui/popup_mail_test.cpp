#include <gtest/gtest.h>

#include "events/EventController.h"
#include "platform/host/Achievements.h"
#include "publisher/CommonConst.h"
#include "state/Singleton.h"
#include "ui/MailScript.h"
#include "ui/popup_world.h"

using popup_test::PopupWorld;

namespace {

class OverlayWorld : public PopupWorld {
public:
    OverlayWorld() {
        engine->SetService<platform::AchievementService>(achievements);
        Enter("SCENE_WARD");
    }
    EventController& Sequencer() { return *engine->Find("Manager")->GetComponent<EventController>(); }
    // As the room builder brings them: the gates shut, the overlay at the origin under its own name.
    void Spawn(const std::string& templ, const std::string& name) {
        Game().canTouch = false;
        Game().canPushUI = false;
        ASSERT_TRUE(engine->Instantiate("Prefab/" + templ, nullptr, false, name));
        Frames(1);
    }
    std::shared_ptr<platform::RecordingAchievementService> achievements =
        std::make_shared<platform::RecordingAchievementService>();
};

using Numbers = std::vector<std::string>;

// The five texts in turn, the fifth with its achievement, and then the first again; each mail closes
// through its animation and gives the room and the bar back.
TEST(PopupMail, SixMailsInARow) {
    OverlayWorld w;
    const char* texts[] = {"后面", "找到了", "你在哪里？", "等等", "手\u3000\u3000\u3000脚", "后面"};
    const int next[] = {1, 2, 3, 4, 0, 1};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("mail " + std::to_string(i + 1));
        w.Sequencer().StartCommonEvent();
        w.Frames(1);
        ASSERT_TRUE(w.Active("MAIL"));
        EXPECT_EQ(w.Text("MAIL/Text"), texts[i]);
        EXPECT_EQ(w.Stored("/mail_no"), next[i]);
        EXPECT_EQ(w.achievements->submitted, i >= 4 ? Numbers{"15"} : Numbers{});
        EXPECT_FALSE(w.Game().canTouch);
        w.Tap("MAIL/Close");
        EXPECT_FALSE(w.Active("MAIL/Text"));
        EXPECT_FALSE(w.log->Contains("DestroyObject"));
        w.Frames(40);
        EXPECT_EQ(w.Object("MAIL"), nullptr);
        EXPECT_EQ(w.log->Count("DestroyObject"), 1);
        EXPECT_TRUE(w.Game().canTouch);
        EXPECT_TRUE(w.Game().canPushUI);
        w.log->Clear();
    }
}

TEST(PopupMail, AMailWithoutItsClosingAnimationClosesAtOnce) {
    OverlayWorld w;
    w.Spawn("MAIL_NO_CLOSE", "MAIL");
    w.Tap("MAIL/Close");
    EXPECT_TRUE(w.log->Contains(platform::LogLevel::Error,
                                "MAIL: MailScript: the Animator has no state Anim_mail_close"));
    EXPECT_EQ(w.Object("MAIL"), nullptr);
    EXPECT_TRUE(w.Game().canTouch);
    EXPECT_TRUE(w.Game().canPushUI);
}

TEST(PopupMail, AMissingTextIsNamedAndTheTemplatesOwnStays) {
    OverlayWorld w;
    w.Game().SetMailNo(2);  // the fixture's MAIL_2 has no text in the second language
    Singleton<CommonConst>::Instance().isChinesization = false;
    w.Spawn("MAIL", "MAIL");
    Singleton<CommonConst>::Instance().isChinesization = true;
    EXPECT_TRUE(w.log->Contains(platform::LogLevel::Error, "no text MAIL_2 in group 1"));
    EXPECT_EQ(w.Text("MAIL/Text"), "template");
    EXPECT_EQ(w.Stored("/mail_no"), 3);
}

// However the orb goes, by a tap, by the end of its animation or both in one frame, it goes once with
// one achievement; only the animation's end is logged, and only when it came first.
TEST(PopupOrb, TappedAgainstItsAnimationEnding) {
    struct Case {
        const char* what;
        bool tap, end;
        int logged;
    };
    const Case cases[] = {{"tapped", true, false, 0},
                          {"left to drift away", false, true, 1},
                          {"both in one frame", true, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OverlayWorld w;
        w.Spawn("ORB_RED", "ORB");
        auto& orb = *w.Object("ORB")->GetComponent<OrbScript>();
        if (c.tap && !c.end) w.Tap("ORB/Orb");
        if (c.end && !c.tap) w.Frames(61);
        if (c.tap && c.end) {
            orb.PushScreen();
            orb.DestroyObject();
            w.Frames(1);
        }
        EXPECT_EQ(w.Object("ORB"), nullptr);
        EXPECT_EQ(w.achievements->submitted, Numbers{"20"});
        EXPECT_EQ(w.log->Count("DestroyObject"), c.logged);
    }
}

TEST(PopupOrb, AnOrbWithoutItsAnimationGoesAtOnce) {
    OverlayWorld w;
    w.Spawn("ORB_NO_ANIMATION", "ORB");
    EXPECT_TRUE(
        w.log->Contains(platform::LogLevel::Error, "ORB: OrbScript: the Animator has no state Anim_orb_in"));
    EXPECT_EQ(w.Object("ORB"), nullptr);
    EXPECT_TRUE(w.achievements->submitted.empty());
}

}  // namespace
