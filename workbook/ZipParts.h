#pragma once
// The parts of a workbook's zip, through libzip, from bytes in memory.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace morvane::workbook {

class ZipParts {
public:
    // The size of the pieces a part is inflated in: a sheet of a million rows goes
    // through in a few hundred of them, each read by the XML reader while in the core's
    // cache.
    static constexpr std::size_t kPiece = 256 * 1024;

    // Throws Exception when the bytes are no zip, or one cut short or damaged.
    explicit ZipParts(std::string_view bytes);
    ~ZipParts();
    ZipParts(const ZipParts&) = delete;
    ZipParts& operator=(const ZipParts&) = delete;

    bool has(const std::string& name) const;
    // The part's bytes handed to `piece` as they are inflated; throws Exception when
    // the part is damaged or cut short (its checksum fails).
    void read(const std::string& name, const std::function<void(std::string_view)>& piece) const;
    std::string read(const std::string& name) const;
    // The same, inflated straight into the buffers `room` gives (at least `size` bytes
    // each, kPiece), `filled` told how many bytes each holds (0 at the end): no copy
    // between zip and reader.
    void readInto(const std::string& name, const std::function<char*(std::size_t size)>& room,
                  const std::function<void(std::size_t filled)>& filled) const;
    // The part's size once inflated, as the zip's directory says (0 if it does not).
    std::size_t size(const std::string& name) const;

private:
    struct Archive;
    std::unique_ptr<Archive> archive_;
};

} // namespace morvane::workbook
