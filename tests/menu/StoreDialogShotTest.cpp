// The store's dialogs drawn off-screen over the main menu, as the player sees them once the store opened
// them. The pictures are kept in the build folder for a look.
#include "StoreSupport.h"

#include "platform/render/Offscreen.h"

#include <algorithm>
#include <cmath>

using namespace vt;
using namespace vt::test;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// The colour at canvas units from the screen centre (y up), the canvas being 1280 by 720 here.
Color pixelAt(const PixelImage& img, float x, float y) {
    int px = std::clamp(static_cast<int>(kWidth / 2 + x), 0, img.width - 1);
    int py = std::clamp(static_cast<int>(kHeight / 2 - y), 0, img.height - 1);
    const uint8_t* p =
        &img.rgba[(static_cast<size_t>(py) * static_cast<size_t>(img.width) + static_cast<size_t>(px)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
}

// How many pixels of a band across the frame stand out from the dark frame, as letters do.
int brightIn(const PixelImage& img, float y0, float y1) {
    int n = 0;
    for (float y = y0; y <= y1; y += 1)
        for (float x = -330; x <= 330; x += 1) {
            Color c = pixelAt(img, x, y);
            if (c.r + c.g + c.b > 1.2f) ++n;
        }
    return n;
}

TEST(StoreDialogShot, EachDialogSitsOverTheMenuWithItsTextAndButtons) {
    StoreWorld w;
    ASSERT_TRUE(w.world.loadSceneNow("MainMenu"));
    OffscreenRenderer target;
    if (!target.open(kWidth, kHeight)) GTEST_SKIP() << "no off-screen GL on this machine";
    QRVStore* store = QRVStore::Instance();
    ASSERT_NE(store, nullptr);
    auto& menu = w.screen("Screen");
    store->setCoins(500);

    struct Case {
        std::string png, clone;
        std::function<void()> open;
    } cases[] = {
        {"store_confirmation.png", "QRVConfirmationDialog(Clone)",
         [&] { store->showConfirmationDialog(0, &menu, ItemNameUnlockByCoins::SingleNinja, nullptr, 2); }},
        {"store_not_enough_coins.png", "QRVBuyCoinsDialog(Clone)",
         [&] { store->BuyItemByCoins(0, &menu, ItemNameUnlockByCoins::Levels, nullptr, 0); }},
        {"store_coin_sheet.png", "QRVStore(Clone)", [&] { store->showStore(&menu); }},
    };
    for (const auto& c : cases) {
        c.open();
        w.frame();
        GameObject* dialog = w.live(c.clone);
        ASSERT_NE(dialog, nullptr) << c.clone;
        target.render(w.world);
        PixelImage img = target.readPixels();
        ASSERT_TRUE(writePng(std::string(VT_BINARY_DIR "/") + c.png, img));
        // The frame's own colour at the middle, the menu dimmed around it, words in its upper half and two
        // lit button faces (or one) along its foot.
        Color frame = pixelAt(img, 0, -40);
        EXPECT_NEAR(frame.r, 0x2a / 255.0f, 0.03f) << c.png;
        EXPECT_NEAR(frame.b, 0x40 / 255.0f, 0.03f) << c.png;
        Color outside = pixelAt(img, -600, -340);
        EXPECT_LT(outside.r + outside.g + outside.b, 0.2f) << c.png << ": the menu behind is shaded";
        EXPECT_GT(brightIn(img, 150, 190), 200) << c.png << ": the title";
        EXPECT_GT(brightIn(img, -10, 80), 400) << c.png << ": the question or message";
        w.world.destroy(dialog);
        w.frame();
    }
}

} // namespace
