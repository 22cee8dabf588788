// Reading and replacing list files on Windows (FileSystem.h): wide (UTF-16) names, so
// that any name the user sees opens, and ReplaceFile, which keeps the old file's
// permissions and attributes, for the save.
#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <random>
#include <system_error>
#include <utility>

#include <windows.h>

#include "platform/ListFiles.h"
#include "platform/LongWork.h"

namespace morvane::platform::files {

namespace {

// The same texts as on Linux for the errors a clerk meets; the system's own for the rest.
std::string systemMessage(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH: return std::generic_category().message(ENOENT);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return std::generic_category().message(EACCES);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return std::generic_category().message(ENOSPC);
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return std::generic_category().message(ENOMEM);
    case ERROR_DIRECTORY: return std::generic_category().message(EISDIR);
    default: {
        std::string text = std::system_category().message(static_cast<int>(error));
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) text.pop_back();
        return text;
    }
    }
}

const wchar_t* wide(const QString& path)
{
    return reinterpret_cast<const wchar_t*>(path.utf16());
}

class Handle {
public:
    explicit Handle(HANDLE h) noexcept : h_(h) {}
    ~Handle()
    {
        if (h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const noexcept { return h_; }
    bool valid() const noexcept { return h_ != INVALID_HANDLE_VALUE; }
    // Closes it now; the error closing reports, 0 if none.
    DWORD close() noexcept
    {
        const BOOL ok = ::CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
        return ok ? 0 : ::GetLastError();
    }
    // Hands the handle over to a new owner.
    HANDLE release() noexcept { return std::exchange(h_, INVALID_HANDLE_VALUE); }

private:
    HANDLE h_;
};

bool isFolder(const QString& path)
{
    const DWORD attributes = ::GetFileAttributesW(wide(path));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Writes all of `bytes`, in pieces; the system's error on failure, 0 if written.
DWORD writeAll(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        if (CancelRequested()) throw Cancelled();
        DWORD put = 0;
        const auto n = static_cast<DWORD>(std::min(bytes.size(), kPiece));
        if (!::WriteFile(file, bytes.data(), n, &put, nullptr)) return ::GetLastError();
        bytes.remove_prefix(put);
    }
    return 0;
}

// The file a link at `path` points to, or `path` itself.
QString finalPath(const QString& path)
{
    const Handle file(::CreateFileW(wide(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid()) return path;
    wchar_t name[32768];
    const DWORD n = ::GetFinalPathNameByHandleW(file.get(), name, 32768, FILE_NAME_NORMALIZED);
    if (n == 0 || n >= 32768) return path;
    return QString::fromWCharArray(name, static_cast<qsizetype>(n));
}

// Opens a list's file for reading, as both readers do: a folder, or what is no file on
// disk (a pipe, a device), is refused. Gives its size.
HANDLE openListFile(const QString& path, std::uint64_t& size)
{
    if (isFolder(path)) throw cannotOpen(path, std::generic_category().message(EISDIR));
    Handle file(::CreateFileW(wide(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid()) throw cannotOpen(path, systemMessage(::GetLastError()));
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) throw cannotOpen(path, "Not a regular file");
    LARGE_INTEGER bytes{};
    if (!::GetFileSizeEx(file.get(), &bytes)) throw cannotOpen(path, systemMessage(::GetLastError()));
    size = static_cast<std::uint64_t>(bytes.QuadPart);
    return file.release();
}

} // namespace

void appendFileBytes(const QString& path, std::string& out, std::string_view step)
{
    std::uint64_t size = 0;
    const Handle file(openListFile(path, size));
    if (size > kMaxListFileBytes - out.size()) throw listTooLarge(path);

    // The size known, the text is read straight into its place; then whatever a file
    // that grew meanwhile holds past it.
    const std::size_t start = out.size();
    const auto expected = static_cast<double>(size);
    std::size_t at = start;
    out.resize(at + static_cast<std::size_t>(size));
    for (;;) {
        if (CancelRequested()) throw Cancelled();
        if (expected > 0) ShowStep(step, std::min(1.0, static_cast<double>(at - start) / expected));
        if (at == out.size()) {
            if (out.size() == kMaxListFileBytes) {
                char probe;
                DWORD more = 0;
                if (::ReadFile(file.get(), &probe, 1, &more, nullptr) && more > 0) throw listTooLarge(path);
                break;
            }
            out.resize(std::min<std::uint64_t>(out.size() + 65'536, kMaxListFileBytes));
        }
        DWORD got = 0;
        const auto n = static_cast<DWORD>(std::min(out.size() - at, kPiece));
        if (!::ReadFile(file.get(), out.data() + at, n, &got, nullptr))
            throw cannotOpen(path, systemMessage(::GetLastError()));
        if (got == 0) break;
        at += got;
    }
    out.resize(at);
}

void readFilePieces(const QString& path, std::string_view step, const PieceTaker& take)
{
    std::uint64_t size = 0;
    const Handle file(openListFile(path, size));
    const std::uint64_t total = size;
    if (total > kMaxListFileBytes) throw listTooLarge(path);

    const std::unique_ptr<char[]> piece(new char[kStreamPiece]);
    for (std::uint64_t at = 0;;) {
        if (CancelRequested()) throw Cancelled();
        if (total != 0) ShowStep(step, std::min(1.0, static_cast<double>(at) / static_cast<double>(total)));
        DWORD got = 0;
        if (!::ReadFile(file.get(), piece.get(), static_cast<DWORD>(kStreamPiece), &got, nullptr))
            throw cannotOpen(path, systemMessage(::GetLastError()));
        if (got == 0) return;
        at += got;
        if (at > kMaxListFileBytes) throw listTooLarge(path);   // it grew meanwhile
        if (!take(std::string_view(piece.get(), got), total)) return;
    }
}

void replaceFile(const QString& path, std::string_view text)
{
    const QString target = finalPath(path);
    if (isFolder(target)) throw cannotCreate(path, std::generic_category().message(EISDIR));
    const DWORD attributes = ::GetFileAttributesW(wide(target));
    const bool replacing = attributes != INVALID_FILE_ATTRIBUTES;
    // A read-only file is not one to overwrite unasked: ReplaceFile would, as the
    // folder's permission lets it.
    if (replacing && (attributes & FILE_ATTRIBUTE_READONLY))
        throw cannotCreate(path, systemMessage(ERROR_ACCESS_DENIED));

    // A file beside the target with a name no other file has, for this program alone.
    const qsizetype slash = std::max(target.lastIndexOf(u'\\'), target.lastIndexOf(u'/'));
    const QString folder = target.left(slash + 1);
    const QString base = target.mid(slash + 1);
    std::random_device seed;
    std::mt19937_64 random(seed());
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name;
    HANDLE created = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && created == INVALID_HANDLE_VALUE; ++attempt) {
        name = folder + u'.' + base + u'.';
        for (int i = 0; i < 8; ++i) name += QLatin1Char(letters[random() % (sizeof letters - 1)]);
        created = ::CreateFileW(wide(name), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (created == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS)
            throw cannotCreate(path, systemMessage(::GetLastError()));
    }
    if (created == INVALID_HANDLE_VALUE) throw cannotCreate(path, systemMessage(ERROR_FILE_EXISTS));
    struct Remove {
        const QString& name;
        bool keep = false;
        ~Remove()
        {
            if (!keep) ::DeleteFileW(wide(name));
        }
    } remove{name};
    Handle file(created);

    DWORD error = writeAll(file.get(), text);
    if (error == 0 && !text.empty() && text.back() != '\n') error = writeAll(file.get(), "\n");
    // On the disk before it takes the old file's place: a crash then leaves the old
    // file or the new one, never an empty one.
    if (error == 0 && !::FlushFileBuffers(file.get())) error = ::GetLastError();
    if (const DWORD closing = file.close(); error == 0) error = closing;
    if (error != 0) throw cannotCreate(path, systemMessage(error));
    // ReplaceFile gives the new file the old one's permissions and attributes; it
    // leaves the old file as it was when it fails.
    const bool placed = replacing ? ::ReplaceFileW(wide(target), wide(name), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                                   nullptr, nullptr)
                                  : ::MoveFileExW(wide(name), wide(target), MOVEFILE_WRITE_THROUGH);
    if (!placed) throw cannotCreate(path, systemMessage(::GetLastError()));
    remove.keep = true;
}

} // namespace morvane::platform::files
