// Dotted version numbers compared field by field, for the DirectX gate.
#include "DirectXVersion.h"

#include <cstdint>

namespace {

constexpr int MAX_FIELDS = 8;
constexpr std::uint32_t MAX_FIELD = 99999999;

struct Version {
    std::uint32_t fields[MAX_FIELDS] = {};
};

// Digits separated by single dots, at most MAX_FIELDS of them.
bool parseVersion(const char* text, Version& version) {
    if (text == nullptr || *text == '\0') {
        return false;
    }
    int field = 0;
    bool digitSeen = false;
    for (const char* at = text;; ++at) {
        if (*at >= '0' && *at <= '9') {
            std::uint32_t& value = version.fields[field];
            if (value > MAX_FIELD / 10) {
                return false;
            }
            value = value * 10 + std::uint32_t(*at - '0');
            digitSeen = true;
        } else if ((*at == '.' || *at == '\0') && digitSeen) {
            if (*at == '\0') {
                return true;
            }
            if (++field == MAX_FIELDS) {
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
    for (int i = 0; i < MAX_FIELDS; ++i) {
        if (have.fields[i] != need.fields[i]) {
            return have.fields[i] > need.fields[i];
        }
    }
    return true;
}
