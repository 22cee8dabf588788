/*
 * Sorts a list by dividing its lines among the parts of one ListForm, ordering each part by itself
 * and merging them as runs into a new list. The source list is only read, while the runs take over
 * the form's contents by move, so the form must not be used for them afterwards.
 */
#include "engine/internal/FormSort.h"

#include <utility>
#include <vector>

#include "engine/internal/LineSort.h"
#include "engine/internal/ListForm.h"
#include "engine/internal/ResultRuns.h"

namespace morvane::internal {

IdList SortedByForm(const IdList& list)
{
    ListForm form;
    form.expect(list.bufferBytes());
    for (std::size_t i = 0, n = list.count(); i < n; ++i) form.take(list.line(i));
    form.sortKeys();
    // A list that turned out mixed holds some keyed lines in its rest: into their parts.
    std::vector<NumberShape> shapes;
    for (const ShapePart& part : form.parts()) shapes.push_back(part.shape);
    form.takeFromRest(shapes);

    std::vector<Run> runs;
    for (ShapePart& part : form.parts()) {
        if (part.keys.empty()) continue;
        Run run;
        run.kind = Run::Kind::Shape;
        run.shape = part.shape;
        run.keys = std::move(part.keys);
        runs.push_back(std::move(run));
    }
    if (!form.wide().empty()) {
        Run run;
        run.kind = Run::Kind::Wide;
        run.wide = std::move(form.wide());
        runs.push_back(std::move(run));
    }
    if (!form.rest().empty()) {
        // Sorted before the move below, because the merge needs each run already in order.
        SortLines(form.rest());
        Run run;
        run.text = std::move(form.rest());
        runs.push_back(std::move(run));
    }
    IdList sorted;
    // Repeats stay, so the result needs as many lines as the source.
    sorted.reserve(list.count(), list.bufferBytes());
    AppendMerged(runs, sorted);
    return sorted;
}

} // namespace morvane::internal
