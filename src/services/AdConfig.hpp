#pragma once
// The remote ad configuration document, read by exact field name: `Root_Ad` holds one `DataAD`.
#include <optional>
#include <string>

namespace quibrant {

struct DataAD {
    std::string AM_App_ID;  ///< carried, not read
    std::string AM_Banner_Id;
    std::string AM_Interstitial_Id;
    std::string AM_OpenApp_id;
    std::string AM_Rewarded_Id;
    std::string App_Version;  ///< the newest published version, a decimal number such as "1.0"
    std::string App_iosLink;
    std::string App_androidLink;
    std::string Adstatus;    ///< carried, not read
    bool AppRemove = false;  ///< carried, not read
    bool isTestMode = false;
};

struct Root_Ad {
    DataAD Data_AD;
};

/// What reading the document gave: no record (the document is `null`), a record, or a failure text.
struct AdConfigRead {
    bool isNull = false;
    std::optional<Root_Ad> root;
    std::string failure;
};

/// Parses `text`. Undeclared keys are ignored; a declared key of `DataAD` that is absent leaves its field
/// empty (false for the booleans). A document without its `Data_AD` record, or with a declared key of
/// the wrong type, is a failure.
AdConfigRead readAdConfig(const std::string& text);

/// A version written as a plain decimal number ("1", "1.0", "1.10"), read as a float; empty otherwise,
/// so "1.0.1", "", "v2" or "1e3" are not versions.
std::optional<float> parseDecimalVersion(const std::string& text);

}  // namespace quibrant
