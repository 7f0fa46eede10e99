// An environment block as the kernel keeps it and `env -0` prints it: "NAME=value" texts, each
// ended by a NUL.
#pragma once

#include <string>
#include <utility>
#include <vector>

// The variables of one environment: (name, value) as the bytes were, in their order.
using EnvPairs = std::vector<std::pair<std::string, std::string>>;

// Splits a block into its variables. A text without "=" is no variable: it is left out and
// counted in withoutEquals. As in the environment a program starts with, "=x" is a variable
// with an empty name. A last text without its NUL counts as well.
EnvPairs SplitEnvironBlock(const std::string& block, size_t* withoutEquals = nullptr);
