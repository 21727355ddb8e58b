// Compound documents: a 512-byte header, sector chains through the FAT (its
// sectors listed in the header and in DIFAT sectors), 128-byte directory
// entries, and the mini stream for streams under the cutoff size.
#include "data/filedata/compound_file.h"

#include <vector>

#include "core/little_endian.h"
#include "data/connection_string.h"
#include "data/data_error.h"

namespace quarnel {

namespace {

constexpr std::string_view kSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
// kEndOfChain stops a chain walk; kFreeSector marks unused slots, which are skipped when the FAT
// sectors are listed, and it also means "no chain" in wholeChain.
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kEntrySize = 128;

// Every structural check ends here, so any kind of damage reaches the caller as the same
// DataError.
[[noreturn]] void damaged() {
    throw DataError("Il file è danneggiato: il contenitore del documento non è leggibile.");
}

class Container {
public:
    // Only a view is kept, so the caller's bytes must outlive the Container. The word at 0x1E is
    // the sector size as a power of two and the word at 0x20 the mini sector size. For example, 9
    // and 6 give 512-byte sectors and 64-byte mini sectors.
    explicit Container(std::string_view bytes) : bytes_(bytes) {
        const unsigned shift = u16(0x1E);
        const unsigned miniShift = u16(0x20);
        // Shifts from 7 to 16 keep sectors between 128 bytes and 64 KiB. A mini sector larger than
        // a sector is refused.
        if (shift < 7 || shift > 16 || miniShift > shift) damaged();
        sectorSize_ = std::size_t(1) << shift;
        miniSectorSize_ = std::size_t(1) << miniShift;
        miniCutoff_ = u32(0x38);
        // Must come last: readFat locates the FAT sectors with sectorSize_.
        readFat();
    }

    // The sectors of a chain up to size bytes; exact: the chain must hold them all.
    std::string chain(std::uint32_t first, std::size_t size, bool exact = true) const {
        // Sector n starts at (n + 1) * sectorSize_ because the header takes the first slot. With
        // 512-byte sectors, sector 0 is at byte 512.
        std::string out;
        std::uint32_t sector = first;
        std::size_t steps = 0;
        while (sector != kEndOfChain && out.size() < size) {
            const std::size_t at = (static_cast<std::size_t>(sector) + 1) * sectorSize_;
            // The step count can never exceed the number of FAT entries in a real chain, so a
            // looping chain throws instead of spinning. Refusing at == size also means each step
            // adds at least one byte.
            if (sector >= fat_.size() || at >= bytes_.size() || ++steps > fat_.size()) damaged();
            // The last sector adds only the bytes still wanted, and substr clips a sector cut off
            // by the end of the file.
            out.append(bytes_.substr(at, std::min(sectorSize_, size - out.size())));
            sector = fat_[sector];
        }
        // wholeChain passes exact = false: it asks for the largest possible size and takes
        // whatever the chain holds.
        if (exact && out.size() < size) damaged();
        return out;
    }

    std::string miniChain(std::uint32_t first, std::size_t size, const std::string& miniStream,
                          const std::vector<std::uint32_t>& miniFat) const {
        std::string out;
        std::uint32_t sector = first;
        std::size_t steps = 0;
        while (sector != kEndOfChain && out.size() < size) {
            // Mini sectors are numbered from 0 inside the root entry's stream, with no header slot
            // to skip, and the mini FAT links them.
            const std::size_t at = static_cast<std::size_t>(sector) * miniSectorSize_;
            if (sector >= miniFat.size() || at >= miniStream.size() || ++steps > miniFat.size())
                damaged();
            out.append(miniStream, at, std::min(miniSectorSize_, size - out.size()));
            sector = miniFat[sector];
        }
        // Unlike chain, this walk is always exact, so a mini chain that ends early is damage.
        if (out.size() < size) damaged();
        return out;
    }

    // The directory is the whole chain that starts at the sector named at 0x30, and its entries
    // are scanned in order. The root entry (type 5) supplies the mini stream. A small matching
    // stream found before any root entry therefore meets an empty rootStream, and miniChain
    // throws.
    std::optional<std::string> stream(std::initializer_list<std::string_view> names) const {
        const std::string directory = wholeChain(u32(0x30));
        std::string rootStream;
        std::vector<std::uint32_t> miniFat;
        // The mini FAT is read at most once, and only when a matching stream is small enough to
        // need it.
        bool miniRead = false;
        for (std::size_t at = 0; at + kEntrySize <= directory.size(); at += kEntrySize) {
            const std::string_view entry = std::string_view(directory).substr(at, kEntrySize);
            const unsigned type = static_cast<unsigned char>(entry[0x42]);
            const std::size_t size = static_cast<std::size_t>(readLittleEndian(entry, 0x78, 4));
            const auto start = static_cast<std::uint32_t>(readLittleEndian(entry, 0x74, 4));
            if (type == 5) {  // the root: its chain is the mini stream
                // A declared size larger than the whole file can't be real, so it is refused
                // before any chain is read for it.
                if (size > bytes_.size()) damaged();
                rootStream = chain(start, size);
                continue;
            }
            // Only stream entries (type 2) whose name matches are read; storages and other entries
            // are passed over.
            if (type != 2 || !matches(entryName(entry), names)) continue;
            if (size > bytes_.size()) damaged();
            // With the usual 4096-byte cutoff, a 4096-byte stream comes from the FAT chain and a
            // 4095-byte one from the mini stream.
            if (size >= miniCutoff_) return chain(start, size);
            if (!miniRead) {
                // The mini FAT's chain starts at the sector named at 0x3C. Each 4-byte entry names
                // the next mini sector.
                const std::string table = wholeChain(u32(0x3C));
                for (std::size_t i = 0; i + 4 <= table.size(); i += 4)
                    miniFat.push_back(static_cast<std::uint32_t>(readLittleEndian(table, i, 4)));
                miniRead = true;
            }
            return miniChain(start, size, rootStream, miniFat);
        }
        // No matching stream entry in the directory.
        return std::nullopt;
    }

private:
    std::uint32_t u16(std::size_t at) const {
        return static_cast<std::uint32_t>(readLittleEndian(bytes_, at, 2));
    }
    std::uint32_t u32(std::size_t at) const {
        return static_cast<std::uint32_t>(readLittleEndian(bytes_, at, 4));
    }

    std::string wholeChain(std::uint32_t first) const {
        // A header field holding either marker means the table or directory has no sectors.
        if (first == kEndOfChain || first == kFreeSector) return {};
        // fat_.size() * sectorSize_ is the most any chain can hold, so the walk ends only at
        // end-of-chain or on damage.
        return chain(first, fat_.size() * sectorSize_, false);
    }

    void readFat() {
        std::vector<std::uint32_t> fatSectors;
        // The header holds 109 four-byte FAT sector numbers from 0x4C. The last one ends at 0x4C +
        // 4 * 108 + 4 = 512, the header's size.
        for (std::size_t i = 0; i < 109; ++i) {
            const std::uint32_t sector = u32(0x4C + 4 * i);
            if (sector != kFreeSector) fatSectors.push_back(sector);
        }
        const std::size_t sectors = bytes_.size() / sectorSize_;
        std::uint32_t difat = u32(0x44);
        // Further FAT sector numbers come from the DIFAT chain that starts at 0x44. The last 4
        // bytes of each DIFAT sector name the next one.
        for (std::size_t steps = 0; difat != kEndOfChain && difat != kFreeSector; ++steps) {
            const std::size_t at = (static_cast<std::size_t>(difat) + 1) * sectorSize_;
            // A DIFAT chain longer than the file has sectors must loop, so it is refused.
            if (steps > sectors || at + sectorSize_ > bytes_.size()) damaged();
            // The strict < keeps the trailing link word out of the list of FAT sectors.
            for (std::size_t i = 0; i + 4 < sectorSize_; i += 4) {
                const std::uint32_t sector = u32(at + i);
                if (sector != kFreeSector) fatSectors.push_back(sector);
            }
            difat = u32(at + sectorSize_ - 4);
        }
        for (std::uint32_t sector : fatSectors) {
            const std::size_t at = (static_cast<std::size_t>(sector) + 1) * sectorSize_;
            if (at + sectorSize_ > bytes_.size()) damaged();
            for (std::size_t i = 0; i < sectorSize_; i += 4) fat_.push_back(u32(at + i));
            // Caps the FAT at the file's sector count plus one sector's worth, so a header that
            // lists sectors again and again can't grow memory without bound.
            if (fat_.size() > sectors + sectorSize_) damaged();
        }
    }

    static std::string entryName(std::string_view entry) {
        // The name is UTF-16LE in the entry's first 64 bytes. The byte length at 0x40 is capped at
        // 64, and reading stops at a zero unit.
        const std::size_t length = std::min<std::size_t>(readLittleEndian(entry, 0x40, 2), 64);
        std::string name;
        for (std::size_t i = 0; i + 1 < length; i += 2) {
            const auto unit = static_cast<unsigned>(readLittleEndian(entry, i, 2));
            if (unit == 0) break;
            // Non-ASCII units become '?', so only ASCII names can match the names asked for.
            name += unit < 0x80 ? static_cast<char>(unit) : '?';
        }
        return name;
    }

    static bool matches(const std::string& name, std::initializer_list<std::string_view> names) {
        for (std::string_view wanted : names)
            if (equalsIgnoreCase(name, wanted)) return true;
        return false;
    }

    std::string_view bytes_;
    // Placeholders: the constructor always replaces these with the header's values.
    std::size_t sectorSize_ = 512;
    std::size_t miniSectorSize_ = 64;
    std::size_t miniCutoff_ = 4096;
    std::vector<std::uint32_t> fat_;
};

}  // namespace

bool isCompoundFile(std::string_view bytes) {
    // A full 512-byte header is required, so the Container's fixed-offset header reads all stay
    // inside the bytes.
    return bytes.size() >= kHeaderSize && bytes.substr(0, 8) == kSignature;
}

std::optional<std::string> readCompoundStream(std::string_view bytes,
                                              std::initializer_list<std::string_view> names) {
    if (!isCompoundFile(bytes)) return std::nullopt;
    // The Container lives only for this call; damage throws from its constructor or from stream().
    return Container(bytes).stream(names);
}

}  // namespace quarnel
