#pragma once
// The share sheet on the web: the Web Share API where the browser has it, otherwise the text copied to
// the clipboard (reported as ShareSheet::kCopied).
#include <functional>
#include <string>

#include "platform/Function.hpp"
#include "platform/Services.hpp"
#include "ports/web/IdMap.hpp"

namespace qb::web {

class WebShare : public ShareSheet {
public:
    void share(const std::string& subject, const std::string& text, const std::string& url,
               qb::Function<void(const std::string&, const std::string&)> done) override;
    /// The page's answer to share `id`.
    void complete(int id, const std::string& result, const std::string& app);

private:
    int nextId_ = 1;
    IdMap<qb::Function<void(const std::string&, const std::string&)>> pending_;
};

WebShare& webShare();

}  // namespace qb::web
