// The coin sheet's buttons.
#include "menu/QRVStoreListener.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

void QRVStoreListener::hideStore() {
    world().destroy(&gameObject());
}

VT_COMPONENT(QRVStoreListener) {
    t.method("hideStore", &QRVStoreListener::hideStore);
}
