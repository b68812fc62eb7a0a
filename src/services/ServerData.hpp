#pragma once
// Sends one request of its own at start (and on sendAppReqest) and only logs the answer. App-wide.
#include <cstdint>
#include <string>

#include "platform/Component.hpp"
#include "platform/Signal.hpp"

namespace quibrant {

class ServerData : public qb::Behaviour<ServerData> {
public:
    void setUrl(std::string u) { url = std::move(u); }

private:
    std::string url;

public:
    // Declared for the app's and the units' identifiers; nothing fills or reads them.
    static inline std::string SDAppID, SDOpenAdID, SDBannerID, SDInterID, SDVideoID;
    static inline int32_t SDMode = 0, SDIsTestAds = 0, SDIsUpdate = 0;
    static inline std::string SDAppVersion;
    /// Back to their first values, as in a new process.
    static void resetValues();
    qb::Signal<> OnReceived;  ///< never raised
    static inline qb::Ref<ServerData> inst;

private:
    qb::Ref<qb::GameObject> UpdatePanel;  ///< never shown

public:
    void awake() override;
    void start() override;
    void sendAppReqest();
    qb::Routine SendPostReqest();
    void OnClickUpdate();
};

}  // namespace quibrant
