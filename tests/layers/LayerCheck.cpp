// Reads every source file under src/ the way the preprocessor sees its includes (comments gone) and checks
// each include and each call against the module table.
#include "LayerCheck.h"

#include "platform/core/Files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace vt::layers {
namespace {

// Splits on whitespace. The lists below are adjacent literals that the compiler joins into one, so
// a line's closing space is what keeps its last word apart from the first of the next line.
std::vector<std::string> words(const char* text) {
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// The headers of the C++ standard library, with the C headers it carries.
const std::set<std::string>& standardHeaders() {
    // Built on the first call and kept, since every angle include outside the engine is looked up
    // here.
    static const std::set<std::string> names = [] {
        std::vector<std::string> list =
            words("algorithm any array atomic barrier bit bitset charconv chrono compare complex concepts "
                  "condition_variable coroutine deque exception execution filesystem format forward_list "
                  "fstream functional future initializer_list iomanip ios iosfwd iostream istream iterator "
                  "latch limits list locale map memory memory_resource mutex new numbers numeric optional "
                  "ostream queue random ranges ratio regex scoped_allocator semaphore set shared_mutex "
                  "source_location span sstream stack stdexcept stop_token streambuf string string_view "
                  "syncstream system_error thread tuple type_traits typeindex typeinfo unordered_map "
                  "unordered_set utility valarray variant vector version cassert cctype cerrno cfenv cfloat "
                  "cinttypes climits clocale cmath csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib "
                  "cstring ctime cuchar cwchar cwctype assert.h ctype.h errno.h fenv.h float.h inttypes.h "
                  "limits.h locale.h math.h setjmp.h signal.h stdarg.h stddef.h stdint.h stdio.h stdlib.h "
                  "string.h time.h uchar.h wchar.h wctype.h");
        return std::set<std::string>(list.begin(), list.end());
    }();
    return names;
}

// What a header outside the standard library is, for the message; above src/platform/ every such header is
// refused, whatever it is.
std::string kindOfHeader(std::string header) {
    static const std::vector<std::string> system = words(
        "unistd.h sys/ dlfcn.h fcntl.h pthread.h spawn.h dirent.h poll.h termios.h sched.h semaphore.h pwd.h "
        "grp.h glob.h libgen.h syslog.h netdb.h netinet/ arpa/ linux/ asm/ x11/ wayland- windows.h winsock "
        "android/ jni.h mach/ execinfo.h ucontext.h");
    static const std::vector<std::string> libraries = words(
        "sdl gl/ gles egl/ khr/ al/ bt bullet linearmath/ recast detour debugdraw sqlite3 curl/ libav libsw "
        "vorbis/ ogg/ stb_ nlohmann/ gtest/ gmock/ benchmark/");
    // Captures `header` by reference, so the calls below test the lower-cased text: SDL.h is
    // matched as "sdl.h" by the prefix "sdl", and GL/gl.h as "gl/gl.h" by "gl/". Entries are
    // prefixes, so "sys/" covers a whole folder.
    auto startsWithAny = [&](const std::vector<std::string>& prefixes) {
        return std::any_of(prefixes.begin(), prefixes.end(),
                           [&](const std::string& p) { return header.starts_with(p); });
    };
    // `header` is this function's own copy; the caller still prints the name as it was written.
    // Taking unsigned char keeps a byte above 127 from reaching tolower as a negative value.
    std::transform(header.begin(), header.end(), header.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (startsWithAny(system)) return "operating-system header";
    if (startsWithAny(libraries)) return "library header";
    return "non-standard header";
}

// The cast matters for bytes above 127, which can be negative as char, a value isalnum does not
// accept.
bool isIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The header that an include directive on `line` names, with '<' or '"' for how it is written; false for
// any other line.
bool parseInclude(const std::string& line, char& quote, std::string& header) {
    // With `  #  include "../ui/Widget.h"` the search stops at 2 for the '#', at 5 for the word
    // and at 13 for the quote, giving ../ui/Widget.h. An include that names a macro has neither
    // '<' nor '"' there and is refused, as is #include_next, where '_' follows the seven letters.
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') return false;
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) return false;
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || (line[at] != '<' && line[at] != '"')) return false;
    // Written before the closing mark is found, so `quote` may have changed even when the result
    // is false; `header` is set just on success.
    quote = line[at];
    size_t end = line.find(quote == '<' ? '>' : '"', at + 1);
    if (end == std::string::npos) return false;
    header = line.substr(at + 1, end - at - 1);
    return true;
}

// Whether the name that starts at `at` is reached through an object (a.f, p->f) or through a scope other
// than the standard library's (Shell::popen), so that it is not the operating system's function.
bool memberOrOtherScope(const std::string& line, size_t at) {
    // `at` must be the first character of a name. Blanks before it are skipped, so `p-> getenv(`
    // still counts as a member call.
    size_t before = line.find_last_not_of(" \t", at == 0 ? std::string::npos : at - 1);
    if (at == 0 || before == std::string::npos) return false;
    // A '>' counts just after '-', so the comparison `a > getpid()` is still a direct call.
    if (line[before] == '.' || (line[before] == '>' && before > 0 && line[before - 1] == '-')) return true;
    // A single colon, as in `ok ? 1 : getpid()`, is no scope.
    if (line[before] != ':' || before == 0 || line[before - 1] != ':') return false;
    // `scopeEnd` is the first of the two colons and `scopeStart` walks back over the name before
    // it. Shell::popen gives "Shell" and is let through; std::system gives "std" and ::popen gives
    // an empty scope, and both count as the system's function.
    size_t scopeEnd = before - 1, scopeStart = scopeEnd;
    while (scopeStart > 0 && isIdentifierChar(line[scopeStart - 1])) --scopeStart;
    const std::string scope = line.substr(scopeStart, scopeEnd - scopeStart);
    return !scope.empty() && scope != "std";
}

// The operating-system functions that `line` calls directly; game code asks src/platform/ instead.
std::vector<std::string> osCallsIn(const std::string& line) {
    static const std::vector<std::string> list = words(
        "getpid getppid getuid geteuid getgid fork vfork execl execlp execle execv execvp execve execvpe "
        "posix_spawn posix_spawnp popen pclose system waitpid mkdtemp mkstemp mkstemps getenv secure_getenv "
        "setenv unsetenv putenv dlopen dlsym dlclose sysconf gethostname uname isatty usleep nanosleep chdir "
        "getcwd readlink symlink chmod umask mmap munmap ioctl sigaction");
    static const std::set<std::string> names(list.begin(), list.end());
    std::vector<std::string> calls;
    // Takes whole runs of identifier characters, so a listed name inside a longer one, such as
    // my_getpid, does not match. A name called twice on a line is listed twice.
    for (size_t at = 0; at < line.size();) {
        if (!isIdentifierChar(line[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < line.size() && isIdentifierChar(line[end])) ++end;
        const std::string name = line.substr(at, end - at);
        // Blanks may stand between the name and its parenthesis, as in `getenv ("HOME")`. A name
        // with no parenthesis after it is not taken for a call.
        const size_t next = line.find_first_not_of(" \t", end);
        if (next != std::string::npos && line[next] == '(' && !memberOrOtherScope(line, at) &&
            (names.contains(name) || name.starts_with("pthread_")))
            calls.push_back(name);
        at = end;
    }
    return calls;
}

// The text with comments blanked and the contents of string and character literals blanked outside
// preprocessor lines, keeping every line where it was.
std::string codeOf(const std::string& text) {
    // Characters are overwritten in place and newlines are kept, so the text keeps its length and
    // a line number counted in the result holds for the source file.
    std::string out = text;
    enum { Code, LineComment, BlockComment, String, Char } state = Code;
    // `directive` is true from a '#' that comes first on its line up to the newline; it leaves
    // quoted text alone so that parseInclude can still read the header's name. `lineStart` holds
    // until the first character that is not a blank.
    bool directive = false, lineStart = true;
    for (size_t i = 0; i < out.size(); ++i) {
        char c = out[i], next = i + 1 < out.size() ? out[i + 1] : '\0';
        // A newline ends a line comment and a directive, but a block comment carries on into the
        // next line.
        if (c == '\n') {
            if (state == LineComment) state = Code;
            directive = false;
            lineStart = true;
            continue;
        }
        switch (state) {
        case Code:
            if (lineStart && c == '#') directive = true;
            if (c != ' ' && c != '\t') lineStart = false;
            if (c == '/' && next == '/') {
                state = LineComment;
                out[i] = ' ';
            } else if (c == '/' && next == '*') {
                state = BlockComment;
                out[i] = out[i + 1] = ' ';
                ++i;
            } else if (c == '"' && i > 0 && out[i - 1] == 'R' && !directive) {
                // A raw string runs to )delimiter" with nothing escaped.
                size_t open = out.find('(', i);
                // For R"x(getenv("HOME"))x" the delimiter is x and the text looked for is )x", so
                // the inner quotes and parentheses end nothing. `stop` is the index of the final
                // quote, and the loop goes on after it. Without an opening parenthesis or a
                // closing mark, the rest of the text is blanked.
                std::string close = ")" + out.substr(i + 1, open - i - 1) + "\"";
                size_t end = open == std::string::npos ? std::string::npos : out.find(close, open);
                size_t stop = end == std::string::npos ? out.size() : end + close.size() - 1;
                for (size_t k = i + 1; k < stop; ++k)
                    if (out[k] != '\n') out[k] = ' ';
                i = stop;
            } else if (c == '"' && !directive) {
                state = String;
            } else if (c == '\'' && !directive &&
                       !(i > 0 && std::isxdigit(static_cast<unsigned char>(out[i - 1])))) {
                // A quote after a digit separates digits (1'000), it opens no character literal.
                state = Char;
            }
            break;
        case LineComment:
            out[i] = ' ';
            break;
        case BlockComment:
            out[i] = ' ';
            if (c == '*' && next == '/') {
                // Steps over the slash as well, or it could be read as the start of another
                // comment.
                out[++i] = ' ';
                state = Code;
            }
            break;
        case String:
        case Char:
            // An escaped character is blanked together with its backslash, so \" does not close
            // the string. A newline after a backslash is left for the next round, which keeps the
            // line count. The other kind of quote is plain content: the '"' in a character literal
            // is blanked and opens no string.
            if (c == '\\') {
                out[i] = ' ';
                if (next != '\n' && next != '\0') out[++i] = ' ';
            } else if (c == (state == String ? '"' : '\'')) {
                state = Code;
            } else {
                out[i] = ' ';
            }
            break;
        }
    }
    return out;
}

// The slash is part of the test, so a folder whose name merely begins with "platform" is not taken
// for the engine.
bool inPlatform(const std::string& module) {
    return module.starts_with("platform/");
}

// One include directive: a header in angle brackets, or one of ours with the file it resolves to (empty when
// it names no file under src/).
struct Include {
    // Counted from 1. `target` stays empty for angle includes, which are not looked up in the
    // tree.
    int line = 0;
    bool angle = false;
    std::string header;
    std::string target;
};

// What read() keeps of one file. The calls, as line and name, are gathered for engine files too;
// checkAll() decides which of them to report.
struct Source {
    std::string module;
    std::vector<Include> includes;
    std::vector<std::pair<int, std::string>> osCalls;
};

// Call read() for all the files before checkAll(), because following an engine header's includes
// needs the entries of other files. checkTable() needs just the table. Each step appends to
// `problems`, so messages stand in the order of the calls.
class Checker {
public:
    Checker(const fs::path& srcRoot, const ModuleTable& table) : root_(srcRoot), table_(table) {}

    const fs::path& root() const { return root_; }

    void checkTable() {
        for (const auto& [module, used] : table_.uses) {
            auto layer = table_.layerOf.find(module);
            if (layer == table_.layerOf.end()) {
                report("modules.txt: " + module + " is in no layer");
                // Without a layer of its own there is nothing to compare its uses with, so they
                // are skipped and the module yields one message.
                continue;
            }
            for (const std::string& u : used) {
                auto usedLayer = table_.layerOf.find(u);
                // Tested before the layers, so a misspelled name is called no module instead of a
                // wrong direction. Equal layers are refused too: with both modules at 1, 1 >= 1
                // makes a sideways use a breach.
                if (!table_.uses.contains(u))
                    report("modules.txt: " + module + " declares " + u + ", which is no module");
                else if (usedLayer == table_.layerOf.end() || usedLayer->second >= layer->second)
                    report("modules.txt: " + module + " declares " + u +
                           ", which is not in a layer below it");
            }
        }
    }

    void read(const fs::path& file) {
        const std::string rel = file.lexically_relative(root_).generic_string();
        Source source{moduleOf(rel), {}, {}};
        // Such a file is reported once and not stored. Every stored source therefore has an entry
        // in `uses`, which checkEdge relies on when it calls at().
        if (!table_.uses.contains(source.module)) {
            report("src/" + rel + ": belongs to no module of the build");
            return;
        }
        std::string text, error;
        if (!readFile(file.string(), text, error)) {
            report("src/" + rel + ": " + error);
            return;
        }
        // Comments are removed from the whole text before it is split, since a block comment can
        // span lines.
        std::istringstream lines(codeOf(text));
        std::string line;
        for (int number = 1; std::getline(lines, line); ++number) {
            char quote = 0;
            std::string header;
            if (parseInclude(line, quote, header)) {
                const bool angle = quote == '<';
                source.includes.push_back(
                    {number, angle, header, angle ? "" : resolve(file.parent_path(), header)});
            } else {
                for (std::string& call : osCallsIn(line)) source.osCalls.push_back({number, std::move(call)});
            }
        }
        // The key is the path below src/ with forward slashes, the same form that resolve()
        // returns, so a target can be looked up directly.
        sources_[rel] = std::move(source);
    }

    // Goes through a map, so the messages of this step are sorted by path whatever order the
    // folders were read in.
    void checkAll() {
        for (const auto& [rel, source] : sources_) {
            const std::string& module = source.module;
            for (const Include& inc : source.includes) {
                const std::string at = "src/" + rel + ":" + std::to_string(inc.line) + ": ";
                if (inc.angle) {
                    if (!inPlatform(module) && !standardHeaders().contains(inc.header))
                        report(at + kindOfHeader(inc.header) + " <" + inc.header + "> outside src/platform/");
                } else if (inc.target.empty()) {
                    report(at + "\"" + inc.header + "\" names no file under src/");
                } else {
                    // An include can fail here and also below, giving two messages.
                    checkEdge(at, module, inc.target);
                    // The engine's headers that game code includes keep the libraries to themselves.
                    std::set<std::string> seen;
                    // `seen` starts afresh for each include, so two includes that reach the same
                    // library header are both named. Game headers are not followed, as their own
                    // includes are checked under their own path.
                    std::string brought;
                    if (!inPlatform(module) && inPlatform(moduleOf(inc.target)) &&
                        !(brought = outsideHeaderIn(inc.target, seen)).empty())
                        report(at + "\"" + inc.header + "\" brings " + brought + " outside src/platform/");
                }
            }
            if (!inPlatform(module))
                for (const auto& [line, call] : source.osCalls)
                    report("src/" + rel + ":" + std::to_string(line) + ": operating-system call " + call +
                           "() outside src/platform/");
        }
    }

    std::vector<std::string> problems;

private:
    void report(std::string problem) { problems.push_back(std::move(problem)); }

    // As the compiler looks: beside the including file first, then from the top of the source tree.
    std::string resolve(const fs::path& dir, const std::string& header) const {
        // Normalizing turns game/sub/../Hero.h into game/Hero.h, so that different spellings of
        // one file share a key.
        fs::path target = (dir / header).lexically_normal();
        if (!fs::is_regular_file(target)) target = (root_ / header).lexically_normal();
        const std::string rel = target.lexically_relative(root_).generic_string();
        // A path that climbs out of src/ starts with ".." and counts as naming no file, even if
        // one exists there.
        return fs::is_regular_file(target) && !rel.starts_with("..") ? rel : "";
    }

    void checkEdge(const std::string& at, const std::string& module, const std::string& target) {
        const std::string to = moduleOf(target);
        // A declared use passes here even if it points upward; checkTable() reports that once for
        // the table instead of at every include.
        if (to == module || table_.uses.at(module).contains(to)) return;
        const std::string edge = module + " -> " + to + " (" + target + ")";
        auto from = table_.layerOf.find(module), toLayer = table_.layerOf.find(to);
        // A module without a layer counts as the wrong way. With game at 3 and platform/audio at 1
        // the direction is right, so the other message, about the missing declaration, is given.
        if (from == table_.layerOf.end() || toLayer == table_.layerOf.end() ||
            toLayer->second >= from->second)
            report(at + "wrong-way include " + edge + ": " + to + " is not in a layer below " + module);
        else
            report(at + "include " + edge + " that " + module + " does not declare among its USES");
    }

    // The first header outside the standard library that the engine file `rel` includes, itself or through
    // the engine's headers it includes, as "KIND <HEADER> (FILE:LINE)"; empty when there is none.
    std::string outsideHeaderIn(const std::string& rel, std::set<std::string>& seen) const {
        auto it = sources_.find(rel);
        // `seen` ends include cycles and repeat visits. The walk also stops at a file that was not
        // read or is not the engine's.
        if (!seen.insert(rel).second || it == sources_.end() || !inPlatform(it->second.module)) return "";
        for (const Include& inc : it->second.includes) {
            if (inc.angle && !standardHeaders().contains(inc.header))
                return kindOfHeader(inc.header) + " <" + inc.header + "> (src/" + rel + ":" +
                       std::to_string(inc.line) + ")";
            // Depth first in the order of the includes, so the message names the file and line
            // that hold the outside header, not the one that led there.
            if (!inc.angle && !inc.target.empty())
                if (std::string found = outsideHeaderIn(inc.target, seen); !found.empty()) return found;
        }
        return "";
    }

    fs::path root_;
    // Held by reference: the table must outlive the checker.
    const ModuleTable& table_;
    std::map<std::string, Source> sources_;
};

} // namespace

bool parseModuleTable(const std::string& text, ModuleTable& out, std::string& error) {
    // Clears what the caller passed in. On a failure `out` holds the lines read before the bad
    // one.
    out = {};
    std::istringstream lines(text);
    std::string line;
    int layers = 0;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream words(line);
        std::string kind, folder;
        if (!(words >> kind) || kind.starts_with("#")) continue;
        // All folders on one line share a number. Lines for core, then render and audio, then ui,
        // then game give 0, 1, 1, 2 and 3.
        if (kind == "layer") {
            while (words >> folder) out.layerOf[folder] = layers;
            ++layers;
        } else if (kind == "module" && words >> folder) {
            // The entry is made even when no uses follow, and having one is what makes a folder a
            // module. A second line for the same module adds to its set. A "module" line without a
            // folder ends in the error below.
            auto& used = out.uses[folder];
            for (std::string u; words >> u;) used.insert(u);
        } else {
            error = "line " + std::to_string(number) + ": \"" + line + "\" is neither a layer nor a module";
            return false;
        }
    }
    return true;
}

std::string moduleOf(const std::string& pathUnderSrc) {
    const fs::path p(pathUnderSrc);
    auto part = p.begin();
    if (part == p.end() || std::next(part) == p.end()) return "";
    if (*part != "platform") return part->string();
    ++part;
    // The file name itself is no module, so platform/Foo.h gives an empty name while
    // platform/core/Core.h gives "platform/core".
    if (std::next(part) == p.end()) return "";
    return "platform/" + part->string();
}

std::vector<std::string> checkTree(const std::string& srcRoot, const ModuleTable& table) {
    fs::path root = fs::path(srcRoot).lexically_normal();
    // A trailing slash leaves an empty last part, dropped here so that "src/" and "src" give the
    // same root.
    if (!root.has_filename()) root = root.parent_path();
    Checker checker(root, table);
    checker.checkTable();
    // Throws when the root does not exist. The order of entries is unspecified, which is one more
    // reason checkAll() waits until the loop is done.
    for (const auto& entry : fs::recursive_directory_iterator(checker.root())) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc"))
            checker.read(entry.path());
    }
    checker.checkAll();
    return checker.problems;
}

} // namespace vt::layers
