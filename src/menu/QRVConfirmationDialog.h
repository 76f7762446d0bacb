// The buttons of the priced confirmation dialog: accept buys what the store recorded, decline only closes.
#pragma once

#include "platform/core/Object.h"

class QRVConfirmationDialog : public vt::Component {
public:
    // Accept: closes the dialog, then buys the recorded item.
    void showConfirmationDialog();
    void HideDialog();
};
