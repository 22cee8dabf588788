// morvane-sets: the engine's set operations and line tools on files, for scripts and
// for timing against sort + comm.

#include <cerrno>
#include <exception>
#include <memory>
#include <thread>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include <malloc.h>
#include <unistd.h>

#include "Exception.h"
#include "IccidConversion.h"
#include "IdList.h"
#include "ReadList.h"
#include "StreamedList.h"

using namespace morvane;

namespace {

constexpr const char* kUsage =
    "Usage: morvane-sets intersect|union|a-minus-b|b-minus-a|complement FILE_A FILE_B\n"
    "       morvane-sets dedupe|cut19|complete20 FILE\n"
    "\n"
    "Set operations on lists of lines (multisets), and the ICCID line tools.\n"
    "  intersect    lines in both lists, min(a, b) copies of each\n"
    "  union        every line of either list, once\n"
    "  a-minus-b    lines of A that B does not match, max(a - b, 0) copies of each\n"
    "  b-minus-a    lines of B that A does not match, max(b - a, 0) copies of each\n"
    "  complement   every line that does not occur equally often in both lists, once\n"
    "  dedupe       sort, then remove repeated lines\n"
    "  cut19        cut every line to its first 19 characters\n"
    "  complete20   cut every non-empty line to 19 characters and append its Luhn check digit\n"
    "\n"
    "A FILE of \"-\" is standard input. Lines end in LF, CR LF or CR; a final line break\n"
    "adds no line. Results go to standard output, each line followed by LF; the set\n"
    "operations and dedupe give them in ascending order: the locale's collation\n"
    "(LC_ALL, LC_COLLATE, LANG), case ignored, ties broken by bytes.\n"
    "Exit status: 0 done, 1 a line complete20 cannot convert, 2 usage or input error.\n";

int usageError()
{
    std::fputs(kUsage, stderr);
    return 2;
}

// Hands blocks of the result to standard output; remembers the error of a failed write.
class StandardOutput {
public:
    bool write(std::string_view block)
    {
        while (!block.empty()) {
            const ssize_t n = ::write(STDOUT_FILENO, block.data(), block.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                error_ = errno;
                return false;
            }
            block.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }
    // 0, or 2 after saying why the output failed.
    int status(bool written) const
    {
        if (written) return 0;
        std::fprintf(stderr, "morvane-sets: standard output: %s\n", std::strerror(error_));
        return 2;
    }

private:
    int error_ = 0;
};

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
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc < 2) return usageError();
    const std::string_view op = argv[1];
    const bool binary = op == "intersect" || op == "union" || op == "a-minus-b" || op == "b-minus-a" || op == "complement";
    const bool unary = op == "dedupe" || op == "cut19" || op == "complete20";
    if ((!binary && !unary) || argc != (binary ? 4 : 3)) return usageError();

    try {
        StandardOutput output;
        const BlockSink sink = [&](std::string_view block) { return output.write(block); };
        if (binary) {
            StreamedList a, b;
            if (std::strcmp(argv[2], "-") != 0 && std::strcmp(argv[3], "-") != 0) {
                // Two files: B is read (and keyed, and sorted) on a second thread while
                // A is on this one.
                bool okB = false;
                std::exception_ptr errorB;
                std::thread readerB([&] {
                    try {
                        okB = cli::ReadStreamed(argv[3], b);
                    } catch (...) {
                        errorB = std::current_exception();
                    }
                });
                bool okA = false;
                try {
                    okA = cli::ReadStreamed(argv[2], a);
                } catch (...) {
                    readerB.join();
                    throw;
                }
                readerB.join();
                if (errorB) std::rethrow_exception(errorB);
                if (!okA || !okB) return 2;
            } else {
                if (!cli::ReadStreamed(argv[2], a)) return 2;
                if (!cli::ReadStreamed(argv[3], b)) return 2;
            }
            bool written = false;
            if (op == "intersect")
                written = WriteOperation(SetOperation::Intersect, a, b, sink);
            else if (op == "union")
                written = WriteOperation(SetOperation::Unite, a, b, sink);
            else if (op == "a-minus-b")
                written = WriteOperation(SetOperation::Subtract, a, b, sink);
            else if (op == "b-minus-a")
                written = WriteOperation(SetOperation::Subtract, b, a, sink);
            else
                written = WriteOperation(SetOperation::ComplementIntersection, a, b, sink);
            return output.status(written);
        }
        if (op == "dedupe") {
            StreamedList a;
            if (!cli::ReadStreamed(argv[2], a)) return 2;
            return output.status(WriteDeduped(a, sink));
        }
        IdList a;
        if (!cli::ReadLines(argv[2], a)) return 2;
        if (op == "cut19") {
            IdListLines lines(a);
            CutLinesTo19(lines);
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
        }
        return output.status(WriteLines(a, sink));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "morvane-sets: %s\n", e.what());
        return 2;
    }
}
