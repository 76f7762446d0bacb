// Views onto parsed data files (scenes, templates, scripts) and a builder for printed values, so that game
// code binds its fields without seeing the parser's own types.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

class DataOut;

// A read-only node of a parsed document. Copies are cheap views; the document must outlive them.
class Data {
public:
    Data() = default;
    bool valid() const { return node_ != nullptr; }
    bool isNull() const;
    bool isNumber() const;
    bool isInteger() const;
    bool isBool() const;
    bool isString() const;
    bool isArray() const;
    bool isObject() const;

    double number() const;
    int64_t integer() const;
    bool boolean() const;
    std::string string() const;
    size_t size() const;
    Data at(size_t i) const;
    // Member of an object; an invalid view when absent.
    Data get(std::string_view key) const;
    bool has(std::string_view key) const { return get(key).valid(); }
    std::vector<std::string> keys() const;
    std::string dump() const;
    // A short name for the kind of value, for error messages.
    std::string kind() const;

private:
    friend class Document;
    friend class DataOut;
    friend class OwnedData;
    friend bool dataEquals(const Data& a, const Data& b, double tolerance);
    friend void copyData(const Data& src, DataOut dst);
    explicit Data(const void* node) : node_(node) {}
    const void* node_ = nullptr;
};

// An owned parsed document.
class Document {
public:
    Document();
    ~Document();
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    // Throws DataError with the parser's message on malformed text.
    static Document parse(std::string_view text);
    // Reads and parses a file; throws DataError naming the file when it cannot be read or is larger than
    // `maxBytes` (see Files.h).
    static Document load(const std::string& path, size_t maxBytes = size_t{64} << 20);
    Data root() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A node being written; children are created in place.
class DataOut {
public:
    void setNull();
    void setNumber(double v);
    void setInteger(int64_t v);
    void setBool(bool v);
    void setString(std::string_view v);
    void setArray();
    void setObject();
    // Turns this node into an array (if it is not one) and appends a null child to fill in.
    DataOut push();
    // Turns this node into an object (if it is not one) and returns the member to fill in.
    DataOut member(std::string_view key);
    Data view() const;

private:
    friend class OwnedData;
    friend void copyData(const Data& src, DataOut dst);
    explicit DataOut(void* node) : node_(node) {}
    void* node_;
};

// A document built in memory with DataOut.
class OwnedData {
public:
    OwnedData();
    ~OwnedData();
    OwnedData(OwnedData&&) noexcept;
    OwnedData& operator=(OwnedData&&) noexcept;
    DataOut out();
    Data view() const;
    std::string dump() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Copies a value, however it was built, into a node being written.
void copyData(const Data& src, DataOut dst);

// True when two values are equal, numbers compared with the given tolerance.
bool dataEquals(const Data& a, const Data& b, double tolerance = 0);

} // namespace vt
