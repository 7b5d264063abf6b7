// Stands in for the media framework's filter graph manager at its next creation in this process.
#include "GraphStandIn.h"

#include <dshow.h>

namespace {

// The platform's graph with every interface but the event ones.
class EventlessGraph final : public IGraphBuilder {
public:
    // Takes over the single reference from CoCreateInstance and releases it when its own count
    // reaches 0.
    explicit EventlessGraph(IGraphBuilder* graph) : realGraph(graph) {}

    // A request for the event interfaces gets E_NOINTERFACE. The identity interfaces answer with
    // the wrapper, and any other request is passed to the real graph.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (id == IID_IMediaEvent || id == IID_IMediaEventEx) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        if (id == IID_IUnknown || id == IID_IFilterGraph || id == IID_IGraphBuilder) {
            *object = static_cast<IGraphBuilder*>(this);
            AddRef();
            return S_OK;
        }
        return realGraph->QueryInterface(id, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    // The last Release drops the real graph before deleting the wrapper.
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references;
        if (left == 0) {
            realGraph->Release();
            delete this;
        }
        return left;
    }

    // Every graph method is forwarded unchanged to the real graph.
    HRESULT STDMETHODCALLTYPE AddFilter(IBaseFilter* filter, LPCWSTR name) override {
        return realGraph->AddFilter(filter, name);
    }
    HRESULT STDMETHODCALLTYPE RemoveFilter(IBaseFilter* filter) override {
        return realGraph->RemoveFilter(filter);
    }
    HRESULT STDMETHODCALLTYPE EnumFilters(IEnumFilters** filters) override {
        return realGraph->EnumFilters(filters);
    }
    HRESULT STDMETHODCALLTYPE FindFilterByName(LPCWSTR name, IBaseFilter** filter) override {
        return realGraph->FindFilterByName(name, filter);
    }
    HRESULT STDMETHODCALLTYPE ConnectDirect(IPin* out, IPin* in,
                                            const AM_MEDIA_TYPE* type) override {
        return realGraph->ConnectDirect(out, in, type);
    }
    HRESULT STDMETHODCALLTYPE Reconnect(IPin* pin) override { return realGraph->Reconnect(pin); }
    HRESULT STDMETHODCALLTYPE Disconnect(IPin* pin) override { return realGraph->Disconnect(pin); }
    HRESULT STDMETHODCALLTYPE SetDefaultSyncSource() override {
        return realGraph->SetDefaultSyncSource();
    }
    HRESULT STDMETHODCALLTYPE Connect(IPin* out, IPin* in) override {
        return realGraph->Connect(out, in);
    }
    HRESULT STDMETHODCALLTYPE Render(IPin* out) override { return realGraph->Render(out); }
    HRESULT STDMETHODCALLTYPE RenderFile(LPCWSTR file, LPCWSTR playList) override {
        return realGraph->RenderFile(file, playList);
    }
    HRESULT STDMETHODCALLTYPE AddSourceFilter(LPCWSTR file, LPCWSTR name,
                                              IBaseFilter** filter) override {
        return realGraph->AddSourceFilter(file, name, filter);
    }
    HRESULT STDMETHODCALLTYPE SetLogFile(DWORD_PTR file) override {
        return realGraph->SetLogFile(file);
    }
    HRESULT STDMETHODCALLTYPE Abort() override { return realGraph->Abort(); }
    HRESULT STDMETHODCALLTYPE ShouldOperationContinue() override {
        return realGraph->ShouldOperationContinue();
    }

private:
    IGraphBuilder* realGraph;
    ULONG references = 1;
};

// Registered for the graph's class, it serves one creation and withdraws.
class OneGraphFactory final : public IClassFactory {
public:
    // No reference is added, in keeping with the fixed counts below.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (id == IID_IUnknown || id == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Lives as long as the program.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    // Withdrawing first means only the first creation after offer reaches this factory. It also
    // lets the inner CoCreateInstance reach the platform's graph instead of coming back here.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, REFIID id, void** object) override {
        *object = nullptr;
        withdraw();
        // A failure code given to offer is returned without creating anything.
        if (FAILED(creationFailure)) {
            return creationFailure;
        }
        IGraphBuilder* graph = nullptr;
        const HRESULT created =
            CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                             reinterpret_cast<void**>(&graph));
        if (FAILED(created)) {
            return created;
        }
        // The wrapper starts at 1 reference, QueryInterface adds one for the caller, and Release
        // drops the creator's. On success the caller holds the only reference. On failure the
        // count reaches 0 and the real graph is released.
        auto* eventless = new EventlessGraph(graph);
        const HRESULT answered = eventless->QueryInterface(id, object);
        eventless->Release();
        return answered;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

    void offer(HRESULT failure) {
        creationFailure = failure;
        // The registration cookie is kept so withdraw can revoke it.
        CoRegisterClassObject(CLSID_FilterGraph, this, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                              &registration);
    }

    void withdraw() {
        // Zero means not registered, so a second withdraw, from CreateInstance and then from the
        // destructor, does nothing.
        if (registration != 0) {
            CoRevokeClassObject(registration);
            registration = 0;
        }
    }

private:
    HRESULT creationFailure = S_OK;
    DWORD registration = 0;
};

// One factory serves every GraphStandIn, and each constructor re-arms it with its own failure
// code.
OneGraphFactory factory;

} // namespace

GraphStandIn::GraphStandIn(HRESULT failure) {
    factory.offer(failure);
}

// Withdraws the factory even if no creation used it, so a later graph creation gets the platform's
// graph again.
GraphStandIn::~GraphStandIn() {
    factory.withdraw();
}
