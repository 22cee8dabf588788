#pragma once
// The set operations' names and the sink their results are written to: on the ground
// floor, so that the pipeline's internals, which walk and write, need nothing of the
// pipeline above them (SetOperations.h).

#include <functional>
#include <string_view>

namespace morvane {

enum class SetOperation {
    Intersect,                // lines in both lists, min(a, b) copies of each
    Unite,                    // every line of either list, once (the empty line only beside a non-empty one)
    Subtract,                 // lines of x that y does not match, max(x - y, 0) copies of each
    ComplementIntersection,   // every line that does not occur equally often in both lists, once
};

// Receives a result's text in blocks of whole lines, each line followed by LF; false
// stops the writing. A block is valid during the call only.
using BlockSink = std::function<bool(std::string_view block)>;

} // namespace morvane
