/*
 * Turns a badge's number and stored date into the row's two texts, skipping either text whose
 * reference gives null and still filling the other.
 */
#include "rewards/BadgeElement.hpp"

#include "board/AbbrevationUtility.hpp"
#include "rewards/BadgeDate.hpp"

namespace quibrant {

void BadgeElement::SetData(int64_t _number, const std::string& _date) {
    if (qb::Text* t = numberText.get()) t->text = AbbrevationUtility::AbbreviateNumber(_number);
    const std::optional<BadgeDate> d = BadgeDate::read(_date);
    if (qb::Text* t = dateText.get()) t->text = d ? d->relativeTo(BadgeDate::today()) : "";
}

}  // namespace quibrant
