#pragma once
// A one-line text field: the text it holds, shown in its label. Where the platform has a keyboard
// field of its own (the web page lays a real input over this one's place, which a phone needs for
// its keyboard) typing arrives through `OnValueChanged` and Enter through `OnSubmit`; the driver
// types through the same two actions.
#include <cstddef>
#include <string>

#include "platform/Component.hpp"
#include "platform/Signal.hpp"
#include "platform/Ui.hpp"

namespace quibrant {

class TextField : public qb::Behaviour<TextField> {
public:
    qb::Ref<qb::Text> label;  ///< shows the text, or `placeholder` while it is empty
    std::string placeholder;
    std::string accessibleName;  ///< what a screen reader calls the field
    std::size_t maxLength = 16;  ///< in characters, as a page's maxlength cuts
    qb::Color textColor, placeholderColor;
    qb::Signal<> onSubmit;

    const std::string& text() const { return text_; }
    /// Sets the text from the game (the saved name as the pop-up opens).
    void setText(std::string text);

    /// The field's whole text after the player typed: cut to `maxLength` characters.
    void OnValueChanged(std::string typed);
    /// Enter in the field.
    void OnSubmit() { onSubmit.invoke(); }

private:
    void refresh();
    std::string text_;
};

}  // namespace quibrant
