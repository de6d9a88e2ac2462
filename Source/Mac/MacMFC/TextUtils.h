// Small integer arithmetic and splitting and joining of text.
#pragma once

#include <string>
#include <vector>

namespace nv {

// Greatest common divisor by Euclid's algorithm from the larger and the smaller argument; a zero argument
// gives the other one.
int GCD(int a, int b);
// a * b / GCD(a, b); 0 when either argument is 0, and the nearest 32-bit value when the result is larger.
int LCM(int a, int b);

// The pieces between separators, as std::getline reads them: "a,b," gives a and b, ",a" gives "" and a,
// "" gives none.
std::vector<std::string> SplitString(const std::string& text, char separator);
// The pieces one after another, the separator before each piece after the first, but only once the text built
// so far is not empty.
std::string JoinString(const std::vector<std::string>& pieces, char separator);

} // namespace nv
