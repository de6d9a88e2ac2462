/*
 * Integer and text helpers that keep no state; LCM builds on GCD, and JoinString gives back what
 * SplitString took apart only when the text has no leading or trailing separator.
 */
#include "Source/Mac/MacMFC/TextUtils.h"

#include <climits>
#include <sstream>

namespace nv {

int GCD(int a, int b) {
    if (a == 0)
        return b;
    if (b == 0)
        return a;
    int larger = a > b ? a : b;
    int smaller = a > b ? b : a;
    while (smaller != 0) {
        // INT_MIN % -1 overflows; its remainder is 0 like every remainder by -1.
        const int remainder = smaller == -1 ? 0 : larger % smaller;
        larger = smaller;
        smaller = remainder;
    }
    return larger;
}

int LCM(int a, int b) {
    const int divisor = GCD(a, b);
    if (a == 0 || b == 0 || divisor == 0)
        return 0;
    // Dividing first and multiplying in 64 bits keeps the product within 2^62, so it can be
    // clamped afterwards: for 4 and 6 it is 4 / 2 * 6 = 12.
    const long long result = static_cast<long long>(a) / divisor * b;
    if (result > INT_MAX)
        return INT_MAX;
    if (result < INT_MIN)
        return INT_MIN;
    return static_cast<int>(result);
}

std::vector<std::string> SplitString(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::istringstream stream(text);
    std::string piece;
    while (std::getline(stream, piece, separator))
        pieces.push_back(piece);
    return pieces;
}

std::string JoinString(const std::vector<std::string>& pieces, char separator) {
    std::string text;
    for (size_t i = 0; i < pieces.size(); ++i) {
        // Leading empty pieces leave no trace, later ones do: with a comma, "" and "a" give "a",
        // but "a", "" and "b" give "a,,b".
        if (i > 0 && !text.empty())
            text += separator;
        text += pieces[i];
    }
    return text;
}

} // namespace nv
