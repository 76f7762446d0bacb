// The buttons of the not-enough-coins dialog: get coins opens the coin sheet, close only closes.
#pragma once

#include "platform/core/Object.h"

class QRVLimitedCoinsDialog : public vt::Component {
public:
    void showStore();
    void HideDialog();
};
