// The buttons of the coin sheet: watch a rewarded video for coins, or close the sheet.
#pragma once

#include "platform/core/Object.h"

class QRVStoreListener : public vt::Component {
public:
    void WatchVideoToGetSurrikenArrow();
    void hideStore();
};
