// Fuzz target: any bytes as the preferences database must give defaults or values, never a crash; what a
// save reports as made permanent must read back. Inputs start from real databases (fresh, full, with odd
// rows) and are mutated a page at a time, so that most of them pass SQLite's header check and reach the
// b-tree pages and the store's own reading.
#include "FuzzSupport.h"
#include "platform/prefs/Prefs.h"

#include <algorithm>
#include <cstring>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

// The page size the header claims, or SQLite's default when the header says nothing usable.
size_t pageSizeOf(const uint8_t* data, size_t size) {
    if (size < 100 || std::memcmp(data, "SQLite format 3", 16) != 0) return 4096;
    size_t p = static_cast<size_t>(data[16]) << 8 | data[17];
    if (p == 1) return 65536;
    return p >= 512 && p <= 32768 && (p & (p - 1)) == 0 ? p : 4096;
}

} // namespace

// Most mutations change bytes inside one page past the file header, and some copy or drop a whole page; the
// rest are libFuzzer's own, which also reach the header.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    const size_t page = pageSizeOf(data, size);
    const size_t pages = size / page;
    switch (seed % 8) {
    case 0:
        return LLVMFuzzerMutate(data, size, maxSize);
    case 1:
        // Copies one page over another, as a torn write would.
        if (pages >= 2) {
            size_t from = (seed / 8) % pages, to = (seed / 64) % pages;
            std::memmove(data + to * page, data + from * page, page);
        }
        return size;
    case 2:
        // Drops the last page, as a cut-off file would.
        return pages >= 2 ? (pages - 1) * page : size;
    default: {
        if (pages == 0) return LLVMFuzzerMutate(data, size, maxSize);
        size_t p = (seed / 8) % pages;
        // Page 1 starts with the file header, which the other mutations already reach.
        size_t start = p * page + (p == 0 ? 100 : 0);
        size_t len = std::min(page - (p == 0 ? 100 : 0), size - start);
        size_t window = std::min<size_t>(len, 64 + (seed / 4096) % 256);
        size_t at = start + (seed / 16) % (len - window + 1);
        // libFuzzer mutates the window in place; a window that grows or shrinks keeps its own length.
        uint8_t buf[320];
        std::memcpy(buf, data + at, window);
        size_t got = LLVMFuzzerMutate(buf, window, window);
        std::memcpy(data + at, buf, std::min(got, window));
        return size;
    }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vt::fuzz::quiet();
    const std::string dir = vt::fuzz::scratch() + "/prefs";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/prefs.sqlite";
    vt::fuzz::writeInput(path, data, size);
    {
        vt::PrefsStore store(path);
        store.getInt("coinsInHand", 0);
        store.hasKey("Ninja2");
        store.setInt("coinsInHand", 5);
        store.deleteKey("RateUS");
        // A store that could open no database at all plays on without saving, and says so.
        if (!store.save() || vt::Log::contains("will not be saved")) return 0;
    }
    // A save that succeeded is permanent: a fresh open reads it back.
    vt::PrefsStore again(path);
    if (again.getInt("coinsInHand", -1) != 5 || again.hasKey("RateUS")) __builtin_trap();
    return 0;
}
