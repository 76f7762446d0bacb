// Fuzz target: any bytes as a scenario script must run, fail an expectation or be refused as unrunnable,
// never crash. The runner plays as long as a script asks, so the steps that take time are held short here,
// and pictures (which a script writes wherever it names) are left out.
#include "FuzzSupport.h"
#include "app/ScenarioRunner.h"
#include "platform/core/Data.h"

#include <algorithm>
#include <sstream>

namespace {

// Copies `in` to `out`, holding the numbers of time-taking keys to a short range and leaving out shots.
void tame(const vt::Data& in, vt::DataOut out, std::string_view key = {}) {
    if (in.isObject()) {
        out.setObject();
        if (in.has("shot")) return;
        for (const auto& k : in.keys()) tame(in.get(k), out.member(k), k);
    } else if (in.isArray()) {
        out.setArray();
        for (size_t i = 0; i < in.size(); ++i) tame(in.at(i), out.push(), key);
    } else if (in.isNumber() && (key == "wait" || key == "for" || key == "timeout" || key == "monkey")) {
        out.setNumber(std::clamp(in.number(), -1.0, 2.0));
    } else if (in.isNumber() && (key == "frames" || key == "frameRate")) {
        out.setNumber(std::clamp(in.number(), -1.0, 120.0));
    } else {
        copyData(in, out);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vt::fuzz::quiet();
    vt::Document doc;
    try {
        doc = vt::Document::parse(vt::fuzz::text(data, size));
    } catch (const vt::DataError&) {
        return 0;
    }
    vt::OwnedData script;
    tame(doc.root(), script.out());
    std::ostringstream out;
    vt::SessionOptions options;
    options.dataDir = vt::fuzz::scratch() + "/data";
    options.navBakeFolder = vt::fuzz::scratch() + "/nav";
    std::filesystem::remove_all(options.dataDir);
    int code = vt::ScenarioRunner::runText(script.dump(), "fuzz.json", options, out);
    if (code < 0 || code > 2) __builtin_trap();
    return 0;
}
