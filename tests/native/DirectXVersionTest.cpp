// The DirectX gate's version comparison.
#include "DirectXVersion.h"

#include <gtest/gtest.h>

namespace {

// Each installed string is compared with kRequiredDirectXVersion field by field, so "4.10" and "5"
// pass while "4.05" and "4.05.00.0000" fail. Any malformed text fails the check rather than
// passing it: an empty field, a trailing or leading dot, stray words, a nine-digit field or too
// many fields.
TEST(DirectXVersion, ComparesFieldByFieldAgainstTheRequiredVersion) {
    struct Case {
        const char* installed;
        bool passes;
    };
    const Case cases[] = {
        {"4.05.00.0001", true},
        {"4.09.00.0904", true},
        {"4.10", true},
        {"5", true},
        {"5.99999999", true},
        {"4.05.00.0000", false},
        {"4.04.00.0068", false},
        {"4.05", false},
        {"3.99.99.9999", false},
        {"", false},
        {"4..05", false},
        {"5..1", false},
        {"5.", false},
        {"5.123456789", false},
        {"4.05.", false},
        {".4", false},
        {"4.05 beta", false},
        {"abc", false},
        {"4.999999999999.0.0", false},
        {"1.2.3.4.5.6.7.8.9", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isVersionAtLeast(c.installed, kRequiredDirectXVersion), c.passes)
            << "\"" << c.installed << "\"";
    }
    // A null string counts as not installed, so the check returns false.
    EXPECT_FALSE(isVersionAtLeast(nullptr, kRequiredDirectXVersion));
}

} // namespace
