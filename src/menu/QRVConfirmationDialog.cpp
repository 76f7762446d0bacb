// The confirmation dialog closes itself before the purchase, so that a not-enough-coins dialog sits alone.
#include "menu/QRVConfirmationDialog.h"

#include "menu/QRVStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

void QRVConfirmationDialog::showConfirmationDialog() {
    world().destroy(&gameObject());
    if (QRVStore* s = QRVStore::Instance()) s->BuyItemByCoins();
}

void QRVConfirmationDialog::HideDialog() {
    world().destroy(&gameObject());
}

VT_COMPONENT(QRVConfirmationDialog) {
    t.method("showConfirmationDialog", &QRVConfirmationDialog::showConfirmationDialog)
        .method("HideDialog", &QRVConfirmationDialog::HideDialog);
}
