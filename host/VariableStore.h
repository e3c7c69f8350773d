#pragma once

#include <cstdint>
#include <map>

// The host's simulation variables, token to value; a token never set reads 0.
class VariableStore {
public:
    double Get(int32_t token) const;
    void Set(int32_t token, double value);
    const std::map<int32_t, double>& All() const { return values; }

private:
    std::map<int32_t, double> values;
};
