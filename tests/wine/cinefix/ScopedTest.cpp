// The plug-in's holders give back what they hold exactly once.
#include "Scoped.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Counts the references given back to it.
class Counted final : public IUnknown {
public:
    // Always fails and nulls the out pointer, so no test path can gain a reference that the count
    // does not see.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override {
        ++released;
        return --references;
    }

    // Starts at one, as a newly made COM object does, so one Release from the holder brings it to
    // zero.
    ULONG references = 1;
    int released = 0;
};

TEST(ScopedTest, AComPointerReleasesEachReferenceOnce) {
    struct Case {
        const char* name;
        std::function<void(ComPtr<Counted>&, Counted& next)> action;
        int releasedByAction;
        int releasedInAll;
        int nextReleased;
    };
    // Each row gives the releases of first after the action, of first at the end of scope, and of
    // next. For example, put on a filled holder releases first once and then takes next, which the
    // holder releases when it goes out of scope, so the row is 1, 1, 1. Detach hands the reference
    // out, so nothing is released.
    const Case cases[] = {
        {"going out of scope", [](ComPtr<Counted>&, Counted&) {}, 0, 1, 0},
        {"reset twice",
         [](ComPtr<Counted>& holder, Counted&) {
             holder.reset();
             holder.reset();
         },
         1, 1, 0},
        {"filled again through put",
         [](ComPtr<Counted>& holder, Counted& next) { *holder.put() = &next; }, 1, 1, 1},
        {"detached", [](ComPtr<Counted>& holder, Counted&) { EXPECT_NE(holder.detach(), nullptr); },
         0, 0, 0},
    };
    for (const Case& c : cases) {
        Counted first;
        Counted next;
        {
            // A fresh holder is empty, so this first put releases nothing before first goes into
            // its slot.
            ComPtr<Counted> holder;
            *holder.put() = &first;
            ASSERT_EQ(holder.get(), &first) << c.name;
            c.action(holder, next);
            EXPECT_EQ(first.released, c.releasedByAction) << c.name;
        }
        EXPECT_EQ(first.released, c.releasedInAll) << c.name;
        EXPECT_EQ(next.released, c.nextReleased) << c.name;
    }
}

TEST(ScopedTest, AGdiObjectIsDeletedWithItsHolder) {
    HBRUSH brush = nullptr;
    {
        const GdiObject<HBRUSH> holder(CreateSolidBrush(RGB(1, 2, 3)));
        brush = holder.get();
        ASSERT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
    }
    // GetObjectType gives 0 for a handle that no longer names a GDI object, so zero shows that the
    // holder deleted the brush.
    EXPECT_EQ(GetObjectType(brush), 0u);
}

} // namespace
