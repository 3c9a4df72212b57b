// A file appbundle writes into the data folder.
#pragma once

#include <filesystem>
#include <string>

struct DataFile {
    std::filesystem::path relative; // inside the data folder
    std::string contents;
    std::filesystem::path linkTo{}; // when not empty: a symbolic link to it instead
};
