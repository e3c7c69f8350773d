#include "host/VariableStore.h"

double VariableStore::Get(int32_t token) const {
    auto found = values.find(token);
    return found != values.end() ? found->second : 0.0;
}

void VariableStore::Set(int32_t token, double value) {
    values[token] = value;
}
