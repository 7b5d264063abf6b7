// Stands in for the media framework's filter graph manager at its next creation in this process.
#include "GraphStandIn.h"

#include <dshow.h>

namespace {

// The platform's graph with every interface but the event ones.
class EventlessGraph final : public IGraphBuilder {
public:
    explicit EventlessGraph(IGraphBuilder* graph) : graph_(graph) {}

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
        return graph_->QueryInterface(id, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) {
            graph_->Release();
            delete this;
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE AddFilter(IBaseFilter* filter, LPCWSTR name) override {
        return graph_->AddFilter(filter, name);
    }
    HRESULT STDMETHODCALLTYPE RemoveFilter(IBaseFilter* filter) override {
        return graph_->RemoveFilter(filter);
    }
    HRESULT STDMETHODCALLTYPE EnumFilters(IEnumFilters** filters) override {
        return graph_->EnumFilters(filters);
    }
    HRESULT STDMETHODCALLTYPE FindFilterByName(LPCWSTR name, IBaseFilter** filter) override {
        return graph_->FindFilterByName(name, filter);
    }
    HRESULT STDMETHODCALLTYPE ConnectDirect(IPin* out, IPin* in,
                                            const AM_MEDIA_TYPE* type) override {
        return graph_->ConnectDirect(out, in, type);
    }
    HRESULT STDMETHODCALLTYPE Reconnect(IPin* pin) override { return graph_->Reconnect(pin); }
    HRESULT STDMETHODCALLTYPE Disconnect(IPin* pin) override { return graph_->Disconnect(pin); }
    HRESULT STDMETHODCALLTYPE SetDefaultSyncSource() override {
        return graph_->SetDefaultSyncSource();
    }
    HRESULT STDMETHODCALLTYPE Connect(IPin* out, IPin* in) override {
        return graph_->Connect(out, in);
    }
    HRESULT STDMETHODCALLTYPE Render(IPin* out) override { return graph_->Render(out); }
    HRESULT STDMETHODCALLTYPE RenderFile(LPCWSTR file, LPCWSTR playList) override {
        return graph_->RenderFile(file, playList);
    }
    HRESULT STDMETHODCALLTYPE AddSourceFilter(LPCWSTR file, LPCWSTR name,
                                              IBaseFilter** filter) override {
        return graph_->AddSourceFilter(file, name, filter);
    }
    HRESULT STDMETHODCALLTYPE SetLogFile(DWORD_PTR file) override {
        return graph_->SetLogFile(file);
    }
    HRESULT STDMETHODCALLTYPE Abort() override { return graph_->Abort(); }
    HRESULT STDMETHODCALLTYPE ShouldOperationContinue() override {
        return graph_->ShouldOperationContinue();
    }

private:
    IGraphBuilder* graph_;
    ULONG references_ = 1;
};

// Registered for the graph's class, it serves one creation and withdraws.
class OneGraphFactory final : public IClassFactory {
public:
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

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, REFIID id, void** object) override {
        *object = nullptr;
        withdraw();
        if (FAILED(failure_)) {
            return failure_;
        }
        IGraphBuilder* graph = nullptr;
        const HRESULT created =
            CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                             reinterpret_cast<void**>(&graph));
        if (FAILED(created)) {
            return created;
        }
        auto* eventless = new EventlessGraph(graph);
        const HRESULT answered = eventless->QueryInterface(id, object);
        eventless->Release();
        return answered;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

    void offer(HRESULT failure) {
        failure_ = failure;
        CoRegisterClassObject(CLSID_FilterGraph, this, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                              &registration_);
    }

    void withdraw() {
        if (registration_ != 0) {
            CoRevokeClassObject(registration_);
            registration_ = 0;
        }
    }

private:
    HRESULT failure_ = S_OK;
    DWORD registration_ = 0;
};

OneGraphFactory factory;

} // namespace

GraphStandIn::GraphStandIn(HRESULT failure) {
    factory.offer(failure);
}

GraphStandIn::~GraphStandIn() {
    factory.withdraw();
}
