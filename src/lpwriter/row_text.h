// A row built in memory with the calls of the line writer, for rows whose
// text is handed out whole rather than written (the symmetry generators).
#pragma once

#include <string>
#include <string_view>

#include "lpwriter/line_writer.h"

namespace gridlp {

class RowText {
public:
    RowText& text(std::string_view piece) {
        text_ += piece;
        return *this;
    }
    RowText& character(char ch) {
        text_ += ch;
        return *this;
    }
    RowText& number(int value) {
        appendDecimal(text_, value);
        return *this;
    }

    std::string take() { return std::move(text_); }

private:
    std::string text_;
};

}  // namespace gridlp
