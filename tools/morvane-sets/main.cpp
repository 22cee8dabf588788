// morvane-sets: the engine's set operations and line tools on files, for scripts and
// for timing against sort + comm.

#include <cerrno>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AuditReport.h"
#include "Exception.h"
#include "IccidConversion.h"
#include "IdList.h"
#include "Options.h"
#include "Output.h"
#include "SetOperations.h"

using namespace morvane;
using namespace morvane::cli;

namespace {

int usageError(const std::string& reason)
{
    std::fprintf(stderr, "morvane-sets: %s\n", reason.c_str());
    std::fwrite(UsageText().data(), 1, UsageText().size(), stderr);
    std::fputs("Try 'morvane-sets --help' for more.\n", stderr);
    return 2;
}

void reportError(const std::exception& e)
{
    std::fprintf(stderr, "morvane-sets: %s\n", e.what());
}

// Ends the run after an input error was reported, at once: the other input's reader
// may be waiting on a pipe or FIFO that is never written.
[[noreturn]] void stopOnInputError()
{
    std::fflush(stderr);
    std::_Exit(2);
}

// Reads a whole file, or standard input for "-". On failure, says why on stderr.
bool readAll(const char* path, std::string& text)
{
    const bool stdinput = std::strcmp(path, "-") == 0;
    const char* name = stdinput ? "standard input" : path;
    int fd = stdinput ? STDIN_FILENO : ::open(path, O_RDONLY | O_CLOEXEC);
    auto fail = [&] {
        int err = errno;
        std::fprintf(stderr, "morvane-sets: %s: %s\n", name, std::strerror(err));
        if (fd >= 0 && !stdinput) ::close(fd);
        return false;
    };
    if (fd < 0) return fail();
    struct stat st {};
    std::size_t size = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) size = static_cast<std::size_t>(st.st_size);
    text.clear();
    text.resize(size ? size + 1 : 1 << 16);
    std::size_t got = 0;
    for (;;) {
        if (got == text.size()) text.resize(text.size() * 2);
        ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail();
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    if (!stdinput) ::close(fd);
    return true;
}

bool readList(const char* path, IdList& list)
{
    std::string text;
    if (!readAll(path, text)) return false;
    list.takeText(std::move(text));
    return true;
}

// Writes every line followed by LF, through one reused buffer of about a megabyte.
int writeList(const IdList& list)
{
    constexpr std::size_t kChunk = 1 << 20;
    std::unique_ptr<char[]> buffer(new char[kChunk]);
    std::size_t used = 0;
    bool ok = true;
    auto write = [&](const char* p, std::size_t n) {
        if (ok && n && std::fwrite(p, 1, n, stdout) != n) ok = false;
    };
    for (std::size_t i = 0, n = list.count(); i < n && ok; ++i) {
        const std::string_view line = list.line(i);
        if (used + line.size() + 1 > kChunk) {
            write(buffer.get(), used);
            used = 0;
        }
        if (line.size() + 1 > kChunk) {   // a long line goes out on its own
            write(line.data(), line.size());
            write("\n", 1);
            continue;
        }
        std::memcpy(buffer.get() + used, line.data(), line.size());
        used += line.size();
        buffer[used++] = '\n';
    }
    write(buffer.get(), used);
    if (!ok || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "morvane-sets: standard output: %s\n", std::strerror(errno));
        return 2;
    }
    return 0;
}

// Remembers the last line the walk read: the line an error belongs to.
class TrackedLines final : public LineContainer {
public:
    explicit TrackedLines(IdList& list) : lines_(list) {}
    std::size_t count() const override { return lines_.count(); }
    std::string_view line(std::size_t i) const override
    {
        last_ = i;
        return lines_.line(i);
    }
    void replaceLine(std::size_t i, std::string_view text) override { lines_.replaceLine(i, text); }
    std::size_t lastRead() const { return last_; }

private:
    IdListLines lines_;
    mutable std::size_t last_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    // A short-lived process that allocates and frees a few large buffers: keep freed
    // memory for the next one instead of returning it and faulting it in again.
    // One arena for both reading threads, so that what B's reader frees is reused too.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_ARENA_MAX, 1);
    std::string reason;
    const std::optional<Options> options = ParseOptions(argc, argv, reason);
    if (!options) return usageError(reason);
    if (options->help) return WriteStdout(HelpText()) ? 0 : 2;
    const std::string_view op = OperationName(options->operation);
    const bool binary = IsSetOperation(options->operation);
    const char* const fileA = options->files[0].c_str();

    try {
        if (options->operation == Operation::Audit) return RunAudit(*options, readAll);
        IdList a, b, result;
        if (binary) {
            // B is read on a second thread while A is read on this one. The first input
            // that fails ends the run.
            std::thread readerB([&] {
                try {
                    if (!readList(options->files[1].c_str(), b)) stopOnInputError();
                } catch (const std::exception& e) {
                    reportError(e);
                    stopOnInputError();
                }
            });
            try {
                if (!readList(fileA, a)) stopOnInputError();
            } catch (const std::exception& e) {
                reportError(e);
                stopOnInputError();
            }
            readerB.join();
            ApplyInputOptions(*options, b);
        } else {
            if (!readList(fileA, a)) return 2;
        }
        ApplyInputOptions(*options, a);

        if (op == "intersect") {
            result = Intersect(std::move(a), std::move(b));
        } else if (op == "union") {
            result = Unite(std::move(a), std::move(b));
        } else if (op == "a-minus-b") {
            result = Subtract(std::move(a), std::move(b));
        } else if (op == "b-minus-a") {
            result = Subtract(std::move(b), std::move(a));
        } else if (op == "complement") {
            result = ComplementIntersection(std::move(a), std::move(b));
        } else if (op == "dedupe") {
            a.sort();
            a.RemoveRepeats();
            result = std::move(a);
        } else if (op == "cut19") {
            IdListLines lines(a);
            CutLinesTo19(lines);
            result = std::move(a);
        } else {   // complete20
            TrackedLines lines(a);
            try {
                CompleteLinesTo20(lines);
            } catch (const EConvertError& e) {
                std::string message = "line " + std::to_string(lines.lastRead() + 1) + ": ";
                message += e.message();
                message += '\n';
                std::fwrite(message.data(), 1, message.size(), stderr);
                return 1;
            }
            result = std::move(a);
        }
        return writeList(result);
    } catch (const std::exception& e) {
        reportError(e);
        return 2;
    }
}
