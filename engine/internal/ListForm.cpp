#include "engine/internal/ListForm.h"

#include <algorithm>
#include <new>

#include "engine/internal/Collation.h"
#include "engine/internal/Luhn.h"
#include "engine/internal/Memory.h"
#include "engine/Orders.h"
#include "engine/internal/RadixSort.h"

namespace morvane::internal {

namespace {

// Digit lines longer than a shape's number and its one-digit head: keyed wide, never
// by shape (their heads would make a shape of nearly every line).
constexpr std::size_t kShapedDigitLine = 20;

// Once the lines no part keys outnumber an eighth of those keyed (and a few), the
// list is taken for text: classifying each line would cost more than it saves.
bool mostlyText(std::size_t others, std::size_t keyed) noexcept { return others > keyed / 8 + 64; }

// A line of a list in memory may hold a break, which its written line could not keep.
bool holdsBreak(const NumberShape& shape) noexcept
{
    return shape.head.find_first_of("\r\n") != std::string::npos || shape.tail.find_first_of("\r\n") != std::string::npos;
}

} // namespace

ShapePart& ListForm::addPart(const NumberShape& shape)
{
    ShapePart& part = parts_.emplace_back(shape);
    // Room for the whole text in this shape, asked once; only the first part's is
    // mapped ahead (the others' stays unused address space until it is written).
    part.keys.reserve(expected_ / (shape.length() + 1) + 1);
    if (parts_.size() == 1) Prefault(part.keys.data(), part.keys.capacity() * sizeof(std::uint64_t));
    return part;
}

const char* ListForm::takeRun(const char* p, const char* end)
{
    const std::size_t n = parts_.size();
    if (current_ >= n) return p;
    std::size_t* const rightChecks = checking_ ? &right_ : nullptr;
    for (;;) {
        ShapePart& part = parts_[current_];
        const std::size_t had = part.keys.size();
        if (part.reader.usable()) {
            p = part.reader.readRun(p, end, part.keys, rightChecks);
        } else {
            const std::size_t length = part.shape.length();
            std::uint64_t number;
            while (end - p > static_cast<std::ptrdiff_t>(length) && p[length] == '\n' &&
                   ReadNumber(std::string_view(p, length), part.shape, number)) {
                part.keys.push_back(number);
                check(part, std::string_view(p, length));
                p += length + 1;
            }
        }
        keyed_ += part.keys.size() - had;
        // Shapes mixed line by line (half the ICCIDs padded, shapes in turn).
        if (n < 2) return p;
        const NumberLineReader* readers[kMaxShapes];
        std::vector<std::uint64_t>* keys[kMaxShapes];
        for (std::size_t k = 0; k < n; ++k) readers[k] = &parts_[k].reader, keys[k] = &parts_[k].keys;
        const auto held = [&] {
            std::size_t sum = 0;
            for (std::size_t k = 0; k < n; ++k) sum += keys[k]->size();
            return sum;
        };
        const std::size_t before = held();
        std::size_t last = current_;
        const char* const from = p;
        p = NumberLineReader::readInTurn(readers, keys, n, last, p, end, rightChecks);
        if (p == from) return p;
        keyed_ += held() - before;
        current_ = last;
    }
}

void ListForm::take(std::string_view line)
{
    std::uint64_t number;
    const std::size_t n = parts_.size();
    // The part of the line before first: lines of one shape come in runs.
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t at = current_ + k < n ? current_ + k : current_ + k - n;
        if (ReadNumber(line, parts_[at].shape, number)) {
            parts_[at].keys.push_back(number);
            check(parts_[at], line);
            current_ = at;
            ++keyed_;
            return;
        }
    }
    if (asText_)
        rest_.append(line);
    else
        takeOther(line);
}

void ListForm::takeOther(std::string_view line)
{
    if (line.size() > kShapedDigitLine && IsDigitLine(line)) {
        PackedKey key;
        if (TryPackDigits(line, key)) {
            wide_.push_back(key);
            return;
        }
    } else if (NumberShape shape; ShapeOfLine(line, shape) && !holdsBreak(shape)) {
        const bool refused = std::find(refused_.begin(), refused_.end(), shape) != refused_.end();
        const NumberOrder order = refused ? NumberOrder::No : NumberOrderOf(shape);
        if (!refused && order == NumberOrder::No) {
            if (refused_.size() < 4 * kMaxShapes) refused_.push_back(shape);
        } else if (!refused) {
            if (order == NumberOrder::IfDigitsAlone) awaitVerdict();
            if (parts_.size() < kMaxShapes) {
                std::uint64_t number = 0;   // the line gave the shape: it reads
                ReadNumber(line, shape, number);
                ShapePart& part = addPart(shape);
                part.keys.push_back(number);
                check(part, line);
                current_ = parts_.size() - 1;
                ++keyed_;
                return;
            }
            mixed_ = true;   // a shape past the limit: its lines stay text
        }
    }
    rest_.append(line);
    if (mostlyText(rest_.count(), keyed_)) asText_ = mixed_ = true;
}

ListForm::~ListForm() = default;   // the verdict's thread waited for

void ListForm::awaitVerdict()
{
    provisional_ = true;
    if (verdict_.running() || CollatorBuilt()) return;
    try {
        // Whatever the collator's building throws is thrown again where it is asked for.
        verdict_ = ThreadJob([] {
            try {
                DigitsCollateAlone();
            } catch (...) {
            }
        });
    } catch (const std::bad_alloc&) {
        // No second thread: the collator is built when it is first asked for.
    }
}

void ListForm::settleVerdict()
{
    verdict_.wait();
    if (!provisional_) return;
    provisional_ = false;
    if (DigitsCollateAlone()) return;
    // The collator joins digits to what stands around them: such shapes' lines are text.
    std::string line;
    for (std::size_t at = parts_.size(); at-- > 0;) {
        ShapePart& part = parts_[at];
        if (NumberOrderOf(part.shape) != NumberOrder::IfDigitsAlone) continue;
        line.resize(part.shape.length());
        for (std::uint64_t key : part.keys) {
            WriteNumber(key, part.shape, line.data());
            rest_.append(line);
        }
        parts_.erase(parts_.begin() + static_cast<std::ptrdiff_t>(at));
    }
    current_ = 0;
}

void ListForm::check(const ShapePart& part, std::string_view line) noexcept
{
    if (checking_ && part.reader.twentyDigits()) right_ += LuhnDigitOf19(line.data()) == line[19];
}

void ListForm::settleCheckDigits()
{
    if (!checking_) return;
    checking_ = false;
    twenty_ = 0;
    for (const ShapePart& part : parts_)
        if (part.reader.twentyDigits()) twenty_ += part.keys.size();
    // Lines held as text were not keyed: a list mostly text, or a shape past the limit.
    for (std::size_t i = 0, n = rest_.count(); i < n; ++i) {
        const std::string_view line = rest_.line(i);
        if (line.size() != 20 || !IsDigitLine(line)) continue;
        ++twenty_;
        right_ += LuhnDigitOf19(line.data()) == line[19];
    }
}

void ListForm::sortKeys()
{
    settleCheckDigits();
    settleVerdict();
    for (ShapePart& part : parts_) RadixSort(part.keys.data(), part.keys.size());
    RadixSort(wide_.data(), wide_.size());
}

void ListForm::takeFromRest(const std::vector<NumberShape>& shapes)
{
    if (!mixed_ || rest_.empty()) return;
    std::vector<std::size_t> grown;
    std::vector<std::size_t> index;   // the part of each shape
    for (const NumberShape& shape : shapes) {
        auto it = std::find_if(parts_.begin(), parts_.end(), [&](const ShapePart& p) { return p.shape == shape; });
        if (it == parts_.end()) {
            parts_.emplace_back(shape);
            it = parts_.end() - 1;
        }
        index.push_back(static_cast<std::size_t>(it - parts_.begin()));
    }
    std::vector<bool> gained(parts_.size(), false);
    bool wideGained = false;
    IdList others;
    for (std::size_t i = 0, n = rest_.count(); i < n; ++i) {
        const std::string_view line = rest_.line(i);
        std::uint64_t number;
        PackedKey key;
        bool keyed = false;
        for (std::size_t at : index)
            if (ReadNumber(line, parts_[at].shape, number)) {
                parts_[at].keys.push_back(number);
                gained[at] = keyed = true;
                break;
            }
        if (!keyed && line.size() > kShapedDigitLine && IsDigitLine(line) && TryPackDigits(line, key)) {
            wide_.push_back(key);
            wideGained = keyed = true;
        }
        if (!keyed) others.append(line);
    }
    rest_ = std::move(others);
    for (std::size_t at = 0; at < parts_.size(); ++at)
        if (gained[at]) RadixSort(parts_[at].keys.data(), parts_[at].keys.size());
    if (wideGained) RadixSort(wide_.data(), wide_.size());
    mixed_ = false;
}

std::size_t ListForm::lines() const noexcept
{
    std::size_t n = rest_.count() + wide_.size();
    for (const ShapePart& part : parts_) n += part.keys.size();
    return n;
}

} // namespace morvane::internal
