/*
 * Turns the text of a grid size into row and column counts: the text is split at its first cross,
 * each side is parsed strictly, and the product is then bounded so that a cell count fits in an
 * int.
 */
#include "grid_text.h"

#include <charconv>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace gridlp::cli {

namespace {

int sidePart(std::string_view text, const std::string& whole, const char* what) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars skips no blanks and takes no plus sign, and the end check refuses trailing text:
    // "5x6x7" fails because its column part is "6x7".
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1)
        throw std::invalid_argument("'" + whole + "' is no grid: the " + what +
                                    " must be a whole number of at least 1 (a grid is ROWSxCOLUMNS, as 5x6, or N "
                                    "for N x N)");
    return value;
}

}  // namespace

GridChoice parseGridChoice(const std::string& text) {
    const std::string_view view(text);
    std::size_t cross = view.find_first_of("xX");
    std::size_t crossLength = 1;
    if (cross == std::string_view::npos) {
        cross = view.find("\xC3\x97");  // the multiplication sign
        // The sign is two bytes in UTF-8, so in "5×6" the columns start at offset 3.
        crossLength = 2;
    }
    GridChoice grid;
    if (cross == std::string_view::npos) {
        grid.rows = grid.columns = sidePart(view, text, "side");
    } else {
        grid.rows = sidePart(view.substr(0, cross), text, "row count");
        grid.columns = sidePart(view.substr(cross + crossLength), text, "column count");
    }
    // Widened before multiplying, since 50000 x 50000 would overflow an int.
    if (static_cast<long long>(grid.rows) * grid.columns > std::numeric_limits<int>::max())
        throw std::invalid_argument("'" + text + "' is no grid gridlp can hold: " + std::to_string(grid.rows) +
                                    " x " + std::to_string(grid.columns) + " cells is more than 2^31 - 1");
    return grid;
}

}  // namespace gridlp::cli
