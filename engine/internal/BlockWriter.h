#pragma once
// A result's lines gathered into blocks of about a megabyte for a sink (standard
// output, a file, an editor): one call of the sink a block, not a line.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "engine/internal/KeyedOutput.h"
#include "engine/OperationTypes.h"

namespace morvane::internal {

// Collects lines into a block of about a megabyte and hands full blocks to the sink.
class BlockWriter {
public:
    explicit BlockWriter(const BlockSink& sink) : sink_(sink), block_(new char[kBlock]) {}

    bool line(std::string_view text)
    {
        if (text.size() + 1 > kBlock) {   // a long line goes on its own
            if (!flush()) return false;
            std::string whole(text);
            whole += '\n';
            return ok_ = sink_(whole);
        }
        char* out = room(text.size() + 1);
        if (!out) return false;
        if (!text.empty()) std::memcpy(out, text.data(), text.size());
        out[text.size()] = '\n';
        used_ += text.size() + 1;
        return true;
    }
    bool keys(NumberLineWriter& writer, const std::uint64_t* key, const std::uint64_t* end)
    {
        const std::size_t bytes = writer.lineBytes();
        for (; key != end; ++key) {
            char* out = room(bytes);
            if (!out) return false;
            writer.write(*key, out);
            used_ += bytes;
        }
        return true;
    }
    bool key(NumberLineWriter& writer, std::uint64_t key)
    {
        char* out = room(writer.lineBytes());
        if (!out) return false;
        writer.write(key, out);
        used_ += writer.lineBytes();
        return true;
    }
    bool flush()
    {
        if (ok_ && used_) ok_ = sink_(std::string_view(block_.get(), used_));
        used_ = 0;
        return ok_;
    }

private:
    // Room for `bytes` more, the block handed on first if need be; null if the sink stopped.
    char* room(std::size_t bytes)
    {
        if (used_ + bytes > kBlock && !flush()) return nullptr;
        return block_.get() + used_;
    }

    static constexpr std::size_t kBlock = 1 << 20;
    const BlockSink& sink_;
    std::unique_ptr<char[]> block_;
    std::size_t used_ = 0;
    bool ok_ = true;
};

} // namespace morvane::internal
