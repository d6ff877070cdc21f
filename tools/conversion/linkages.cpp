/*
 * Fetches two kinds of linkage from an element and decodes their bytes. StyleName and Building
 * look the block up by number and give nothing when it is absent; the Decode functions work on
 * bare bytes.
 */
#include "tools/conversion/linkages.h"

#include <cmath>
#include <cstring>

#include "vqad/model/mb_element.h"
#include "vcl/text_file.h"

namespace convlink {

std::string DecodeStyleName(const std::uint8_t* data, std::size_t n) {
    if (!data) return {};
    // The length is capped before the search for NUL, so at most 64 bytes are read.
    n = std::min(n, kStyleNameMax);
    const void* nul = std::memchr(data, 0, n);
    if (nul) n = static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - data);
    return vcl::DecodeText(std::string(reinterpret_cast<const char*>(data), n));
}

std::optional<BuildingRecord> DecodeBuilding(const std::uint8_t* data, std::size_t n) {
    if (!data || n < kBuildingSize) return std::nullopt;
    auto real = [&](std::size_t at) {
        std::uint64_t bits = 0;
        // Built from the highest byte down, so the result does not depend on the host's byte
        // order.
        for (int i = 7; i >= 0; --i) bits = (bits << 8) | data[at + i];
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    };
    BuildingRecord r;
    const std::uint8_t flags = data[18];
    r.a = real(0);
    r.b = real(8);
    r.c = data[16];
    // Byte 18 is shared: bits 0-2 belong to D, bits 3-6 are flags. Bytes 0x34, 0x0A give 0x0A34 &
    // 0x7FF = 564, and bit 3 marks A absent.
    r.d = (data[17] | (data[18] << 8)) & 0x7FF;
    r.hasA = !(flags & 0x08) && std::isfinite(r.a);
    r.hasB = !(flags & 0x10) && std::isfinite(r.b);
    r.hasC = !(flags & 0x20);
    r.hasD = !(flags & 0x40);
    return r;
}

std::optional<std::string> StyleName(const TMBElement& el) {
    const TAttribDataContainer* data = el.Hasattribdata();
    const std::vector<std::uint8_t>* block = data ? data->get(kStyleName) : nullptr;
    if (!block) return std::nullopt;
    return DecodeStyleName(block->data(), block->size());
}

std::optional<BuildingRecord> Building(const TMBElement& el) {
    const TAttribDataContainer* data = el.Hasattribdata();
    const std::vector<std::uint8_t>* block = data ? data->get(kBuilding) : nullptr;
    if (!block) return std::nullopt;
    return DecodeBuilding(block->data(), block->size());
}

}  // namespace convlink
