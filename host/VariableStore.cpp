#include "host/VariableStore.h"

double VariableStore::Other(int32_t token) const {
    auto found = others.find(token);
    return found != others.end() ? found->second : 0.0;
}

void VariableStore::Set(int32_t token, double value) {
    if (InTable(token)) {
        table[static_cast<uint32_t>(token)] = value;
        inTable[static_cast<uint32_t>(token) / 64] |= uint64_t{1} << (static_cast<uint32_t>(token) % 64);
    } else {
        others[token] = value;
    }
}
