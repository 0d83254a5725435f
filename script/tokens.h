// Splits one line of a scenario file into words. Words are separated by
// blanks or tabs; `#` outside double quotes starts a comment (except in a
// colour word #RRGGBB: six hex digits standing as a word); a word in
// double quotes is a text value in which \" stands for a quote and \\ for a
// backslash (any other backslash stands for itself, so Windows paths can be
// written as they are).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dp::script {

struct Token {
  std::string text;
  bool quoted = false;  // written in double quotes: a text value
};

// Splits the line into tokens. False with error set for a text value
// without its closing quote, or quotes glued to other characters.
bool SplitLine(std::string_view line, std::vector<Token>& out, std::string& error);

// Writes a text value back in the scenario's own quoting ("a \"b\"").
std::string Quote(std::string_view text);

}  // namespace dp::script
