// The kernel's share of a set operation on two files and nothing else, as a yardstick
// for morvane-sets' system time: both inputs mapped and every page touched (on two
// threads, as morvane-sets reads them), fresh memory for the keys and their sort
// scratch, and the result's bytes written to standard output in 1 MB blocks.
//
// Usage: morvane-bench-kernel-floor A B KEY_MEMORY_MB RESULT_MB > FILE
// Its system time (GNU time) is what morvane-sets cannot go below on these files; its
// user time is next to nothing.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kWindow = std::size_t(16) << 20;
constexpr std::size_t kPage = 4096;

// Touches every page of the file through 16 MB windows, then half the key memory.
unsigned long readOne(const char* path, std::size_t keyBytes)
{
    unsigned long sum = 0;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        std::perror(path);
        std::exit(2);
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    for (std::size_t at = 0; at < size; at += kWindow) {
        const std::size_t length = std::min(kWindow, size - at);
        void* mapped = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, static_cast<off_t>(at));
        if (mapped == MAP_FAILED) {
            std::perror(path);
            std::exit(2);
        }
        const auto* bytes = static_cast<const unsigned char*>(mapped);
        for (std::size_t k = 0; k < length; k += kPage) sum += bytes[k];
        ::munmap(mapped, length);
    }
    ::close(fd);
    std::vector<unsigned char> keys(keyBytes);   // zeroed: every page written
    for (std::size_t k = 0; k < keyBytes; k += kPage) sum += keys[k];
    return sum;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fputs("Usage: morvane-bench-kernel-floor A B KEY_MEMORY_MB RESULT_MB > FILE\n", stderr);
        return 2;
    }
    const std::size_t keyBytes = std::strtoull(argv[3], nullptr, 10) << 20;
    const std::size_t resultBytes = std::strtoull(argv[4], nullptr, 10) << 20;
    unsigned long sumB = 0;
    std::thread readerB([&] { sumB = readOne(argv[2], keyBytes / 2); });
    const unsigned long sumA = readOne(argv[1], keyBytes / 2);
    readerB.join();
    std::vector<char> block(std::size_t(1) << 20, '7');
    for (std::size_t done = 0; done < resultBytes; done += block.size())
        if (::write(STDOUT_FILENO, block.data(), std::min(block.size(), resultBytes - done)) < 0) return 2;
    return (sumA + sumB) == 1 ? 1 : 0;   // keeps the reads from being optimised away
}
