// Whole-file reads with a size cap and whole-file writes that replace a file at once; see Files.h.
#include "Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace vt {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

template <class Buffer>
bool readInto(const std::string& path, Buffer& out, std::string& error, size_t maxBytes) {
    out.clear();
    // The size is checked on the opened file itself, so that a file swapped between a check and the read
    // cannot slip past the cap; a device such as /dev/zero reports no size and is refused here. The open
    // does not wait: a named pipe would otherwise hold it until something wrote to the pipe.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno == ENOENT ? "no such file" : std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        error = "not a regular file";
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> f(fdopen(fd, "rb"));
    if (!f) {
        close(fd);
        error = "read failed";
        return false;
    }
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        error = "larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = out.empty() ? 0 : std::fread(out.data(), 1, out.size(), f.get());
    // A file that grew after the size was taken is read only up to that size; one that shrank is short.
    if (got != out.size() || std::ferror(f.get())) {
        out.clear();
        error = "read failed";
        return false;
    }
    return true;
}

} // namespace

bool readFile(const std::string& path, std::string& out, std::string& error, size_t maxBytes) {
    return readInto(path, out, error, maxBytes);
}

bool readFile(const std::string& path, std::vector<uint8_t>& out, std::string& error, size_t maxBytes) {
    return readInto(path, out, error, maxBytes);
}

bool writeFile(const std::string& path, const std::string& bytes, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = fs::path(path).parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);
    const std::string part = path + ".part";
    bool written = false;
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        written = static_cast<bool>(out);
    }
    if (!written) {
        error = "cannot write " + part;
        fs::remove(part, ec);
        return false;
    }
    fs::rename(part, path, ec);
    if (ec) {
        error = "cannot replace " + path + ": " + ec.message();
        fs::remove(part, ec);
        return false;
    }
    return true;
}

} // namespace vt
