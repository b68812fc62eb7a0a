#include "shell/TextField.hpp"

namespace quibrant {

void TextField::setText(std::string text) {
    // Whole UTF-8 characters only: a byte is a character's first unless it is 10xxxxxx.
    std::size_t characters = 0, end = 0;
    for (; end < text.size(); ++end)
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && ++characters > maxLength) break;
    text.resize(end);
    text_ = std::move(text);
    refresh();
}

void TextField::OnValueChanged(std::string typed) { setText(std::move(typed)); }

void TextField::refresh() {
    qb::Text* t = label.get();
    if (!t) return;
    t->text = text_.empty() ? placeholder : text_;
    t->color = text_.empty() ? placeholderColor : textColor;
}

}  // namespace quibrant
