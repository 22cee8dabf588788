/*
 * Opens a workbook's bytes as a read-only zip and hands out its parts inflated. The constructor
 * leaves an open archive or throws, so the other methods use the handle unchecked. Both read
 * overloads end in readInto, which does the inflating. The archive reads the caller's bytes in
 * place, so they must outlive this object.
 */
#include "workbook/ZipParts.h"

#include <zip.h>

#include "engine/Exception.h"

namespace morvane::workbook {

namespace {

Exception damaged() { return Exception("The workbook is damaged or cut short"); }

Exception noZip()
{
    return Exception("Not an Excel workbook (.xlsx): the file is no zip (an older .xls, or one locked by a password?)");
}

} // namespace

struct ZipParts::Archive {
    zip_t* zip = nullptr;
    ~Archive()
    {
        // Null when the constructor threw before the archive opened: archive_ is already built by
        // then and is still destroyed.
        if (zip != nullptr) zip_discard(zip);
    }
};

ZipParts::ZipParts(std::string_view bytes) : archive_(std::make_unique<Archive>())
{
    // libzip takes no bytes for an empty archive; an empty file is no workbook.
    if (bytes.empty()) throw noZip();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) throw std::bad_alloc();
    archive_->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    const int code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    if (archive_->zip != nullptr) return;
    // An opened archive owns the source and frees it; after a failed open it is still ours.
    zip_source_free(source);
    if (code == ZIP_ER_MEMORY) throw std::bad_alloc();
    // A file that begins as a zip but whose directory is missing or wrong was cut short.
    if (bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4) || code == ZIP_ER_INCONS) throw damaged();
    throw noZip();
}

ZipParts::~ZipParts() = default;

bool ZipParts::has(const std::string& name) const
{
    return zip_name_locate(archive_->zip, name.c_str(), 0) >= 0;
}

void ZipParts::readInto(const std::string& name, const std::function<char*(std::size_t size)>& room,
                        const std::function<void(std::size_t filled)>& filled) const
{
    zip_file_t* file = zip_fopen(archive_->zip, name.c_str(), 0);
    if (file == nullptr) throw damaged();
    // Closes the part also when a callback throws, as an XML handler may.
    struct Close {
        zip_file_t* f;
        ~Close() { zip_fclose(f); }
    } close{file};
    for (;;) {
        char* buffer = room(kPiece);
        const zip_int64_t got = zip_fread(file, buffer, kPiece);
        if (got < 0) throw damaged();
        // The final 0 is passed on before the loop ends, since a reader may need it to finish: 300
        // KB in full reads gives 262144, 45056, 0.
        filled(static_cast<std::size_t>(got));
        if (got == 0) break;
    }
}

void ZipParts::read(const std::string& name, const std::function<void(std::string_view)>& piece) const
{
    std::unique_ptr<char[]> buffer(new char[kPiece]);
    readInto(
        name, [&](std::size_t) { return buffer.get(); },
        [&](std::size_t n) {
            if (n != 0) piece(std::string_view(buffer.get(), n));
        });
}

std::size_t ZipParts::size(const std::string& name) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    // A part that is absent also gives 0, so 0 does not prove a part empty.
    if (zip_stat(archive_->zip, name.c_str(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) return 0;
    return static_cast<std::size_t>(stat.size);
}

std::string ZipParts::read(const std::string& name) const
{
    std::string bytes;
    read(name, [&](std::string_view p) { bytes.append(p); });
    return bytes;
}

} // namespace morvane::workbook
