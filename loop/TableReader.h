#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <toml++/toml.h>
#include <vector>

// Reading a TOML file's tables by key, for the files a user writes
// (scenarios, aircraft): each refusal names the file, the line and the key.
namespace loop {

// Thrown by a reader's refusal; the reader's caller turns it into its error.
struct TableError {
    std::string message;
};

std::string Where(const std::string& sourceName, const toml::source_region& region);

// The shortest text that reads back as the value, so that a refusal shows the
// number the file holds.
std::string Shown(double value);

// The keys of one table, read by name and type; RefuseOthers then names any
// key that no read asked for, so that a misspelt key is not silently ignored.
class TableReader {
public:
    TableReader(const toml::table& table, std::string path, const std::string& sourceName)
        : table(table), path(std::move(path)), sourceName(sourceName) {}

    std::optional<double> Number(std::string_view key, double lowest, double highest) {
        const toml::node* node = Find(key);
        if (node == nullptr) {
            return std::nullopt;
        }
        const double value = ExactNumber(*node, key);
        if (!(value >= lowest && value <= highest)) {
            Fail(*node, key, Shown(value) + " is out of range (" + Shown(lowest) + " to " + Shown(highest) + ")");
        }
        return value;
    }

    double Number(std::string_view key, double lowest, double highest, double otherwise) {
        return Number(key, lowest, highest).value_or(otherwise);
    }

    std::optional<int64_t> Integer(std::string_view key, int64_t lowest, int64_t highest) {
        const toml::node* node = Find(key);
        if (node == nullptr) {
            return std::nullopt;
        }
        if (!node->is_integer()) {
            Fail(*node, key, "expected a whole number");
        }
        const int64_t value = *node->value_exact<int64_t>();
        if (value < lowest || value > highest) {
            Fail(*node, key,
                 std::to_string(value) + " is out of range (" + std::to_string(lowest) + " to " +
                     std::to_string(highest) + ")");
        }
        return value;
    }

    const toml::table* Table(std::string_view key) {
        const toml::node* node = Find(key);
        if (node != nullptr && !node->is_table()) {
            Fail(*node, key, "expected a table [" + Joined(key) + "]");
        }
        return node != nullptr ? node->as_table() : nullptr;
    }

    // An array of tables ([[key]] in the file), or an empty one.
    std::vector<const toml::table*> Tables(std::string_view key) {
        std::vector<const toml::table*> tables;
        const toml::node* node = Find(key);
        if (node == nullptr) {
            return tables;
        }
        if (!node->is_array_of_tables()) {
            Fail(*node, key, "expected tables [[" + Joined(key) + "]]");
        }
        for (const toml::node& element : *node->as_array()) {
            tables.push_back(element.as_table());
        }
        return tables;
    }

    std::vector<double> Numbers(std::string_view key, size_t most, double lowest, double highest) {
        std::vector<double> numbers;
        const toml::node* node = Find(key);
        if (node == nullptr) {
            return numbers;
        }
        const toml::array* array = node->as_array();
        if (array == nullptr || array->empty() || array->size() > most) {
            Fail(*node, key, "expected a list of 1 to " + std::to_string(most) + " numbers");
        }
        for (const toml::node& element : *array) {
            const double value = ExactNumber(element, key, "expected a list of numbers");
            if (!(value >= lowest && value <= highest)) {
                Fail(element, key, Shown(value) + " is out of range (" + Shown(lowest) + " to " + Shown(highest) + ")");
            }
            numbers.push_back(value);
        }
        return numbers;
    }

    std::optional<std::string> Text(std::string_view key) {
        const toml::node* node = Find(key);
        if (node == nullptr) {
            return std::nullopt;
        }
        if (!node->is_string()) {
            Fail(*node, key, "expected text in quotes");
        }
        return *node->value<std::string>();
    }

    // One of the words given, as its index among them.
    std::optional<size_t> Choice(std::string_view key, std::initializer_list<std::string_view> words) {
        const toml::node* node = Find(key);
        if (node == nullptr) {
            return std::nullopt;
        }
        std::string list;
        size_t index = 0;
        for (std::string_view word : words) {
            if (node->is_string() && *node->value<std::string_view>() == word) {
                return index;
            }
            list += (index++ == 0 ? "" : ", ") + std::string(word);
        }
        Fail(*node, key, "expected one of " + list);
    }

    void RefuseOthers() const {
        for (const auto& [key, node] : table) {
            if (!known.contains(std::string(key.str()))) {
                Fail(node, key.str(), "unknown key");
            }
        }
    }

    std::string Joined(std::string_view key) const { return path.empty() ? std::string(key) : path + "." + std::string(key); }

    [[noreturn]] void Fail(const toml::node& node, std::string_view key, const std::string& problem) const {
        throw TableError{Where(sourceName, node.source()) + ": " + Joined(key) + ": " + problem};
    }

    // A float as written, or an integer that a double holds exactly: a
    // larger one would be flown as some other number.
    double ExactNumber(const toml::node& node, std::string_view key, const char* expected = "expected a number") const {
        if (const std::optional<double> real = node.value_exact<double>()) {
            return *real;
        }
        const std::optional<int64_t> whole = node.value_exact<int64_t>();
        if (!whole) {
            Fail(node, key, expected);
        }
        constexpr int64_t LargestExact = int64_t{1} << 53;
        if (*whole > LargestExact || *whole < -LargestExact) {
            Fail(node, key, std::to_string(*whole) + " is beyond the whole numbers a double holds exactly (2^53)");
        }
        return static_cast<double>(*whole);
    }

    [[noreturn]] void FailTable(const std::string& problem) const {
        throw TableError{Where(sourceName, table.source()) + ": " + path + ": " + problem};
    }

    // Whether any of the keys is in the table; a section that sets none of
    // what it is for does nothing and is refused rather than flown.
    bool HasAny(std::initializer_list<std::string_view> keys) const {
        return std::any_of(keys.begin(), keys.end(), [&](std::string_view key) { return table.contains(key); });
    }

    // A key given as false: "never" where the key otherwise takes a time.
    bool False(std::string_view key) {
        const toml::node* node = Find(key);
        if (node == nullptr || !node->is_boolean()) {
            return false;
        }
        if (*node->value<bool>()) {
            Fail(*node, key, "expected a time, or false for never");
        }
        return true;
    }

    const toml::node* Node(std::string_view key) const { return table.get(key); }

private:
    const toml::node* Find(std::string_view key) {
        known.insert(std::string(key));
        return table.get(key);
    }

    const toml::table& table;
    std::string path;
    const std::string& sourceName;
    std::set<std::string> known;
};

}  // namespace loop
