// Bounded access to the emulated memory for the services: whatever a program
// hands over as a buffer or a name is used only when it lies inside the
// 1 MiB.
#include "pelk/emu/memory.h"

namespace pelk {

std::optional<std::span<uint8_t>> guest_buffer(Memory& m, uint16_t segment, uint16_t offset, uint32_t size) {
    uint32_t start = linear(segment, offset);
    if (start > MEMORY_BYTES || size > MEMORY_BYTES - start)
        return std::nullopt;
    return std::span<uint8_t>(m.data() + start, size);
}

std::optional<std::string> guest_string(const Memory& m, uint16_t segment, uint16_t offset, size_t limit) {
    uint32_t at = linear(segment, offset);
    std::string text;
    for (;; ++at) {
        if (at >= MEMORY_BYTES || text.size() > limit)
            return std::nullopt;
        char c = static_cast<char>(m[at]);
        if (c == '\0')
            return text;
        text += c;
    }
}

} // namespace pelk
