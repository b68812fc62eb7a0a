// A real text input of the page over a text field the game draws (the access layer places it where
// the field stands): a phone shows its keyboard only for one. Every change goes to the game as the
// field's whole text, and Enter confirms it. Uses el (page-helpers.js).
function textField(key, getModule) {
    const input = el("input");
    input.type = "text";
    input.autocomplete = "off";
    input.spellcheck = false;
    input.enterKeyHint = "done";
    input.dataset.key = key;
    const [slot, gen] = key.split(":").map(Number);
    const send = (enter) => {
        const m = getModule(), at = m._qb_scratch();
        m.stringToUTF8(input.value, at, 80);  // whole characters only, as many as fit
        m._qb_access_type(slot, gen, at, enter);
    };
    input.addEventListener("input", () => send(0));
    input.addEventListener("keydown", (e) => {
        if (e.key !== "Enter") return;
        e.preventDefault();
        send(1);
    });
    return input;
}
