// The real windows, timed as a person uses them: the main window with A and B,
// lists pasted from the clipboard, the five tool buttons clicked, the result
// windows read back, and the line tools of A. Offscreen; prints `name value unit`.
//
//   morvane-bench-windows [N] [--runs K] [--seed S] [--long-line] [--typing-only | --files-only] [--sets PATH | --no-sets]
//
// N lines in A and in B (default 1,000,000): random ICCIDs ("89", 17 random digits
// and the Luhn check digit), all distinct, half of them in both lists. With K > 1
// each run is a fresh process and the figures printed are the medians. With
// --long-line, A's list joined by commas into one line is pasted as it is and typed
// into too. A's list also goes out to a file and back (保存到文件, 打开文件), and in as
// one comma-separated line that is split into lines. With --typing-only the run ends
// after the paste, the typing steps and a trouble item's search; with --files-only,
// after the paste come only the files: saved and read back, and read as tables (a
// 3-column CSV in GB18030, tab-separated UTF-16) with their first column taken.
// Each command is followed by morvane-sets doing the same work on the same lists
// (written to temporary files), timed as a child process: PATH, or by default the
// build tree's tools/morvane-sets beside this program's folder.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>

#include <Qsci/qsciscintillabase.h>

#include "statusbar/AuditStatus.h"
#include "platform/ColumnChoice.h"
#include "platform/EditorLines.h"
#include "platform/ErrorDisplay.h"
#include "platform/FileDialogs.h"
#include "platform/Fonts.h"
#include "engine/IdList.h"
#include "engine/audit/ListAudit.h"
#include "platform/MessageBox.h"
#include "frmId_a_U/TfrmId_a.h"
#include "frmId_b_U/TfrmId_b.h"
#include "Unit1/TmainForm.h"

namespace {

using morvane::IdList;
using morvane::platform::EditorLines;

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void check(bool ok, const std::string& what)
{
    if (!ok)
        throw Failure(what);
}

// ---------------------------------------------------------------- the lists

char luhnDigit(const char* digits, std::size_t n)
{
    int sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        int d = digits[n - 1 - i] - '0';
        if (i % 2 == 0) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        sum += d;
    }
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

std::string iccid(std::uint64_t serial)
{
    std::string s = "89";
    char digits[18];
    std::snprintf(digits, sizeof digits, "%017llu", static_cast<unsigned long long>(serial));
    s.append(digits, 17);
    s += luhnDigit(s.data(), 19);
    return s;
}

struct Lists {
    std::string a, b;                      // the texts as pasted, one ICCID a line
    std::size_t shared = 0, onlyA = 0, onlyB = 0;
    std::string sharedMin, sharedMax;      // the intersection's first and last line
    std::string aMin, aMax;                // A's first and last line once sorted
};

Lists makeLists(std::size_t n, std::uint64_t seed)
{
    Lists lists;
    lists.shared = n / 2;
    lists.onlyA = lists.onlyB = n - n / 2;
    const std::size_t distinct = lists.shared + lists.onlyA + lists.onlyB;

    std::mt19937_64 random(seed);
    std::uniform_int_distribution<std::uint64_t> serial(0, 99'999'999'999'999'999ULL);
    std::vector<std::uint64_t> serials;
    serials.reserve(distinct);
    while (serials.size() < distinct) {
        while (serials.size() < distinct)
            serials.push_back(serial(random));
        std::sort(serials.begin(), serials.end());
        serials.erase(std::unique(serials.begin(), serials.end()), serials.end());
    }
    std::shuffle(serials.begin(), serials.end(), random);

    const auto first = serials.begin();
    const auto sharedEnd = first + static_cast<std::ptrdiff_t>(lists.shared);
    const auto aEnd = sharedEnd + static_cast<std::ptrdiff_t>(lists.onlyA);
    std::vector<std::uint64_t> a(first, aEnd);
    std::vector<std::uint64_t> b(first, sharedEnd);
    b.insert(b.end(), aEnd, serials.end());
    std::shuffle(a.begin(), a.end(), random);
    std::shuffle(b.begin(), b.end(), random);

    const auto text = [](const std::vector<std::uint64_t>& list) {
        std::string t;
        t.reserve(list.size() * 21);
        for (const std::uint64_t s : list)
            t.append(iccid(s)).push_back('\n');
        return t;
    };
    lists.a = text(a);
    lists.b = text(b);
    if (lists.shared > 0) {
        const auto [lo, hi] = std::minmax_element(first, sharedEnd);
        lists.sharedMin = iccid(*lo);
        lists.sharedMax = iccid(*hi);
    }
    if (!a.empty()) {
        const auto [lo, hi] = std::minmax_element(a.begin(), a.end());
        lists.aMin = iccid(*lo);
        lists.aMax = iccid(*hi);
    }
    return lists;
}

// ---------------------------------------------------------------- measuring

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A /proc/self/status field in MB (VmRSS, VmHWM).
double statusMegabytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t fieldLength = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, fieldLength, field) == 0 && line.size() > fieldLength && line[fieldLength] == ':')
            return std::strtod(line.c_str() + fieldLength + 1, nullptr) / 1024.0;   // kB
    }
    throw Failure(std::string("no ") + field + " in /proc/self/status");
}

struct Figure {
    std::string name;
    double value;
    const char* unit;
};

class Stopwatch {
public:
    Stopwatch() : wall_(std::chrono::steady_clock::now()), cpu_(cpuSeconds()) {}
    double wall() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count(); }
    double cpu() const { return cpuSeconds() - cpu_; }

private:
    std::chrono::steady_clock::time_point wall_;
    double cpu_;
};

// The longest the UI thread's event loop went without turning while a step ran, as a
// person's clicks and the window system's repaints would wait: a timer ticks every
// few milliseconds and the largest gap between ticks (and the step's ends) is kept.
// Besides it, the largest gap once the time spent in the step's own input (a key
// being handled, through `input`) is left out: what the program's other work made
// the loop wait.
class LoopWatch {
public:
    LoopWatch()
    {
        tick_.setInterval(5);
        tick_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick_, &QTimer::timeout, [this] { note(); });
    }
    void start()
    {
        longest_ = longestBesidesInput_ = 0;
        last_ = inputEnd_ = std::chrono::steady_clock::now();
        tick_.start();
    }
    template <class Input>
    void input(Input run)
    {
        note();
        run();
        inputEnd_ = std::chrono::steady_clock::now();
    }
    // The longest wait in seconds since start().
    double stop()
    {
        note();
        tick_.stop();
        return longest_;
    }
    // The longest wait in seconds between start() and stop() but for the time in input().
    double besidesInput() const { return longestBesidesInput_; }

private:
    void note()
    {
        const auto now = std::chrono::steady_clock::now();
        const auto seconds = [](auto d) { return std::chrono::duration<double>(d).count(); };
        longest_ = std::max(longest_, seconds(now - last_));
        longestBesidesInput_ = std::max(longestBesidesInput_, seconds(now - std::max(last_, inputEnd_)));
        last_ = now;
    }

    QTimer tick_;
    std::chrono::steady_clock::time_point last_, inputEnd_;
    double longest_ = 0, longestBesidesInput_ = 0;
};

// Everything the click or key press left queued: posted events, layouts, the repaint.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// ---------------------------------------------------------------- morvane-sets

// morvane-sets on the bench's lists, written to files of a temporary folder that goes
// with this object: each command timed as a fresh process, its output to a file.
class Sets {
public:
    Sets(std::string program, const std::string& a, const std::string& b) : program_(std::move(program))
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/morvane-bench-XXXXXX";
        check(mkdtemp(pattern.data()) != nullptr, "cannot make a temporary folder");
        folder_ = pattern;
        write("a.txt", a);
        write("b.txt", b);
    }
    ~Sets()
    {
        for (const char* name : {"a.txt", "b.txt", "out.txt", "cut.txt", "saved.txt"})
            unlink(path(name).c_str());
        rmdir(folder_.c_str());
    }
    Sets(const Sets&) = delete;
    Sets& operator=(const Sets&) = delete;

    std::string path(const char* name) const { return folder_ + "/" + name; }

    // Runs `morvane-sets args...` with stdout to `output` (a name in the folder);
    // its wall time in seconds. The output must be `bytes` long: the same result.
    double run(const std::vector<std::string>& args, const char* output, std::size_t bytes) const
    {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program_.c_str()));
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        const std::string out = path(output);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const auto start = std::chrono::steady_clock::now();
        pid_t child = 0;
        const int failed = posix_spawn(&child, program_.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        check(failed == 0, "cannot start " + program_);
        int status = 0;
        waitpid(child, &status, 0);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        check(WIFEXITED(status) && WEXITSTATUS(status) == 0, "morvane-sets " + args.front() + " failed");
        struct stat written {};
        check(stat(out.c_str(), &written) == 0 && std::size_t(written.st_size) == bytes,
              "morvane-sets " + args.front() + " wrote another result than the windows");
        return wall;
    }

private:
    void write(const char* name, const std::string& text) const
    {
        std::ofstream file(path(name), std::ios::binary);
        file.write(text.data(), std::streamsize(text.size()));
        check(bool(file), std::string("cannot write ") + path(name));
    }

    std::string program_;
    std::string folder_;
};

// ---------------------------------------------------------------- the run

struct Options {
    bool longLine = false;
    bool typingOnly = false;   // stop after the typing steps
    bool filesOnly = false;    // only the reads and writes of files, tables among them
};

QString countText(std::size_t n)
{
    return QString::number(n) + QStringLiteral("个");
}

IdList linesOf(TfrmId& window)
{
    IdList list;
    list.appendText(EditorLines(*window.Memo1).text());
    return list;
}

// The lines of a text joined by commas into one line, without a final break.
std::string commaSeparated(std::string text)
{
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    std::replace(text.begin(), text.end(), '\n', ',');
    return text;
}

std::string textOf(TfrmId& window)
{
    return std::string(EditorLines(*window.Memo1).text());
}

class Run {
public:
    Run(std::size_t n, std::uint64_t seed, const Options& options, const std::string& sets)
        : n_(n), lists_(makeLists(n, seed)), longLine_(options.longLine), typingOnly_(options.typingOnly),
          filesOnly_(options.filesOnly)
    {
        if (!sets.empty())
            sets_ = std::make_unique<Sets>(sets, lists_.a, lists_.b);
    }

    std::vector<Figure> figures() const { return figures_; }

    void go()
    {
        std::vector<QString> boxes;
        morvane::platform::setMessageBoxHook([&](const morvane::platform::BoxRequest& box) {
            boxes.push_back(box.text);
        });
        struct Unhook {
            ~Unhook() { morvane::platform::setMessageBoxHook({}); }
        } unhook;
        // The long-line question: answered as the step wants, and counted.
        morvane::platform::setQuestionBoxHook([&](const morvane::platform::QuestionRequest& question) {
            ++questions_;
            return answer_ < 0 ? question.escapeAnswer : answer_;
        });
        struct UnhookQuestions {
            ~UnhookQuestions() { morvane::platform::setQuestionBoxHook({}); }
        } unhookQuestions;
        const auto noBox = [&](const char* step) {
            check(boxes.empty(), std::string(step) + ": the program showed \"" +
                                     (boxes.empty() ? std::string() : boxes.front().toStdString()) + '"');
        };

        TmainForm form;
        form.show();
        check(QTest::qWaitForWindowExposed(&form), "the main window was not exposed");
        settle();
        check(frmId_a && frmId_b, "A and B were not opened");
        TfrmId& a = *frmId_a;
        TfrmId& b = *frmId_b;
        const auto resident = [](const char* when) {
            // Freed memory that malloc keeps for reuse still counts as resident.
            const struct mallinfo2 heap = mallinfo2();
            std::fprintf(stderr, "resident %-28s %7.0f MB (%zu MB of it freed, kept by malloc)\n", when,
                         statusMegabytes("VmRSS"), heap.fordblks >> 20);
        };
        resident("at start, with the bench's lists");

        // B first, untimed; then A, timed from Ctrl+V. Putting the text on the clipboard
        // is the work of the program it is copied from, and is not timed.
        copyToClipboard(lists_.b);
        paste(b);
        noBox("paste into B");
        copyToClipboard(lists_.a);
        time("paste", [&] { paste(a); });
        noBox("paste into A");
        // Only the program's own memory is measured: the bench's copies of the texts go.
        std::string().swap(lists_.a);
        std::string().swap(lists_.b);
        // The copied text belongs to the program it was copied from; here it would
        // otherwise count against this one's memory.
        QGuiApplication::clipboard()->clear();
        resident("with A and B");
        if (filesOnly_) {
            // A sorted once, untimed, as the full run has it by then; then the files.
            click(a.Button5);
            settle();
            const std::string sorted = textOf(a);
            if (sets_) {
                throughFiles(a, sorted, noBox);
                throughTables(a, sorted, noBox);
            }
            return;
        }

        // The five commands, each from its click to a filled, counted result window.
        const Command intersect{form.atJiaoji, "intersect", lists_.shared, lists_.sharedMin, lists_.sharedMax};
        const Command unite{form.atBingji, "union", lists_.shared + lists_.onlyA + lists_.onlyB, {}, {}};
        const Command aMinusB{form.atBuji_A_B, "a-minus-b", lists_.onlyA, {}, {}};
        const Command bMinusA{form.atBuji_B_A, "b-minus-a", lists_.onlyB, {}, {}};
        const Command complement{form.atJiaoji_Buji, "complement", lists_.onlyA + lists_.onlyB, {}, {}};

        const std::size_t aLines = EditorLines(*a.Memo1).count();
        const std::size_t bLines = EditorLines(*b.Memo1).count();
        check(aLines == n_ && bLines == n_, "A or B does not hold the pasted lines");

        {
            // The audit of A's text, as the status bar takes it: the text is the editor's
            // to hand over, the walk over it is the figure.
            const std::string text = textOf(a);
            const Stopwatch watch;
            const morvane::ListAudit audit = morvane::AuditText(text);
            const double wall = watch.wall(), cpu = watch.cpu();
            figures_.push_back({"audit", wall, "s"});
            std::fprintf(stderr, "%-11s %7.3f s wall %7.3f s cpu\n", "audit", wall, cpu);
            check(audit.lines == n_ && audit.distinct == n_, "audit: A's lines miscounted");
        }
        {
            // The status bar's whole path once A's text has been still: the audit over the
            // editor's own bytes and the summary shown.
            form.mdiArea->setActiveSubWindow(&a);
            const Stopwatch watch;
            form.auditStatus().refresh();
            settle();
            const double wall = watch.wall(), cpu = watch.cpu();
            figures_.push_back({"status", wall, "s"});
            std::fprintf(stderr, "%-11s %7.3f s wall %7.3f s cpu\n", "status", wall, cpu);
            check(form.auditStatus().summaryShown().startsWith(QStringLiteral("%1个 · ").arg(n_)),
                  "status: A's summary is not shown");
        }

        {
            // A key typed into A: the bar follows with the audit worked out off the UI
            // thread; the figure is the time until it shows the new count.
            a.Memo1->setFocus();
            QTest::keyClick(a.Memo1, Qt::Key_End, Qt::ControlModifier);
            settle();
            const QString after = QStringLiteral("%1个 · ").arg(n_ + 1);
            time("audit-follow", [&] {
                QTest::keyClick(a.Memo1, Qt::Key_5);
                const Stopwatch limit;
                while (!form.auditStatus().summaryShown().startsWith(after) && limit.wall() < 60)
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
            });
            check(form.auditStatus().summaryShown().startsWith(after), "audit-follow: the bar did not follow");
            QTest::keyClick(a.Memo1, Qt::Key_Backspace);
            settle();
            check(EditorLines(*a.Memo1).count() == n_, "audit-follow: A was not put back");
        }
        typeAtTheStart(form, a, noBox);
        {
            // A trouble item's search at its longest: for repeats, in a list that has
            // none, every line walked from the caret and again from the top.
            form.mdiArea->setActiveSubWindow(&a);
            a.Memo1->setCursorPosition(1, 0);
            time("search", [&] { form.auditStatus().goToNext(morvane::AuditCategory::Repeated); });
            noBox("search");
            int line = -1, index = -1;
            a.Memo1->getCursorPosition(&line, &index);
            check(line == 1 && index == 0 && !a.Memo1->hasSelectedText(), "search: a line was selected");
        }
        if (typingOnly_)
            return;

        {
            QPointer<TfrmId> result = run(form, intersect);
            noBox("intersect");
            // A, B and one result of their size: what a person has open after one command.
            figures_.push_back({"rss", statusMegabytes("VmRSS"), "MB"});
            resident("with A, B and one result");
            const std::size_t bytes = textBytes(*result);
            close(result);
            compare("intersect", {"intersect", "a.txt", "b.txt"}, bytes);
        }
        for (const Command* command : {&unite, &aMinusB, &bMinusA, &complement}) {
            QPointer<TfrmId> result = run(form, *command);
            noBox(command->name);
            const std::size_t bytes = textBytes(*result);
            close(result);
            compare(command->name, {command->name, "a.txt", "b.txt"}, bytes);
        }
        check(EditorLines(*a.Memo1).count() == aLines && EditorLines(*b.Memo1).count() == bLines,
              "a command changed A or B");

        // The line tools of A. A holds distinct lines, so dedupe only sorts them.
        time("dedupe", [&] { click(a.Button5); });
        noBox("dedupe");
        checkLines(a, "dedupe", n_, lists_.aMin, lists_.aMax);
        const std::string sorted = textOf(a);
        compare("dedupe", {"dedupe", "a.txt"}, textBytes(a));

        time("cut19", [&] { click(a.Button1); });
        noBox("cut19");
        checkLines(a, "cut19", n_, lists_.aMin.substr(0, 19), lists_.aMax.substr(0, 19));
        // Its output is complete20's input, as A's cut lines are the window's.
        compare("cut19", {"cut19", "a.txt"}, textBytes(a), "cut.txt");

        {
            // [按前19位比较]: with A cut to 19 digits and B whole, 交集 matches nothing,
            // and its warning offers the match on the first 19 characters. The figure is
            // that link's click until the matched result window is filled and counted.
            const int before = int(form.mdiArea->subWindowList().size());
            click(form.ToolBar->widgetForAction(form.atJiaoji));
            settle();
            const QList<QMdiSubWindow*> opened = form.mdiArea->subWindowList(QMdiArea::CreationOrder);
            check(int(opened.size()) == before + 1, "match-first19: 交集 opened no window");
            QPointer<TfrmId> whole = qobject_cast<TfrmId*>(opened.back());
            QToolButton* link = nullptr;
            for (const Stopwatch limit; limit.wall() < 120; settle()) {
                link = form.findChild<QToolButton*>(QStringLiteral("auditMatchFirst19"));
                if (link && link->isVisible())
                    break;
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
            }
            QPointer<TfrmId> matched;
            time("match-first19", [&] {
                click(link);
                const QList<QMdiSubWindow*> windows = form.mdiArea->subWindowList(QMdiArea::CreationOrder);
                check(int(windows.size()) == before + 2, "match-first19: no result window opened");
                matched = qobject_cast<TfrmId*>(windows.back());
            });
            noBox("match-first19");
            check(matched && matched->isVisible(), "match-first19: the result window is not shown");
            checkLines(*matched, "match-first19", lists_.shared, lists_.sharedMin.substr(0, 19),
                       lists_.sharedMax.substr(0, 19));
            const std::size_t bytes = textBytes(*matched);
            close(matched);
            close(whole);
            compare("match-first19", {"--match-first", "19", "--distinct", "intersect", "cut.txt", "b.txt"}, bytes);
        }

        // Every ICCID here carries its check digit: completing gives back the sorted list.
        time("complete20", [&] { click(a.Button3); });
        noBox("complete20");
        checkLines(a, "complete20", n_, lists_.aMin, lists_.aMax);
        check(textOf(a) == sorted, "complete20: the completed lines differ from the originals");
        compare("complete20", {"complete20", "cut.txt"}, textBytes(a));

        QGuiApplication::clipboard()->clear();
        time("copy", [&] { click(a.Button2); });
        noBox("copy");
        check(QGuiApplication::clipboard()->text().toStdString() == sorted,
              "copy: the clipboard does not hold A's text");
        QGuiApplication::clipboard()->clear();

        if (sets_) {
            throughFiles(a, sorted, noBox);
            throughTables(a, sorted, noBox);
        }
        splitOneLongLine(a, sorted, noBox);
        trimAndUndo(form, a, sorted, noBox);

        if (longLine_)
            typeIntoOneLongLine(form, a, sorted, noBox);

        resident("at the end");
        std::fprintf(stderr, "resident %-28s %7.0f MB\n", "at most in a timed step", highest_);
        if (!comparisons_.empty()) {
            std::fprintf(stderr, "\n%-11s %9s %13s %6s\n", "command", "windows", "morvane-sets", "ratio");
            for (const Comparison& c : comparisons_)
                std::fprintf(stderr, "%-11s %7.3f s %11.3f s %5.2fx\n", c.name.c_str(), c.windows, c.sets,
                             c.windows / c.sets);
        }
    }

    // Digits typed at the start of A, 0.7 s apart as a person types, then Return: each
    // pause lets the bar's audit start over the whole list, and the next key makes it
    // stale. `type` runs from the first key until the bar shows the new count; its
    // `wait-type` is the longest the event loop waited meanwhile, `type-key` the
    // longest one key took to be handled (the editor's own work, which the audit adds
    // to if it moves the editor's text about), and `wait-type-besides-keys` the longest
    // wait outside the keys (the audit's copy, its result shown, repaints). Scintilla's
    // gap is taken to the start before it: the first key there moves the whole text
    // once, whatever follows.
    template <class NoBox>
    void typeAtTheStart(TmainForm& form, TfrmId& a, const NoBox& noBox)
    {
        // The bar's count and its count of ICCIDs (other items may stand between).
        const auto barShows = [&](std::size_t lines, std::size_t iccids, const char* what) {
            const auto shown = [&] {
                const QString summary = form.auditStatus().summaryShown();
                return summary.startsWith(countText(lines) + QStringLiteral(" · ")) &&
                       (summary + QStringLiteral(" · ")).contains(QStringLiteral("20位ICCID %1 · ").arg(iccids));
            };
            for (const Stopwatch limit; !shown() && limit.wall() < 60;)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
            check(shown(), std::string(what) + ": the bar did not follow (\"" +
                               form.auditStatus().summaryShown().toStdString() + "\")");
        };
        const auto pause = [](double seconds) {
            for (const Stopwatch limit; limit.wall() < seconds;)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        };
        const std::size_t bytes = textBytes(a);
        a.Memo1->setFocus();
        QTest::keyClick(a.Memo1, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(a.Memo1, Qt::Key_1);
        settle();
        // The first line is 21 digits now.
        barShows(n_, n_ - 1, "type (first key)");

        double longestKey = 0;
        const auto key = [&](Qt::Key k) {
            const Stopwatch watch;
            loop_.input([&] { QTest::keyClick(a.Memo1, k); });
            const double took = watch.wall();
            std::fprintf(stderr, "%-11s %7.3f s (key %s)\n", "", took, QKeySequence(k).toString().toUtf8().constData());
            longestKey = std::max(longestKey, took);
        };
        time("type", [&] {
            for (const Qt::Key k : {Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5}) {
                key(k);
                pause(0.7);
            }
            key(Qt::Key_Return);   // "12345" on a line of its own, the ICCID whole again
            barShows(n_ + 1, n_, "type");
        });
        figures_.push_back({"type-key", longestKey, "s"});
        figures_.push_back({"wait-type-besides-keys", loop_.besidesInput(), "s"});
        std::fprintf(stderr, "%-11s %7.3f s (the longest a key took; the loop waited at most %.3f s besides)\n",
                     "type-key", longestKey, loop_.besidesInput());
        noBox("type");
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(a.Memo1, Qt::Key_Backspace);
        settle();
        check(EditorLines(*a.Memo1).count() == n_ && textBytes(a) == bytes, "type: A was not put back");
        barShows(n_, n_, "type (put back)");
    }

    // [去除] over A's list with a blank after every line, and its undo, beside 19位 and
    // its undo on the same list.
    template <class NoBox>
    void trimAndUndo(TmainForm& form, TfrmId& a, const std::string& sorted, const NoBox& noBox)
    {
        click(a.Button4);
        noBox("clear");
        {
            std::string blankEdged;
            blankEdged.reserve(sorted.size() + n_);
            for (const char c : sorted) {
                if (c == '\n')
                    blankEdged += ' ';
                blankEdged += c;
            }
            copyToClipboard(blankEdged);
        }
        paste(a);
        QGuiApplication::clipboard()->clear();
        settle();
        noBox("paste blank-edged");
        const std::size_t blankBytes = textBytes(a);
        check(blankBytes == sorted.size() + n_, "trim: A does not hold the blank-edged list");
        form.mdiArea->setActiveSubWindow(&a);
        // Timed from the click, the audit that offers it already shown: an audit still
        // being worked out would share the two cores with the walk.
        for (const Stopwatch limit; !form.auditStatus().summaryShown().contains(QStringLiteral("首尾空白")) &&
                                    limit.wall() < 60;)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        settle();
        time("trim", [&] { morvane::platform::guarded([&] { form.auditStatus().trimActive(); }); });
        noBox("trim");
        check(textOf(a) == sorted, "trim: A is not the list without its blanks");
        time("undo-trim", [&] { QTest::keyClick(a.Memo1, Qt::Key_Z, Qt::ControlModifier); });
        check(textBytes(a) == blankBytes, "undo-trim: A is not the blank-edged list again");
        time("cut19-same", [&] { click(a.Button1); });
        noBox("cut19-same");
        time("undo-cut19", [&] { QTest::keyClick(a.Memo1, Qt::Key_Z, Qt::ControlModifier); });
        check(textBytes(a) == blankBytes, "undo-cut19: A is not the blank-edged list again");
        double trim = 0, cut = 0, undoTrim = 0, undoCut = 0;
        for (const Figure& f : figures_) {
            trim = f.name == "trim" ? f.value : trim;
            cut = f.name == "cut19-same" ? f.value : cut;
            undoTrim = f.name == "undo-trim" ? f.value : undoTrim;
            undoCut = f.name == "undo-cut19" ? f.value : undoCut;
        }
        std::fprintf(stderr, "trim %.2fx of 19位 on the same list; its undo %.2fx of 19位's undo\n", trim / cut,
                     undoTrim / undoCut);
        figures_.push_back({"ratio-trim-cut19", trim / cut, "x"});
        figures_.push_back({"ratio-undo-trim-cut19", undoTrim / undoCut, "x"});
    }

    // A's list saved to a file and read back into A, byte for byte, beside what the
    // same work costs elsewhere: morvane-sets writing the same list (去重 of the saved,
    // already deduplicated list) and a paste of the same text.
    template <class NoBox>
    void throughFiles(TfrmId& a, const std::string& sorted, const NoBox& noBox)
    {
        const std::string saved = sets_->path("saved.txt");
        morvane::platform::setFileDialogHook(
            [&](const morvane::platform::FileDialogRequest&) { return QString::fromStdString(saved); });
        struct Unhook {
            ~Unhook() { morvane::platform::setFileDialogHook({}); }
        } unhook;

        time("save-file", [&] { a.Memo1->saveToFile(); });
        noBox("save-file");
        check(readWhole(saved) == sorted, "save-file: the file does not hold A's list byte for byte");
        compare("save-file", {"dedupe", "saved.txt"}, sorted.size());

        click(a.Button4);
        time("read-file", [&] { a.Memo1->openFile(); });
        noBox("read-file");
        checkLines(a, "read-file", n_, lists_.aMin, lists_.aMax);
        check(textOf(a) == sorted, "read-file: A does not hold the saved file byte for byte");

        click(a.Button4);
        copyToClipboard(sorted);
        time("paste-same-text", [&] { paste(a); });
        noBox("paste-same-text");
        QGuiApplication::clipboard()->clear();
        check(textOf(a) == sorted, "paste-same-text: A does not hold the text");
        ratio("read-file", "paste-same-text");
    }

    // A's list as the first column of a three-column CSV export, in GB18030 (a Chinese
    // Windows spreadsheet's CSV) and in UTF-16 with its mark (its "Unicode text", tabs),
    // opened into A with the first column taken at the question: beside read-file, the
    // same identifiers read as a plain UTF-8 list.
    template <class NoBox>
    void throughTables(TfrmId& a, const std::string& sorted, const NoBox& noBox)
    {
        struct Table {
            const char* name;
            const char* file;
        };
        std::size_t asked = 0;
        morvane::platform::setColumnChoiceHook([&](const morvane::platform::ColumnRequest&) {
            ++asked;
            return morvane::platform::ColumnAnswer{morvane::platform::ColumnAnswerKind::Column, 0};
        });
        struct Unhook {
            ~Unhook()
            {
                morvane::platform::setColumnChoiceHook({});
                morvane::platform::setFileDialogHook({});
            }
        } unhook;
        for (const Table table : {Table{"read-table-gb18030", "table-gb18030.csv"},
                                  Table{"read-table-utf16", "table-utf16.txt"}}) {
            const std::string path = sets_->path(table.file);
            {
                const bool utf16 = std::string_view(table.name).ends_with("utf16");
                std::ofstream out(path, std::ios::binary);
                // 已激活 in GB18030; ICCIDs and the date are ASCII, the same in both.
                const std::string status = utf16 ? "已激活" : "\xD2\xD1\xBC\xA4\xBB\xEE";
                const char separator = utf16 ? '\t' : ',';
                std::string rows;
                if (utf16)
                    rows = "ICCID\t状态\t日期\r\n";
                for (std::size_t at = 0; at < sorted.size();) {
                    const std::size_t end = sorted.find('\n', at);
                    rows.append(sorted, at, end - at);
                    rows += separator;
                    rows += status;
                    rows += separator;
                    rows += "2026-12-18\r\n";
                    at = end + 1;
                    if (rows.size() >= (std::size_t{8} << 20) || at >= sorted.size()) {
                        if (utf16) {
                            const QString text = QString::fromUtf8(rows.data(), qsizetype(rows.size()));
                            if (out.tellp() == 0)
                                out.write("\xFF\xFE", 2);
                            out.write(reinterpret_cast<const char*>(text.utf16()), std::streamsize(text.size() * 2));
                        } else {
                            out.write(rows.data(), std::streamsize(rows.size()));
                        }
                        rows.clear();
                    }
                }
                check(bool(out.flush()), std::string(table.name) + ": could not write the table");
            }
            morvane::platform::setFileDialogHook(
                [&](const morvane::platform::FileDialogRequest&) { return QString::fromStdString(path); });
            click(a.Button4);
            asked = 0;
            time(table.name, [&] { a.Memo1->openFile(); });
            noBox(table.name);
            check(asked == 1, std::string(table.name) + ": the column was not asked for once");
            check(textOf(a) == sorted, std::string(table.name) + ": A does not hold the table's first column");
            ratio(table.name, "read-file");
            std::remove(path.c_str());
        }
    }

    // A's list as one comma-separated line, pasted and split into lines at the question.
    template <class NoBox>
    void splitOneLongLine(TfrmId& a, const std::string& sorted, const NoBox& noBox)
    {
        click(a.Button4);
        copyToClipboard(commaSeparated(sorted));
        answer_ = 0;
        questions_ = 0;
        time("paste-split", [&] { paste(a); });
        answer_ = -1;
        noBox("paste-split");
        QGuiApplication::clipboard()->clear();
        check(questions_ == 1, "paste-split: the long-line question was not asked once");
        // The line had no final break: the split list has none either.
        check(textOf(a) + "\n" == sorted, "paste-split: A does not hold the list one a line");
        ratio("paste-split", "paste-same-text");
    }

    // The ratio of two figures already taken, printed and kept.
    void ratio(const std::string& name, const std::string& base)
    {
        double value = 0, baseValue = 0;
        for (const Figure& f : figures_) {
            if (f.name == name)
                value = f.value;
            if (f.name == base)
                baseValue = f.value;
        }
        if (value <= 0 || baseValue <= 0)
            return;
        std::fprintf(stderr, "%-11s %.2fx of %s\n", name.c_str(), value / baseValue, base.c_str());
        figures_.push_back({"ratio-" + name, value / baseValue, "x"});
    }

    static std::string readWhole(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // One line as long as A's list (a comma-separated list pasted as it is): pasted over
    // a cleared A, then typed into at its end and at its start.
    template <class NoBox>
    void typeIntoOneLongLine(TmainForm& form, TfrmId& a, const std::string& sorted, const NoBox& noBox)
    {
        click(a.Button4);
        noBox("clear");
        const std::string longLine = commaSeparated(sorted);
        copyToClipboard(longLine);
        answer_ = 1;   // taken as it is
        time("paste-long-line", [&] { paste(a); });
        answer_ = -1;
        noBox("paste-long-line");
        QGuiApplication::clipboard()->clear();
        check(a.labNum->text() == countText(1), "paste-long-line: A does not count one line");
        check(textOf(a) == longLine, "paste-long-line: A does not hold the line byte for byte");
        time("key-end-of-long-line", [&] { QTest::keyClick(a.Memo1, Qt::Key_5); });
        time("key-start-of-long-line", [&] {
            QTest::keyClick(a.Memo1, Qt::Key_Home);
            QTest::keyClick(a.Memo1, Qt::Key_5);
        });
        check(textOf(a) == "5" + longLine + "5", "typing into the long line: A holds other text");
        noBox("typing into the long line");
        // The status bar's [拆分], from the click to every identifier on its own line:
        // against "paste" of the same list one a line.
        form.auditStatus().refresh();   // the bar offers [拆分] once it has audited the line
        time("split-long-line", [&] { form.auditStatus().fixActive(morvane::AuditFix::Split); });
        noBox("split-long-line");
        check(a.labNum->text() == countText(n_), "split-long-line: A does not count a line an ICCID");
    }

private:
    struct Comparison {
        std::string name;
        double windows, sets;
    };

    // morvane-sets doing what the command just timed did, on the same lists, timed
    // right after it; its result must be as long as the window's (`bytes`).
    void compare(const std::string& name, const std::vector<std::string>& args, std::size_t bytes,
                 const char* output = "out.txt")
    {
        if (!sets_)
            return;
        std::vector<std::string> withPaths;
        for (const std::string& arg : args)
            withPaths.push_back(arg.find('.') == std::string::npos ? arg : sets_->path(arg.c_str()));
        const double sets = sets_->run(withPaths, output, bytes);
        double windows = 0;
        for (const Figure& f : figures_)
            if (f.name == name)
                windows = f.value;
        std::fprintf(stderr, "%-11s %7.3f s wall (morvane-sets, %.2fx of it)\n", "", sets, windows / sets);
        figures_.push_back({"sets-" + name, sets, "s"});
        figures_.push_back({"ratio-" + name, windows / sets, "x"});
        comparisons_.push_back({name, windows, sets});
    }

    static std::size_t textBytes(TfrmId& window)
    {
        return std::size_t(window.Memo1->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    }

    struct Command {
        QAction* action;
        const char* name;
        std::size_t lines;
        std::string first, last;   // checked when given
    };

    template <class Step>
    void time(const char* name, Step step)
    {
        // The peak is counted from here (Linux: "5" to clear_refs resets VmHWM).
        const bool peakReset = bool(std::ofstream("/proc/self/clear_refs") << "5");
        const Stopwatch watch;
        loop_.start();
        step();
        settle();
        const double wall = watch.wall();
        const double wait = loop_.stop();
        const double peak = statusMegabytes("VmHWM");
        std::fprintf(stderr, "%-11s %7.3f s wall %7.3f s cpu   (resident at most %.0f MB %s; event loop waited at most %.3f s)\n",
                     name, wall, watch.cpu(), peak, peakReset ? "during it" : "so far", wait);
        figures_.push_back({name, wall, "s"});
        figures_.push_back({"wait-" + std::string(name), wait, "s"});
        if (peakReset)
            figures_.push_back({"peak-" + std::string(name), peak, "MB"});
        highest_ = std::max(highest_, peak);
    }

    static void click(QWidget* button)
    {
        check(button && button->isVisible() && button->isEnabled(), "a button to click is not there");
        QTest::mouseClick(button, Qt::LeftButton);
    }

    static void copyToClipboard(const std::string& text)
    {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
        settle();
    }

    static void paste(TfrmId& window)
    {
        window.Memo1->setFocus();
        QTest::keyClick(window.Memo1, Qt::Key_V, Qt::ControlModifier);
    }

    QPointer<TfrmId> run(TmainForm& form, const Command& command)
    {
        const int before = int(form.mdiArea->subWindowList().size());
        QPointer<TfrmId> result;
        time(command.name, [&] {
            click(form.ToolBar->widgetForAction(command.action));
            const QList<QMdiSubWindow*> windows = form.mdiArea->subWindowList(QMdiArea::CreationOrder);
            check(int(windows.size()) == before + 1, std::string(command.name) + ": no result window opened");
            result = qobject_cast<TfrmId*>(windows.back());
        });
        check(result && result->isVisible(), std::string(command.name) + ": the result window is not shown");
        check(result->windowTitle() == command.action->text(),
              std::string(command.name) + ": the result window's caption is wrong");
        checkLines(*result, command.name, command.lines, command.first, command.last);
        return result;
    }

    static void checkLines(TfrmId& window, const char* name, std::size_t lines, const std::string& first,
                           const std::string& last)
    {
        const std::string what = std::string(name) + ": ";
        const QString label = window.labNum->text();
        check(label == countText(lines),
              what + "the count label shows \"" + label.toStdString() + "\", not " + std::to_string(lines));
        check(EditorLines(*window.Memo1).count() == lines, what + "the editor holds a different number of lines");
        if (!first.empty()) {
            const IdList list = linesOf(window);
            check(list.line(0) == first && list.line(list.count() - 1) == last,
                  what + "the first or last line is not the expected one");
        }
    }

    static void close(QPointer<TfrmId>& window)
    {
        if (!window)
            return;
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
        check(window.isNull(), "a result window did not go when closed");
    }

    std::size_t n_;
    Lists lists_;
    bool longLine_;
    bool typingOnly_;
    bool filesOnly_;
    std::unique_ptr<Sets> sets_;
    std::vector<Comparison> comparisons_;
    double highest_ = 0;   // the highest peak of a timed step
    int answer_ = -1;      // the answer to the long-line question; -1: cancel
    int questions_ = 0;
    std::vector<Figure> figures_;
    LoopWatch loop_;
};

int runOnce(int argc, char* argv[], std::size_t n, std::uint64_t seed, const Options& options, const std::string& sets)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Morvane"));
    morvane::platform::installFontSubstitutions();

    try {
        Run run(n, seed, options, sets);
        run.go();
        for (const Figure& f : run.figures())
            std::printf("%s %.3f %s\n", f.name.c_str(), f.value, f.unit);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "morvane-bench-windows: %s\n", error.what());
        return 1;
    }
    std::fflush(stdout);
    return 0;
}

// Runs one measuring child and collects its figures; false if it failed.
bool runChild(int argc, char* argv[], std::size_t n, std::uint64_t seed, const Options& options, const std::string& sets,
              std::vector<Figure>& figures)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[1]);
        std::_Exit(runOnce(argc, argv, n, seed, options, sets));
    }
    close(fds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, std::size_t(got));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t end = out.find('\n', at);
        const std::string line = out.substr(at, end - at);
        at = end == std::string::npos ? out.size() : end + 1;
        char name[32], unit[8];
        double value = 0;
        if (std::sscanf(line.c_str(), "%31s %lf %7s", name, &value, unit) == 3)
            figures.push_back({name, value, unit[0] == 'M' ? "MB" : unit[0] == 'x' ? "x" : "s"});
    }
    return true;
}

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: morvane-bench-windows [N] [--runs K] [--seed S] [--long-line] [--typing-only | --files-only] [--sets PATH | --no-sets]\n");
    std::exit(2);
}

} // namespace

int main(int argc, char* argv[])
{
    std::size_t n = 1'000'000;
    int runs = 1;
    std::uint64_t seed = 20240917;
    Options options;
    // morvane-sets of the same build tree: <tree>/bench/this and <tree>/tools/morvane-sets.
    std::string sets = argv[0];
    sets = sets.substr(0, sets.find_last_of('/') + 1) + "../tools/morvane-sets";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--long-line")
            options.longLine = true;
        else if (arg == "--typing-only")
            options.typingOnly = true;
        else if (arg == "--files-only")
            options.filesOnly = true;
        else if (arg == "--sets" && i + 1 < argc)
            sets = argv[++i];
        else if (arg == "--no-sets")
            sets.clear();
        else if (arg == "--runs" && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (arg == "--seed" && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (!arg.empty() && arg.find_first_not_of("0123456789") == std::string::npos)
            n = std::strtoull(arg.c_str(), nullptr, 10);
        else
            usage();
    }
    if (runs < 1 || n < 2)
        usage();
    // Qt gets no arguments of ours.
    int qtArgc = 1;
    if (!sets.empty() && access(sets.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "morvane-bench-windows: no morvane-sets at %s (--sets PATH, or --no-sets)\n", sets.c_str());
        return 2;
    }
    if (runs == 1)
        return runOnce(qtArgc, argv, n, seed, options, sets);

    // Each run in a fresh process: a heap that earlier runs grew would blur the memory figure.
    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> values;
    std::map<std::string, const char*> units;
    for (int r = 0; r < runs; ++r) {
        std::vector<Figure> figures;
        std::fprintf(stderr, "run %d of %d\n", r + 1, runs);
        if (!runChild(qtArgc, argv, n, seed, options, sets, figures)) {
            std::fprintf(stderr, "morvane-bench-windows: run %d failed\n", r + 1);
            return 1;
        }
        for (const Figure& f : figures) {
            if (!values.count(f.name))
                order.push_back(f.name);
            values[f.name].push_back(f.value);
            units[f.name] = f.unit;
        }
    }
    for (const std::string& name : order) {
        std::vector<double>& v = values[name];
        std::sort(v.begin(), v.end());
        const double median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
        std::printf("%s %.3f %s\n", name.c_str(), median, units[name]);
    }
    return 0;
}
