// The coin sheet's buttons.
#include "menu/QRVStoreListener.h"

#include "menu/QRVStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

void QRVStoreListener::WatchVideoToGetSurrikenArrow() {
    // Leads to coins, despite the name. The sheet stays open and registers no listener of its own;
    // without a store the press does nothing.
    if (QRVStore* s = QRVStore::Instance()) s->WatchVideo();
}

void QRVStoreListener::hideStore() {
    world().destroy(&gameObject());
}

VT_COMPONENT(QRVStoreListener) {
    t.method("WatchVideoToGetSurrikenArrow", &QRVStoreListener::WatchVideoToGetSurrikenArrow)
        .method("hideStore", &QRVStoreListener::hideStore);
}
