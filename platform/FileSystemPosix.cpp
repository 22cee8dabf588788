// Reading and replacing list files on Linux and other POSIX systems (FileSystem.h).
#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <random>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "platform/ListFiles.h"
#include "platform/LongWork.h"

namespace morvane::platform::files {

namespace {

std::string systemMessage(int error)
{
    return std::generic_category().message(error);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const noexcept { return fd_; }
    // Closes it now; the error close reports (a network file system may report a
    // failed write only here), 0 if none.
    int close() noexcept
    {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// Writes all of `bytes`, in pieces; an errno on failure, 0 if written.
int writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        if (CancelRequested()) throw Cancelled();
        const ssize_t put = ::write(fd, bytes.data(), std::min(bytes.size(), kPiece));
        if (put < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return 0;
}

// A file beside `target` with a name no other file has, created empty for this
// program alone (permissions as the process creates files), with its descriptor.
struct NewFile {
    std::string name;
    int fd = -1;
};

NewFile createBeside(const std::string& target)
{
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::random_device seed;
    std::mt19937_64 random(seed());
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = folder + "." + base + ".";
        for (int i = 0; i < 8; ++i) name += letters[random() % (sizeof letters - 1)];
        // 0666 as every new file gets it: the process's umask decides what is left.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return {name, fd};
        if (errno != EEXIST) return {{}, -errno};
    }
    return {{}, -EEXIST};
}

// Whether the user may write the existing file `target` (`status` its stat): the
// system's answer for the process's own identity, and for a file of the user's own,
// its owner's write permission too. The administrator may write any file, but a file
// its owner made read-only (0444) is not one to overwrite unasked.
bool mayWrite(const std::string& target, const struct stat& status)
{
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return errno != EACCES && errno != EPERM;   // others (a read-only disk) fail as the save goes on
    return status.st_uid != ::geteuid() || (status.st_mode & S_IWUSR) != 0;
}

} // namespace

namespace {

// The regular file at `path`, opened for reading, with its size, refused as
// appendFileBytes says when it is none or holds more than `room` bytes.
struct OpenedFile {
    FileDescriptor file;
    std::uint64_t size;
};

OpenedFile openListFile(const QString& path, std::uint64_t room)
{
    // Non-blocking, so that a named pipe cannot hold the reading thread forever.
    FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) throw cannotOpen(path, systemMessage(errno));
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) throw cannotOpen(path, systemMessage(errno));
    if (S_ISDIR(status.st_mode)) throw cannotOpen(path, systemMessage(EISDIR));
    if (!S_ISREG(status.st_mode)) throw cannotOpen(path, "Not a regular file");
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (size > room) throw listTooLarge(path);
    return {std::move(file), size};
}

} // namespace

void appendFileBytes(const QString& path, std::string& out, std::string_view step)
{
    const OpenedFile opened = openListFile(path, kMaxListFileBytes - out.size());
    const FileDescriptor& file = opened.file;
    const std::uint64_t size = opened.size;

    // The size known, the text is read straight into its place.
    const std::size_t start = out.size();
    std::size_t at = start;
    out.resize(at + static_cast<std::size_t>(size));
    while (at < out.size()) {
        if (CancelRequested()) throw Cancelled();
        ShowStep(step, static_cast<double>(at - start) / static_cast<double>(size));
        const ssize_t got = ::read(file.get(), out.data() + at, std::min(out.size() - at, kPiece));
        if (got == 0) break;   // it shrank meanwhile
        if (got < 0) {
            if (errno == EINTR) continue;
            throw cannotOpen(path, systemMessage(errno));
        }
        at += static_cast<std::size_t>(got);
    }
    out.resize(at);
    // What follows: a file that grew meanwhile, or one whose size says nothing.
    for (char piece[65'536];;) {
        if (CancelRequested()) throw Cancelled();
        const ssize_t got = ::read(file.get(), piece, sizeof piece);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            throw cannotOpen(path, systemMessage(errno));
        }
        if (static_cast<std::uint64_t>(got) > kMaxListFileBytes - out.size()) throw listTooLarge(path);
        out.append(piece, static_cast<std::size_t>(got));
    }
}

void readFilePieces(const QString& path, std::string_view step, const PieceTaker& take)
{
    const OpenedFile opened = openListFile(path, kMaxListFileBytes);
    const std::unique_ptr<char[]> piece(new char[kStreamPiece]);
    for (std::uint64_t at = 0;;) {
        if (CancelRequested()) throw Cancelled();
        if (opened.size != 0) ShowStep(step, std::min(1.0, static_cast<double>(at) / static_cast<double>(opened.size)));
        const ssize_t got = ::read(opened.file.get(), piece.get(), kStreamPiece);
        if (got == 0) return;
        if (got < 0) {
            if (errno == EINTR) continue;
            throw cannotOpen(path, systemMessage(errno));
        }
        at += static_cast<std::uint64_t>(got);
        if (at > kMaxListFileBytes) throw listTooLarge(path);   // it grew meanwhile
        if (!take(std::string_view(piece.get(), static_cast<std::size_t>(got)), opened.size)) return;
    }
}

void replaceFile(const QString& path, std::string_view text)
{
    const QByteArray given = QFile::encodeName(path);
    // Through a symbolic link the file it points to is replaced; the link stays.
    std::string target = given.toStdString();
    if (char* real = ::realpath(given.constData(), nullptr)) {
        target = real;
        std::free(real);
    }
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode)) throw cannotCreate(path, systemMessage(EISDIR));
    if (replacing && !mayWrite(target, old)) throw cannotCreate(path, systemMessage(EACCES));

    const NewFile created = createBeside(target);
    if (created.fd < 0) throw cannotCreate(path, systemMessage(-created.fd));
    struct Remove {
        const std::string& name;
        bool keep = false;
        ~Remove()
        {
            if (!keep) ::unlink(name.c_str());
        }
    } remove{created.name};
    FileDescriptor file(created.fd);
    if (replacing) {
        // The old file's owner where the process may give it (it may not, but for the
        // administrator), and its permissions, which the process may always give.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            [[maybe_unused]] const int ignored = ::fchown(file.get(), old.st_uid, old.st_gid);
        }
        ::fchmod(file.get(), old.st_mode & 07777);
    }

    int error = writeAll(file.get(), text);
    if (error == 0 && !text.empty() && text.back() != '\n') error = writeAll(file.get(), "\n");
    // On the disk before it takes the old file's place: a crash then leaves the old
    // file or the new one, never an empty one.
    if (error == 0 && ::fsync(file.get()) != 0) error = errno;
    if (const int closing = file.close(); error == 0) error = closing;
    if (error != 0) throw cannotCreate(path, systemMessage(error));
    if (::rename(created.name.c_str(), target.c_str()) != 0) throw cannotCreate(path, systemMessage(errno));
    remove.keep = true;
}

} // namespace morvane::platform::files
