#pragma once

#include <string>
#include <vector>

// What a confined bench may read and write, by the rule the README states:
// it reads the system's libraries and fonts, its own installation (the folder
// above its own: dist/), the current folder and every path named on its
// command line; it writes only in the
// current folder, the temporary folder ($TMPDIR, else /tmp) and the folders
// of the paths named on its command line (a path that does not exist yet
// names the folder it would be made in).
struct FilePlan {
    std::vector<std::string> readable;    // read, and run where it is a program
    std::vector<std::string> writable;
};

FilePlan PlanFiles(const std::vector<std::string>& arguments, const std::string& benchFolder);
