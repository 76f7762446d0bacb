// The include check over the game's own sources, and over small trees planted with each kind of breach.
#include "LayerCheck.h"

#include "common/TempDir.h"
#include "platform/core/Files.h"

#include <gtest/gtest.h>

using namespace vt::layers;
using vt::test::TempDir;

namespace {

// The layers are numbered 0, 1, 1, 2 and 3. The game leaves platform/audio undeclared although it
// lies lower, which the missing-declaration case needs. The text ends with a newline, so further
// lines can be appended to it.
const std::string kTable = R"(# four layers, two modules side by side in the second
layer platform/core
layer platform/render platform/audio
layer platform/ui
layer game
module platform/core
module platform/render platform/core
module platform/audio platform/core
module platform/ui platform/core platform/render
module game platform/core platform/ui
)";

// A tree that keeps every rule: the engine reaches libraries and the system in files that the game does not
// include, the game includes only what it declares, and what merely looks like a breach sits in comments,
// strings or member calls.
void writeCleanTree(const TempDir& dir) {
    dir.write("src/platform/core/Core.h", "#pragma once\n#include <vector>\nint pid();\n");
    // The system header and the call are both allowed here, because the file is the engine's.
    dir.write("src/platform/core/Core.cpp",
              "#include \"Core.h\"\n#include <unistd.h>\nint pid() { return getpid(); }\n");
    dir.write("src/platform/render/Draw.h", "#pragma once\n#include \"platform/core/Core.h\"\n");
    // The libraries stay in a source file and a header of the engine that no game file of this
    // tree reaches.
    dir.write("src/platform/render/Draw.cpp",
              "#include \"Draw.h\"\n#include \"GlInternal.h\"\n#include <SDL.h>\n");
    dir.write("src/platform/render/GlInternal.h", "#pragma once\n#include <GL/gl.h>\n");
    // Written relative to its own folder, so it is found beside the including file without falling
    // back to the top of the tree.
    dir.write("src/platform/audio/Sound.h", "#pragma once\n#include \"../core/Core.h\"\n");
    dir.write("src/platform/ui/Widget.h", "#pragma once\n#include \"platform/render/Draw.h\"\n");
    // Clean in itself, as platform/ui declares platform/render. It leads to <GL/gl.h> through
    // GlInternal.h, so a game file that includes it is a breach; the tree holds none until a case
    // plants one.
    dir.write("src/platform/ui/Panel.h",
              "#pragma once\n#include \"Widget.h\"\n#include \"platform/render/GlInternal.h\"\n");
    dir.write("src/platform/ui/Widget.cpp", "#include \"Widget.h\"\n");
    // The chain from here is Widget.h, Draw.h, Core.h and then <vector>, so following it meets no
    // outside header.
    dir.write("src/game/Hero.h", "#pragma once\n#include \"platform/ui/Widget.h\"\n#include <cmath>\n");
    // The first include is found from the top of src/, the second beside the file. The rest puts
    // forbidden names where they must not count: in both kinds of comment, behind escaped quotes,
    // in a raw string, and after '.', '->' and a foreign scope. The '"' literal and 1'000 would
    // upset the reading of the code after them if either opened a literal of its own.
    dir.write("src/game/sub/Hero.cpp",
              "#include \"game/Hero.h\"\n"
              "#include \"../Hero.h\"\n"
              "// fork() and getpid() are the engine's business\n"
              "/* #include \"platform/audio/Sound.h\"\n   #include <SDL.h> */\n"
              "const char* a = \"system(\\\"ls\\\") \\\" popen(\";\n"
              "const char* b = R\"x(getenv(\"HOME\"))x\";\n"
              "char c = '\"'; int d = 1'000;\n"
              "int f(World& w, Env* e) { return w.system(1) + e->getenv(2) + Shell::popen(3); }\n");
}

std::vector<std::string> check(const TempDir& dir, const std::string& tableText) {
    ModuleTable table;
    std::string error;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns one.
    EXPECT_TRUE(parseModuleTable(tableText, table, error)) << error;
    return checkTree(dir.file("src"), table);
}

} // namespace

TEST(Layers, TheGameSourcesKeepTheirLayers) {
    std::string text, error;
    // ASSERT stops the test here, since without the text there is no table to check against.
    ASSERT_TRUE(vt::readFile(VT_BINARY_DIR "/modules.txt", text, error)) << error;
    ModuleTable table;
    ASSERT_TRUE(parseModuleTable(text, table, error)) << error;
    // The build declares the engine's bottom and the game's top, so the check has modules to hold to.
    ASSERT_TRUE(table.uses.contains("platform/core") && table.uses.contains("app")) << text;
    // Adds one failure for each problem, so a single run lists them all.
    for (const std::string& problem : checkTree(VT_SOURCE_DIR "/src", table)) ADD_FAILURE() << problem;
}

// Each case adds one file to the clean tree and compares the full list of messages, so a missing
// message, an extra one or a wrong line number fails alike.
TEST(Layers, EachPlantedBreachIsNamedWithItsFileLineAndEdge) {
    struct Case {
        const char* file;
        const char* text;
        std::string problem; // empty: the tree stays clean
    } cases[] = {
        {"src/platform/render/Bad.cpp", "#include \"platform/ui/Widget.h\"\n",
         "src/platform/render/Bad.cpp:1: wrong-way include platform/render -> platform/ui "
         "(platform/ui/Widget.h): "
         "platform/ui is not in a layer below platform/render"},
        {"src/platform/audio/Bad.cpp", "#include \"platform/render/Draw.h\"\n",
         "src/platform/audio/Bad.cpp:1: wrong-way include platform/audio -> platform/render "
         "(platform/render/Draw.h): platform/render is not in a layer below platform/audio"},
        {"src/platform/core/Bad.cpp", "\n  #  include \"../ui/Widget.h\"\n",
         "src/platform/core/Bad.cpp:2: wrong-way include platform/core -> platform/ui "
         "(platform/ui/Widget.h): "
         "platform/ui is not in a layer below platform/core"},
        {"src/game/Bad.cpp", "#include \"platform/audio/Sound.h\"\n",
         "src/game/Bad.cpp:1: include game -> platform/audio (platform/audio/Sound.h) that game does not "
         "declare "
         "among its USES"},
        {"src/game/Bad.cpp", "#include \"nowhere/Gone.h\"\n",
         "src/game/Bad.cpp:1: \"nowhere/Gone.h\" names no file under src/"},
        {"src/game/Bad.cpp", "#include \"../../outside.h\"\n",
         "src/game/Bad.cpp:1: \"../../outside.h\" names no file under src/"},
        {"src/game/Bad.cpp", "#include <SDL.h>\n",
         "src/game/Bad.cpp:1: library header <SDL.h> outside src/platform/"},
        {"src/game/Bad.h", "#pragma once\n#include <btBulletDynamicsCommon.h>\n",
         "src/game/Bad.h:2: library header <btBulletDynamicsCommon.h> outside src/platform/"},
        {"src/game/Bad.cpp", "#include \"platform/ui/Panel.h\"\n",
         "src/game/Bad.cpp:1: \"platform/ui/Panel.h\" brings library header <GL/gl.h> "
         "(src/platform/render/GlInternal.h:2) outside src/platform/"},
        {"src/game/Bad.cpp", "#include <unistd.h>\n",
         "src/game/Bad.cpp:1: operating-system header <unistd.h> outside src/platform/"},
        {"src/game/Bad.cpp", "#include <sys/stat.h>\n",
         "src/game/Bad.cpp:1: operating-system header <sys/stat.h> outside src/platform/"},
        {"src/game/Bad.cpp", "#include <zlib.h>\n",
         "src/game/Bad.cpp:1: non-standard header <zlib.h> outside src/platform/"},
        {"src/game/Bad.cpp", "void f() {\n    int p = getpid();\n}\n",
         "src/game/Bad.cpp:2: operating-system call getpid() outside src/platform/"},
        {"src/game/Bad.cpp", "int r = std::system(\"true\");\n",
         "src/game/Bad.cpp:1: operating-system call system() outside src/platform/"},
        {"src/game/Bad.cpp", "auto* p = ::popen(\"ls\", \"r\");\n",
         "src/game/Bad.cpp:1: operating-system call popen() outside src/platform/"},
        {"src/game/Bad.cpp", "const char* h = std::getenv (\"HOME\");\n",
         "src/game/Bad.cpp:1: operating-system call getenv() outside src/platform/"},
        {"src/game/Bad.cpp", "bool m = mkdtemp(p);\n",
         "src/game/Bad.cpp:1: operating-system call mkdtemp() outside src/platform/"},
        {"src/hud/Bar.cpp", "int x;\n", "src/hud/Bar.cpp: belongs to no module of the build"},
        {"src/game/Fine.cpp", "#include \"Hero.h\"\n#include <filesystem>\n#include <cstdio>\n", ""},
    };
    for (const Case& c : cases) {
        // A new folder for each case: many of them use the name src/game/Bad.cpp, and files
        // planted under other names would otherwise stay and add their messages to later cases.
        TempDir dir;
        writeCleanTree(dir);
        dir.write(c.file, c.text);
        // Holds one message or none, so a planted file must break exactly one rule. The Panel.h
        // case shows this: the include itself is declared, and just the library header behind it
        // is reported.
        std::vector<std::string> expected;
        if (!c.problem.empty()) expected.push_back(c.problem);
        EXPECT_EQ(check(dir, kTable), expected) << c.file << ":\n" << c.text;
    }
}

// Each case appends a line to the good table. For a module already there the parser merges the new
// uses into the old, so just the added use is at fault; "tools" becomes a new module that no layer
// line names.
TEST(Layers, TheTableItselfMustPointDown) {
    struct Case {
        std::string extra;
        std::string problem;
    } cases[] = {
        {"module platform/render platform/core platform/ui\n",
         "modules.txt: platform/render declares platform/ui, which is not in a layer below it"},
        {"module platform/audio platform/core platform/render\n",
         "modules.txt: platform/audio declares platform/render, which is not in a layer below it"},
        {"module game platform/core platform/ui platform/net\n",
         "modules.txt: game declares platform/net, which is no module"},
        {"module tools platform/core\n", "modules.txt: tools is in no layer"},
    };
    // One tree serves all cases, as they change the table and not the files.
    TempDir dir;
    writeCleanTree(dir);
    // Shows first that the tree and table are clean, so that a message in the loop comes from the
    // added line. No source includes along the added uses, so the table check alone has to find
    // them.
    EXPECT_EQ(check(dir, kTable), std::vector<std::string>{});
    for (const Case& c : cases)
        EXPECT_EQ(check(dir, kTable + c.extra), std::vector<std::string>{c.problem}) << c.extra;

    ModuleTable table;
    std::string error;
    // The first line is good, so the error must count to 2 and quote the line as written.
    EXPECT_FALSE(parseModuleTable("layer platform/core\nlayr platform/ui\n", table, error));
    EXPECT_EQ(error, "line 2: \"layr platform/ui\" is neither a layer nor a module");
}
