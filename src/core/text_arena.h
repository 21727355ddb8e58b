// Append-only storage for the texts and bytes of one column. Blocks never
// move, so growing costs no copy and a stored text keeps its address.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace quarnel {

class TextArena {
public:
    // The handle of the stored copy: block index in the high half, offset in the low.
    std::uint64_t append(std::string_view data);
    std::string_view at(std::uint64_t handle) const;
    // Forgets every stored text but keeps the largest block, so that a
    // buffer refilled batch after batch stops allocating.
    void clear();

private:
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
        std::size_t used = 0;
    };
    char* reserve(std::size_t need, std::uint64_t& handle);

    std::vector<Block> blocks_;
};

}  // namespace quarnel
