// The line walk of LineSort.h: a template over the operation's table.

#include "engine/internal/Walk.h"

namespace morvane::internal {

// A sorted list seen by the walk: each line classified when the walk first reaches it.
class ClassifiedLines {
public:
    explicit ClassifiedLines(const IdList& list) : list_(list) {}
    std::size_t size() const noexcept { return list_.count(); }
    ClassifiedLine operator[](std::size_t i) const
    {
        if (i != cached_) {
            current_ = {list_.line(i), ClassOf(list_.line(i))};
            cached_ = i;
        }
        return current_;
    }

private:
    const IdList& list_;
    mutable std::size_t cached_ = static_cast<std::size_t>(-1);
    mutable ClassifiedLine current_;
};

template <bool once>
class LineOut {
public:
    explicit LineOut(IdList& result) : result_(result) {}
    void put(const ClassifiedLine& line, bool keep)
    {
        if (!keep) return;
        if constexpr (once)
            if (result_.count() && result_.line(result_.count() - 1) == line.text) return;
        result_.append(line.text);
    }

private:
    IdList& result_;
};

template <class Steps>
void WalkLines(const IdList& x, const IdList& y, IdList& result)
{
    LineOut<Steps::once> out(result);
    Walk<Steps>(ClassifiedLines(x), ClassifiedLines(y), ClassifiedOrder(), out);
}

} // namespace morvane::internal
