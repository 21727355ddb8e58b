// Texts are stored behind a varint length; blocks grow from small to 1 MiB so
// that small results stay small and large ones waste little.
#include "core/text_arena.h"

#include <algorithm>
#include <cstring>

namespace quarnel {

namespace {

constexpr std::size_t kFirstBlock = 256;
constexpr std::size_t kLargestBlock = std::size_t{1} << 20;

// Bytes of the length prefix: 127 needs 1, while 128 and 300 need 2.
std::size_t varintSize(std::size_t value) {
    std::size_t size = 1;
    while (value >>= 7) ++size;
    return size;
}

}  // namespace

char* TextArena::reserve(std::size_t need, std::uint64_t& handle) {
    // A text that does not fit leaves the rest of the last block unused; blocks double from 256
    // bytes up to 1 MiB, and a larger text gets a block of its own size.
    if (blocks_.empty() || blocks_.back().size - blocks_.back().used < need) {
        std::size_t next =
            blocks_.empty() ? kFirstBlock : std::min(blocks_.back().size * 2, kLargestBlock);
        Block block;
        block.size = std::max(next, need);
        block.bytes = std::make_unique_for_overwrite<char[]>(block.size);
        blocks_.push_back(std::move(block));
    }
    Block& block = blocks_.back();
    // A text at offset 40 in the third block gets the handle (2 << 32) | 40.
    handle = (static_cast<std::uint64_t>(blocks_.size() - 1) << 32) | block.used;
    char* at = block.bytes.get() + block.used;
    block.used += need;
    return at;
}

std::uint64_t TextArena::append(std::string_view data) {
    std::size_t length = data.size();
    std::uint64_t handle;
    char* out = reserve(varintSize(length) + length, handle);
    // 300 is stored as 0xAC 0x02: its low seven bits with the continuation bit set, then 2.
    do {  // seven bits a byte, low bits first
        unsigned char byte = static_cast<unsigned char>(length & 0x7F);
        length >>= 7;
        *out++ = static_cast<char>(length ? byte | 0x80 : byte);
    } while (length);
    // Skips memcpy for empty data, whose pointer may be null.
    if (!data.empty()) std::memcpy(out, data.data(), data.size());
    return handle;
}

void TextArena::clear() {
    if (blocks_.empty()) return;
    auto largest = std::max_element(blocks_.begin(), blocks_.end(),
                                    [](const Block& a, const Block& b) { return a.size < b.size; });
    // The kept block is refilled from offset 0, so handles returned before clear no longer name
    // valid texts.
    Block kept = std::move(*largest);
    kept.used = 0;
    blocks_.clear();
    blocks_.push_back(std::move(kept));
}

// The view points into the block itself and stays valid until clear, since blocks never move.
std::string_view TextArena::at(std::uint64_t handle) const {
    const Block& block = blocks_[static_cast<std::size_t>(handle >> 32)];
    const char* p = block.bytes.get() + (handle & 0xFFFFFFFFu);
    std::size_t length = 0;
    int shift = 0;
    unsigned char byte;
    do {
        byte = static_cast<unsigned char>(*p++);
        length |= static_cast<std::size_t>(byte & 0x7F) << shift;
        shift += 7;
    } while (byte & 0x80);
    return std::string_view(p, length);
}

}  // namespace quarnel
