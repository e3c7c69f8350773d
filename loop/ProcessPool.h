#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace loop {

// Runs work(0) .. work(count - 1) spread over `jobs` forked processes (the
// host's stand-in flies one flight at a time in a process), and returns
// each one's text in index order. An index's work depends on the index
// alone, so the answer does not depend on the number of jobs. `progress`
// is told in this process as results come in. Empty, with the reason, if a
// worker dies or fails.
std::optional<std::vector<std::string>> RunInProcesses(size_t count, unsigned jobs,
                                                       const std::function<std::string(size_t)>& work,
                                                       const std::function<void(size_t done, size_t count)>& progress,
                                                       std::string* error);

// A result's numbers as text for the trip between processes, NaN for a
// figure that is not there, and back.
std::string NumbersText(std::initializer_list<double> numbers);
std::vector<double> NumbersIn(const std::string& text);

// The processors this process may run on (taskset's set), at least one.
unsigned UsableProcessors();

}  // namespace loop
