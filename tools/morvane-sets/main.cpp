// morvane-sets: the engine's set operations and line tools on files, for scripts and
// for timing against sort + comm.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/audit/AuditJudgement.h"
#include "tools/morvane-sets/AuditReport.h"
#include "engine/ErrorText.h"
#include "engine/Exception.h"
#include "engine/IccidConversion.h"
#include "engine/IdList.h"
#include "engine/audit/ListAudit.h"
#include "tools/morvane-sets/Options.h"
#include "tools/morvane-sets/Output.h"
#include "engine/PrefixMatch.h"
#include "tools/morvane-sets/ReadList.h"
#include "engine/SetOperations.h"
#include "engine/System.h"
#include "engine/Threads.h"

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
    const std::string text = errorText(e);
    std::fputs("morvane-sets: ", stderr);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
}

// Ends the run after an input error was reported, at once: the other input's reader
// may be waiting on a pipe or FIFO that is never written.
[[noreturn]] void stopOnInputError()
{
    std::fflush(stderr);
    std::_Exit(2);
}

// Reads one input; the first failure, reported, ends the run.
template <class List>
void readOrStop(bool (*read)(const char*, const Options&, List&), const char* path, const Options& options, List& list)
{
    try {
        if (read(path, options, list)) return;
    } catch (const std::exception& e) {
        reportError(e);
    }
    stopOnInputError();
}

// Both inputs at once: B on a second thread while A is read on this one.
template <class List>
void readBoth(bool (*read)(const char*, const Options&, List&), const Options& options, List& a, List& b)
{
    RunBeside([&] { readOrStop(read, options.files[1].c_str(), options, b); },
              [&] { readOrStop(read, options.files[0].c_str(), options, a); });
}

// Whether both inputs name one stream (standard input as "-" and as /dev/stdin, one
// FIFO twice): read twice at once, each reader would get part of it and the result
// would be wrong. A regular file named twice is read twice, whole.
bool sameStream(const std::string& x, const std::string& y) { return system::SameStream(x, y); }

// Hands blocks of the result to standard output; remembers the error of a failed write.
class StandardOutput {
public:
    bool write(std::string_view block)
    {
        while (!block.empty()) {
            const long n = system::WriteSome(1, block.data(), block.size());
            if (n < 0) {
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

SetOperation setOperationOf(Operation op)
{
    switch (op) {
    case Operation::Intersect: return SetOperation::Intersect;
    case Operation::Union: return SetOperation::Unite;
    case Operation::Complement: return SetOperation::ComplementIntersection;
    default: return SetOperation::Subtract;
    }
}

// Every line of `list` into `keyed`, which holds them no longer than `list` does.
void keyLines(const IdList& list, PrefixKeyedList& keyed)
{
    keyed.reserve(list.count());
    for (std::size_t i = 0, n = list.count(); i < n; ++i) keyed.append(list.line(i));
    keyed.finish();
}

// Says on standard error when the two lists' 20-digit lines can never match: the
// result is what was asked, but not what the user wants.
bool matchedWithoutCheckDigit(const Options& options)
{
    return options.matchFirst > 0 && options.matchFirst <= 19;
}

void warnOnCheckDigits(const Options& options, CheckDigitCounts a, CheckDigitCounts b)
{
    if (matchedWithoutCheckDigit(options)) return;
    const std::optional<CheckDigitMismatch> mismatch = FindCheckDigitMismatch(a, b);
    if (!mismatch) return;
    const auto name = [&](std::size_t k) {
        return std::string(k ? "B" : "A") + " (" + (options.files[k] == "-" ? "standard input" : options.files[k]) + ")";
    };
    const std::size_t wrong = mismatch->firstRight ? 1 : 0;
    const std::string text = "morvane-sets: warning: " + name(wrong) + " has " + std::to_string(mismatch->wrong) +
                             " 20-digit lines without a right check digit, while nearly all 20-digit lines of " +
                             name(1 - wrong) +
                             " have one (as complete20 leaves them): such lines never match. The match that "
                             "holds is on 19 digits on both sides: cut19 both lists (after --trim), or "
                             "--match-first 19.\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
}

} // namespace

int main(int argc, char** argv)
{
    // A short-lived process that allocates and frees a few large buffers: keep freed
    // memory for the next one instead of returning it and faulting it in again, in one
    // pool for both reading threads, so that what B's reader frees is reused too.
    system::KeepFreedMemory();
    system::UseBinaryStandardStreams();
    // File names as UTF-8 on every system (a Chinese name on Windows too).
    std::vector<std::string> arguments = system::Utf8Arguments(argc, argv);
    std::vector<char*> args;
    for (std::string& a : arguments) args.push_back(a.data());
    args.push_back(nullptr);
    std::string reason;
    const std::optional<Options> options = ParseOptions(static_cast<int>(arguments.size()), args.data(), reason);
    if (!options) return usageError(reason);
    if (options->help) return WriteStdout(HelpText()) ? 0 : 2;
    const Operation op = options->operation;
    if (IsSetOperation(op) && sameStream(options->files[0], options->files[1]))
        return usageError("'" + options->files[0] + "' and '" + options->files[1] +
                          "' are one stream: it can be read only once");
    const char* const fileA = options->files[0].c_str();
    // --split, --ungroup and --trim reshape lines as they are read (ReshapedFeed.h);
    // each line once, or a prefix matched, needs the lines in order: the list path.
    const bool listPath = options->distinct || options->matchFirst > 0;

    try {
        if (op == Operation::Audit) return RunAudit(*options, ReadWholeText);
        StandardOutput output;
        const BlockSink sink = [&](std::string_view block) { return output.write(block); };
        if (IsSetOperation(op)) {
            if (!listPath) {
                StreamedList a, b;
                readBoth(ReadStreamedChecked, *options, a, b);
                warnOnCheckDigits(*options, a.checkDigits(), b.checkDigits());
                if (op == Operation::BMinusA)
                    return output.status(WriteOperation(SetOperation::Subtract, b, a, sink));
                return output.status(WriteOperation(setOperationOf(op), a, b, sink));
            }
            IdList a, b;
            readBoth(ReadLines, *options, a, b);
            // Matched on a prefix, each key's first line (--distinct) is kept as the lines
            // are keyed, in the same pass; unless the check digits are counted (a prefix
            // past 19 characters), on the lists as they are matched.
            const bool withoutCheckDigit = matchedWithoutCheckDigit(*options);
            Options reshaping = *options;
            if (withoutCheckDigit) reshaping.distinct = false;
            ApplyInputOptions(reshaping, a);
            ApplyInputOptions(reshaping, b);
            if (!withoutCheckDigit) warnOnCheckDigits(*options, CheckDigitsOf(a), CheckDigitsOf(b));
            if (options->matchFirst > 0) {
                const bool bFirst = op == Operation::BMinusA;
                PrefixKeyedList x(options->matchFirst, options->distinct), y(options->matchFirst, options->distinct);
                RunBeside([&] { keyLines(bFirst ? a : b, y); }, [&] { keyLines(bFirst ? b : a, x); });
                OperationResult result = PrepareMatchOnPrefix(setOperationOf(op), x, y);
                a = IdList();   // the lines kept are the result's own now
                b = IdList();
                return output.status(result.write(sink));
            }
            const IdList result = op == Operation::BMinusA ? Operate(SetOperation::Subtract, b, a)
                                                           : Operate(setOperationOf(op), a, b);
            return output.status(WriteLines(result, sink));
        }
        if (op == Operation::Dedupe && !listPath) {
            StreamedList a;
            if (!ReadStreamed(fileA, *options, a)) return 2;
            return output.status(WriteDeduped(a, sink));
        }
        IdList a;
        if (!ReadLines(fileA, *options, a)) return 2;
        ApplyInputOptions(*options, a);
        if (op == Operation::Dedupe) {
            a.sort();
            a.RemoveRepeats();
        } else if (op == Operation::Cut19) {
            RewriteLines(a, CutLineTo19);
        } else {   // complete20
            std::size_t stoppedAt = 0;
            try {
                RewriteLines(a, CompleteLineTo20, &stoppedAt);
            } catch (const EConvertError& e) {
                std::string message = "line " + std::to_string(stoppedAt + 1) + ": ";
                message += e.message();
                message += '\n';
                std::fwrite(message.data(), 1, message.size(), stderr);
                return 1;
            }
        }
        return output.status(WriteLines(a, sink));
    } catch (const std::exception& e) {
        reportError(e);
        return 2;
    }
}
