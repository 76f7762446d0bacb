// The main menu worked without a pointer: directions move a visible focus between the buttons a press could
// reach, the confirm keys and the gamepad click it, and a dialog on top keeps the focus inside it.
#include "MenuSupport.h"

#include "platform/ui/Button.h"
#include "platform/ui/MenuFocus.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

using namespace vt;
using namespace vt::test;

namespace {

struct Keys {
    MenuWorld& w;
    // A key pressed and released before the next frame, as a quick tap on a slow frame arrives.
    void tap(const char* axis, float direction) {
        w.world().input().setAxis(axis, direction);
        w.world().input().setAxis(axis, 0);
        w.frames(1);
    }
    void confirm(const char* key) {
        w.world().input().setKey(key, true);
        w.frames(1);
        w.world().input().setKey(key, false);
        w.frames(1);
    }
};

Vec2 centre(Button* b) {
    return b->getComponent<RectTransform>()->screenRect().center();
}

bool inside(Button* b, GameObject* dialog) {
    for (Transform* t = &b->transform(); t; t = t->parent())
        if (&t->gameObject() == dialog) return true;
    return false;
}

TEST(MenuFocus, DirectionsWalkTheButtonsAndTheConfirmKeysClickTheFocusedOne) {
    MenuWorld w;
    auto* focus = w.menu->getComponent<MenuFocus>();
    ASSERT_NE(focus, nullptr);
    Keys keys{w};
    EXPECT_EQ(focus->focused(), nullptr) << "no highlight until keys are used";

    keys.tap("Vertical", -1);
    ASSERT_NE(focus->focused(), nullptr) << "a tap shorter than a frame still counts";
    EXPECT_EQ(focus->focused(), focus->reachable().front());
    EXPECT_EQ(focus->focused()->tint(), focus->focused()->highlightedColor);

    // Holding a direction moves one step, not one per frame.
    Button* first = focus->focused();
    w.world().input().setAxis("Vertical", -1);
    w.frames(5);
    Button* second = focus->focused();
    w.world().input().setAxis("Vertical", 0);
    w.frames(1);
    EXPECT_NE(second, first);
    keys.tap("Vertical", 1);
    EXPECT_EQ(focus->focused(), first) << "one step back up";

    // Down always lands lower, until the bottom edge keeps the focus where it is.
    auto isPlay = [](Button* b) { return b->gameObject().name == "Play"; };
    std::vector<std::string> walked{focus->focused()->gameObject().name};
    for (int i = 0; i < 12 && !isPlay(focus->focused()); ++i) {
        Button* before = focus->focused();
        keys.tap("Vertical", -1);
        Button* after = focus->focused();
        if (after == before) break;
        walked.push_back(after->gameObject().name);
        EXPECT_LT(centre(after).y, centre(before).y);
        EXPECT_NE(before->tint(), before->highlightedColor) << "one highlight at a time";
    }
    Button* play = isPlay(focus->focused()) ? focus->focused() : nullptr;
    ASSERT_NE(play, nullptr) << "Play is reachable by keys; walked " << ::testing::PrintToString(walked);

    keys.confirm("Return");
    EXPECT_TRUE(w.panelShown(MainMenu::kSelectionScreen));
    EXPECT_FALSE(w.panelShown(MainMenu::kMainScreen));
    // The pressed focus went away with its panel.
    EXPECT_EQ(focus->focused(), nullptr);
    // A confirm key with nothing focused presses nothing and shows no focus: presses meant for something
    // else (skipping the splash film) must never go on to answer the dialog that follows.
    keys.confirm("Return");
    EXPECT_EQ(focus->focused(), nullptr);
    EXPECT_TRUE(w.panelShown(MainMenu::kSelectionScreen));
}

TEST(MenuFocus, ADialogOnTopKeepsTheFocusAndTheGamepadClicksInIt) {
    MenuWorld w;
    auto* focus = w.menu->getComponent<MenuFocus>();
    ASSERT_NE(focus, nullptr);
    Keys keys{w};
    keys.tap("Vertical", -1);
    ASSERT_NE(focus->focused(), nullptr);

    w.menu->Play();
    w.menu->UnlockAllNinjasOrLevels();
    w.frames(1);
    GameObject* dialog = w.live("QRVConfirmationDialog(Clone)");
    ASSERT_NE(dialog, nullptr);
    const std::vector<Button*> options = focus->reachable();
    ASSERT_FALSE(options.empty());
    for (Button* b : options) EXPECT_TRUE(inside(b, dialog)) << b->gameObject().name << " is under the shade";

    // Every direction stays inside; the pad's confirm button presses what is focused.
    for (auto [axis, d] : {std::pair{"Vertical", -1.0f}, {"Horizontal", 1.0f}, {"Vertical", 1.0f}}) {
        keys.tap(axis, d);
        ASSERT_NE(focus->focused(), nullptr);
        EXPECT_TRUE(inside(focus->focused(), dialog));
    }
    // Walk to the button that declines and press it with the pad.
    auto named = [&](const char* name) {
        auto it = std::find_if(options.begin(), options.end(),
                               [&](Button* b) { return b->gameObject().name == name; });
        return it == options.end() ? nullptr : *it;
    };
    Button* no = named("No");
    ASSERT_NE(no, nullptr);
    ASSERT_NE(named("Yes"), nullptr);
    for (int i = 0; i < 4 && focus->focused() != no; ++i)
        keys.tap("Horizontal", centre(no).x > centre(focus->focused()).x ? 1.0f : -1.0f);
    ASSERT_EQ(focus->focused(), no);
    w.world().input().setButton("Jump", true);
    w.frames(1);
    w.world().input().setButton("Jump", false);
    w.frames(2);
    EXPECT_EQ(w.live("QRVConfirmationDialog(Clone)"), nullptr);
    EXPECT_TRUE(w.panelShown(MainMenu::kSelectionScreen));
}

} // namespace
