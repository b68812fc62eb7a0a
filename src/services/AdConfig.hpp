#pragma once
// The remote ad configuration document, read by exact field name: `Root_Ad` holds one `DataAD`.
#include <optional>
#include <string>
#include <vector>

namespace quibrant {

struct DataAD {
    std::string AM_App_ID;  ///< carried, not read
    std::string AM_Banner_Id;
    std::string AM_Interstitial_Id;
    std::string AM_OpenApp_id;
    std::string AM_Rewarded_Id;
    std::string App_Version;  ///< the newest published version, dotted numbers such as "1.0" or "1.10"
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

/// A version as its numbers, each without leading zeros ("0" is empty), trailing zero numbers left out:
/// "1", "1.0" and "1.00" give the same parts.
struct Version {
    std::vector<std::string> parts;
};

/// A version written as numbers separated by single dots ("1", "1.0", "1.10", "2.0.3"); empty otherwise,
/// so "", ".5", "3.", "1..0", "v2", "1e3" or " 1" are not versions. Numbers of any length are read.
std::optional<Version> parseVersion(const std::string& text);

/// Negative, zero or positive as `a` is older than, the same as or newer than `b`, number by number:
/// 1.10 is newer than 1.9, 2 newer than 1.99.
int compareVersions(const Version& a, const Version& b);

}  // namespace quibrant
