#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <map>

// The host's simulation variables, token to value; a token never set reads 0.
// The tokens of the simulator's range sit in a table, so that a lookup costs a
// few instructions and no write allocates; any others in a map.
class VariableStore {
public:
    double Get(int32_t token) const {
        return InTable(token) ? table[static_cast<uint32_t>(token)] : Other(token);
    }
    void Set(int32_t token, double value);

    // Every token set, in order of token.
    template <typename Visit>
    void ForEach(Visit visit) const {
        auto other = others.begin();
        for (; other != others.end() && other->first < 0; ++other) {
            visit(other->first, other->second);
        }
        for (uint32_t word = 0; word < std::size(inTable); ++word) {
            for (uint64_t bits = inTable[word]; bits != 0; bits &= bits - 1) {
                const uint32_t token = word * 64 + static_cast<uint32_t>(std::countr_zero(bits));
                visit(static_cast<int32_t>(token), table[token]);
            }
        }
        for (; other != others.end(); ++other) {
            visit(other->first, other->second);
        }
    }

private:
    static constexpr uint32_t TableSize = 1024;
    static bool InTable(int32_t token) { return static_cast<uint32_t>(token) < TableSize; }
    double Other(int32_t token) const;

    std::array<double, TableSize> table{};
    std::array<uint64_t, TableSize / 64> inTable{};  // a bit per token that was set
    std::map<int32_t, double> others;
};
