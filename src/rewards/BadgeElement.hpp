#pragma once
// One row of the badge screen: the badge's number and its day.
#include <cstdint>
#include <string>

#include "platform/Component.hpp"
#include "platform/Ui.hpp"

namespace quibrant {

class BadgeElement : public qb::Behaviour<BadgeElement> {
public:
    qb::Ref<qb::Text> numberText;
    qb::Ref<qb::Text> dateText;

    void requiredReferences(qb::RequiredRefs& r) const override {
        r.of("BadgeElement")("numberText", numberText)("dateText", dateText);
    }

    /// The abbreviated number and "Today", "Yesterday" or the month and day; a date that cannot be
    /// read leaves the day empty.
    void SetData(int64_t _number, const std::string& _date);
};

}  // namespace quibrant
