// The not-enough-coins dialog hands over to the coin sheet or just closes.
#include "menu/QRVLimitedCoinsDialog.h"

#include "menu/QRVStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

void QRVLimitedCoinsDialog::showStore() {
    world().destroy(&gameObject());
    // No screen is passed, so the screen that asked for the purchase stays the listener.
    if (QRVStore* s = QRVStore::Instance()) s->showStore(nullptr);
}

void QRVLimitedCoinsDialog::HideDialog() {
    world().destroy(&gameObject());
}

VT_COMPONENT(QRVLimitedCoinsDialog) {
    t.method("showStore", &QRVLimitedCoinsDialog::showStore)
        .method("HideDialog", &QRVLimitedCoinsDialog::HideDialog);
}
