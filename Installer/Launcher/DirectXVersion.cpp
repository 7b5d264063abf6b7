// Dotted version numbers compared field by field, for the DirectX gate.
#include "DirectXVersion.h"

#include <cstdint>

namespace {

// At most eight fields; a ninth dot-separated field makes the text unreadable.
constexpr int kMaxFields = 8;
// A field above a tenth of this is rejected before its next digit, so 9999999 can still grow to
// 99999999 and the uint32 never overflows; leading zeros add nothing and are not limited.
constexpr std::uint32_t kMaxField = 99999999;

struct Version {
    std::uint32_t fields[kMaxFields] = {};
};

// Digits separated by single dots, at most kMaxFields of them.
bool parseVersion(const char* text, Version& version) {
    if (text == nullptr || *text == '\0') {
        return false;
    }
    int field = 0;
    bool digitSeen = false;
    for (const char* at = text;; ++at) {
        if (*at >= '0' && *at <= '9') {
            std::uint32_t& value = version.fields[field];
            if (value > kMaxField / 10) {
                return false;
            }
            value = value * 10 + std::uint32_t(*at - '0');
            digitSeen = true;
        } else if ((*at == '.' || *at == '\0') && digitSeen) {
            if (*at == '\0') {
                return true;
            }
            if (++field == kMaxFields) {
                return false;
            }
            digitSeen = false;
        } else {
            return false;
        }
    }
}

} // namespace

bool isVersionAtLeast(const char* installed, const char* required) {
    Version have, need;
    if (!parseVersion(installed, have) || !parseVersion(required, need)) {
        return false;
    }
    // '4.5' against '4.05.00.0001' compares 4,5,0,0 with 4,5,0,1; the fourth field decides, so the
    // result is false.
    for (int i = 0; i < kMaxFields; ++i) {
        if (have.fields[i] != need.fields[i]) {
            return have.fields[i] > need.fields[i];
        }
    }
    return true;
}
