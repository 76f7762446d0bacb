// Whole-file reads refuse what cannot be one of the game's files instead of reading it without end.
#include "platform/core/Files.h"

#include "common/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace vt;
using vt::test::TempDir;

TEST(Files, ReadsWholeFilesAndRefusesDevicesMissingAndOversizedOnes) {
    TempDir dir;
    const std::string small = dir.path() + "/small.json", big = dir.path() + "/big.json",
                      link = dir.path() + "/link.json", zero = dir.path() + "/zero.json";
    std::ofstream(small) << "{\"a\":1}";
    std::ofstream(big) << std::string(2000, 'x');
    // A link is judged by what it leads to: this one reaches a regular file and is read, the next
    // reaches a device that would supply bytes without end and is refused.
    std::filesystem::create_symlink(small, link);
    std::filesystem::create_symlink("/dev/zero", zero);

    struct Case {
        std::string path;
        // The cap is inclusive: the 2000-byte file passes at 2000 and fails at 1000.
        size_t cap;
        bool ok;
        std::string error;
    } cases[] = {
        {small, 100, true, ""},
        {link, 100, true, ""},
        {big, 1000, false, "larger than 1000 bytes"},
        {big, 2000, true, ""},
        {zero, 1000, false, "not a regular file"},
        {dir.path(), 1000, false, "not a regular file"},
        {dir.path() + "/none.json", 1000, false, "no such file"},
    };
    for (const Case& c : cases) {
        // Starting with old text shows that a failed read empties the output, so a caller can't
        // mistake leftovers for the file's content.
        std::string text = "stale", error;
        EXPECT_EQ(readFile(c.path, text, error, c.cap), c.ok) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
        EXPECT_EQ(text.empty(), !c.ok) << c.path;
    }
    std::string text, error;
    // Leaves out the cap, to cover the default one that ordinary callers get.
    ASSERT_TRUE(readFile(small, text, error));
    EXPECT_EQ(text, "{\"a\":1}");
}

TEST(Files, WritesReplaceAFileWholeAndAFailureLeavesTheOldOneAsItWas) {
    TempDir dir;
    // Neither folder exists yet, so the first write has to create both.
    const std::string path = dir.path() + "/sub/folder/schedule.json";
    std::string error, text;
    ASSERT_TRUE(writeFile(path, "first", error)) << error;
    // The second write goes over an existing file. Reading back exactly "second" shows it replaced
    // the content instead of adding to it.
    ASSERT_TRUE(writeFile(path, "second", error)) << error;
    ASSERT_TRUE(readFile(path, text, error));
    EXPECT_EQ(text, "second");
    EXPECT_FALSE(std::filesystem::exists(path + ".part")) << "nothing is left beside it";

    // The file beside it cannot be made where a folder stands in its way: the write fails and says so.
    std::filesystem::create_directory(path + ".part");
    EXPECT_FALSE(writeFile(path, "third", error));
    EXPECT_NE(error.find("cannot"), std::string::npos) << error;
    // Reading the target again is the point of the test: the failure came while preparing the
    // ".part" file, before the real one was touched.
    ASSERT_TRUE(readFile(path, text, error));
    EXPECT_EQ(text, "second");
}
