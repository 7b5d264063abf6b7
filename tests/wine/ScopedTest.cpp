// The scoped holders give back exactly what they hold, once, and nothing they were handed empty.
#include "Scoped.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>

namespace {

// A named object of this test, so that whether it still exists can be asked by name.
std::string objectName(const char* role) {
    return "starlance-scoped-" + std::string(role) + "-" + std::to_string(GetCurrentProcessId());
}

bool eventExists(const std::string& name) {
    const KernelHandle opened(OpenEventA(SYNCHRONIZE, FALSE, name.c_str()));
    return bool(opened);
}

HANDLE newEvent(const std::string& name) {
    return CreateEventA(nullptr, TRUE, FALSE, name.c_str());
}

// What another thread sees when it tries to take the object without waiting.
DWORD waitElsewhere(HANDLE object) {
    DWORD result = WAIT_FAILED;
    std::thread other([&] { result = WaitForSingleObject(object, 0); });
    other.join();
    return result;
}

TEST(ScopedHandleTest, ClosesWhatItHoldsOnceOnEveryHandOver) {
    const std::string first = objectName("first");
    const std::string second = objectName("second");
    {
        const KernelHandle held(newEvent(first));
        ASSERT_TRUE(held);
        EXPECT_TRUE(eventExists(first));
    }
    EXPECT_FALSE(eventExists(first)) << "closed at the end of its scope";

    KernelHandle target(newEvent(first));
    KernelHandle source(newEvent(second));
    target = std::move(source);
    EXPECT_FALSE(eventExists(first)) << "the target's old handle is closed";
    EXPECT_TRUE(eventExists(second));
    EXPECT_FALSE(source);

    KernelHandle handedOver(target.release());
    EXPECT_FALSE(target);
    EXPECT_TRUE(eventExists(second)) << "release keeps the handle open";
    const KernelHandle moved(std::move(handedOver));
    EXPECT_FALSE(handedOver);
    EXPECT_TRUE(eventExists(second));
}

TEST(ScopedHandleTest, FailureValuesHoldNothing) {
    for (HANDLE failed : {HANDLE(nullptr), INVALID_HANDLE_VALUE}) {
        EXPECT_FALSE(KernelHandle(failed)) << failed;
    }
    WIN32_FIND_DATAA found;
    EXPECT_FALSE(FindHandle(FindFirstFileA("C:\\starlance no such file", &found)));
    const FindHandle listing(FindFirstFileA("C:\\*", &found));
    EXPECT_TRUE(listing);
}

// A held mutex that were only closed would stay owned by this thread, and one that were only
// released would outlive its holder.
TEST(ScopedHandleTest, HeldMutexIsReleasedBeforeItIsClosed) {
    const std::string name = objectName("mutex");
    KernelHandle observer;
    {
        const HeldMutex held(CreateMutexA(nullptr, TRUE, name.c_str()));
        ASSERT_TRUE(held);
        observer.reset(OpenMutexA(SYNCHRONIZE, FALSE, name.c_str()));
        ASSERT_TRUE(observer);
        EXPECT_EQ(waitElsewhere(observer.get()), DWORD(WAIT_TIMEOUT)) << "owned while held";
    }
    EXPECT_EQ(waitElsewhere(observer.get()), DWORD(WAIT_OBJECT_0)) << "released, not abandoned";
    observer.reset();
    const KernelHandle reopened(OpenMutexA(SYNCHRONIZE, FALSE, name.c_str()));
    EXPECT_FALSE(reopened) << "closed";
}

// Counts the references the holder takes and gives back.
class CountedUnknown : public IUnknown {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(++references); }
    ULONG STDMETHODCALLTYPE Release() override { return ULONG(--references); }

    int references = 1;
};

void handOut(CountedUnknown& object, void** out) {
    *out = static_cast<IUnknown*>(&object);
}

TEST(ComPtrTest, ReleasesEachReferenceItWasHandedOnce) {
    CountedUnknown first;
    CountedUnknown second;
    {
        ComPtr<IUnknown> pointer;
        handOut(first, pointer.put());
        EXPECT_EQ(pointer.get(), &first);
        handOut(second, pointer.put());
        EXPECT_EQ(first.references, 0) << "put gives back what was held";
        EXPECT_EQ(second.references, 1);
    }
    EXPECT_EQ(second.references, 0) << "given back at the end of its scope";

    CountedUnknown kept;
    ComPtr<IUnknown> pointer;
    handOut(kept, pointer.put());
    EXPECT_EQ(pointer.detach(), &kept);
    EXPECT_FALSE(pointer);
    pointer.reset();
    EXPECT_EQ(kept.references, 1) << "detach hands the reference over";
}

// Each case runs on a thread of its own, whose apartment state no other test touches.
TEST(ComApartmentTest, LeavesOnlyTheApartmentItEntered) {
    HRESULT inside = E_FAIL;
    HRESULT after = E_FAIL;
    std::thread entering([&] {
        {
            const ComApartment apartment;
            inside = CoInitialize(nullptr);
            CoUninitialize();
        }
        after = CoInitialize(nullptr);
        CoUninitialize();
    });
    entering.join();
    EXPECT_EQ(inside, S_FALSE) << "entered";
    EXPECT_EQ(after, S_OK) << "left again";

    HRESULT refused = E_FAIL;
    std::thread otherModel([&] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        { const ComApartment apartment; }
        refused = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        CoUninitialize();
        CoUninitialize();
    });
    otherModel.join();
    EXPECT_EQ(refused, S_FALSE) << "an apartment it could not enter is not left";
}

} // namespace
