#include "host/render/ElementInputs.h"

#include <bit>
#include <cstring>

#include "host/ElementKinds.h"

bool TakeInputs(ElementInputs& kept, const ElementState& element) {
    bool same = kept.record == element.record;
    kept.record = element.record;
    // The host checked at install that the whole record of its kind lies in the module.
    const ElementKindRecord* kind = ElementKindRecordOf(element.kind);
    const size_t size = kind != nullptr && element.record != nullptr ? kind->recordSize : 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(element.record);
    if (kept.recordBytes.size() != size || (size > 0 && std::memcmp(kept.recordBytes.data(), bytes, size) != 0)) {
        same = false;
        kept.recordBytes.assign(bytes, bytes + size);
    }
    if (kept.shownBits.size() != element.sources.size()) {
        same = false;
        kept.shownBits.resize(element.sources.size());
    }
    for (size_t i = 0; i < element.sources.size(); ++i) {
        const uint64_t bits = std::bit_cast<uint64_t>(element.sources[i].shown);
        same = same && kept.shownBits[i] == bits;
        kept.shownBits[i] = bits;
    }
    if (kept.text != element.text) {
        same = false;
        kept.text = element.text;
    }
    return same;
}
