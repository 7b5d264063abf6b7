// The media session over DirectShow: the Video Mixing Renderer, windowless, in the overlay.
#include "DebugText.h"
#include "MediaSession.h"

#include <dshow.h>

namespace {

// The optional MPEG-2 decoder filter, registered under its own class identifier.
constexpr CLSID kMpeg2DecoderClassId = {
    0x39F498AF, 0x1A09, 0x4275, {0xB1, 0x93, 0x67, 0x3B, 0x0B, 0xA3, 0xD4, 0x78}};

constexpr DWORD kInProcess = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;

template <typename Interface> void release(Interface*& pointer) {
    if (pointer != nullptr) {
        pointer->Release();
        pointer = nullptr;
    }
}

template <typename Interface>
HRESULT create(REFCLSID classId, DWORD context, REFIID interfaceId, Interface*& pointer) {
    pointer = nullptr;
    const HRESULT result = CoCreateInstance(classId, nullptr, context, interfaceId,
                                            reinterpret_cast<void**>(&pointer));
    if (FAILED(result)) {
        pointer = nullptr;
    }
    return result;
}

template <typename Interface>
HRESULT query(IUnknown* object, REFIID interfaceId, Interface*& pointer) {
    pointer = nullptr;
    const HRESULT result = object->QueryInterface(interfaceId, reinterpret_cast<void**>(&pointer));
    if (FAILED(result)) {
        pointer = nullptr;
    }
    return result;
}

// A failed step's text names its result.
void debugFailure(const char* failure, HRESULT result) {
    debugFormat("Error: %s (0x%08lX).\r\n", failure, static_cast<unsigned long>(result));
}

class DirectShowSession final : public MediaSession {
public:
    bool open(HWND overlay) override {
        const HRESULT created = create(CLSID_FilterGraph, kInProcess, IID_IGraphBuilder, graph_);
        if (FAILED(created)) {
            debugFailure("cannot create the filter graph", created);
            return false;
        }
        addRenderer(overlay);
        if (windowless_ == nullptr) {
            release(graph_);
            return false;
        }
        return true;
    }

    // Without control the movie never runs, and without events it never ends.
    bool render(const WCHAR* path) override {
        graph_->RenderFile(path, nullptr);
        const HRESULT control = query(graph_, IID_IMediaControl, control_);
        const HRESULT events = query(graph_, IID_IMediaEvent, events_);
        query(graph_, IID_IBasicAudio, audio_);
        query(graph_, IID_IMediaSeeking, seeking_);
        if (FAILED(control)) {
            debugFailure("the filter graph gives no media control", control);
        }
        if (FAILED(events)) {
            debugFailure("the filter graph gives no media events", events);
        }
        return SUCCEEDED(control) && SUCCEEDED(events);
    }

    bool nativeVideoSize(LONG& width, LONG& height) override {
        return SUCCEEDED(windowless_->GetNativeVideoSize(&width, &height, nullptr, nullptr));
    }

    void place(const RECT& source, const RECT& destination, HWND overlay) override {
        RECT from = source;
        RECT to = destination;
        windowless_->SetVideoPosition(&from, &to);
        windowless_->SetVideoClippingWindow(overlay);
    }

    void run() override {
        if (audio_ != nullptr) {
            audio_->put_Volume(0);
        }
        control_->Run();
    }

    LONGLONG position() override {
        LONGLONG current = 0;
        LONGLONG duration = 0;
        if (seeking_ != nullptr) {
            seeking_->GetCurrentPosition(&current);
            seeking_->GetDuration(&duration);
        }
        return current;
    }

    bool completed() override {
        LONG code = 0;
        return events_->WaitForCompletion(0, &code) == S_OK;
    }

    void repaint(HWND overlay, HDC dc) override { windowless_->RepaintVideo(overlay, dc); }

    void stop() override { control_->Stop(); }

    void close() override {
        release(events_);
        release(control_);
        release(graph_);
        release(audio_);
        release(seeking_);
        release(windowless_);
    }

private:
    void addRenderer(HWND overlay) {
        IBaseFilter* renderer = nullptr;
        const HRESULT created =
            create(CLSID_VideoMixingRenderer, kInProcess, IID_IBaseFilter, renderer);
        if (FAILED(created)) {
            debugFailure("cannot create the Video Mixing Renderer", created);
            return;
        }
        const HRESULT added = graph_->AddFilter(renderer, L"Video Mixing Renderer");
        addDecoder();
        if (SUCCEEDED(added)) {
            takeWindowlessControl(renderer, overlay);
        } else {
            debugFailure("cannot add the Video Mixing Renderer to the filter graph", added);
        }
        renderer->Release();
    }

    void addDecoder() {
        IBaseFilter* decoder = nullptr;
        if (FAILED(create(kMpeg2DecoderClassId, CLSCTX_INPROC_SERVER, IID_IBaseFilter, decoder))) {
            debugText("Warning: Mpeg2Dec not found\r\n");
            return;
        }
        if (SUCCEEDED(graph_->AddFilter(decoder, L"Mpeg2Dec Filter"))) {
            debugText("Successfully added Mpeg2Dec to the filter graph.\r\n");
        } else {
            debugText("Error: cannot add Mpeg2Dec to the filter graph.\r\n");
        }
        decoder->Release();
    }

    // A renderer that refused windowless mode cannot be driven through its windowless control.
    void takeWindowlessControl(IBaseFilter* renderer, HWND overlay) {
        IVMRFilterConfig* config = nullptr;
        HRESULT result = query(renderer, IID_IVMRFilterConfig, config);
        if (SUCCEEDED(result)) {
            result = config->SetRenderingMode(VMRMode_Windowless);
            config->Release();
        }
        if (SUCCEEDED(result)) {
            result = query(renderer, IID_IVMRWindowlessControl, windowless_);
        }
        if (FAILED(result)) {
            debugFailure("the Video Mixing Renderer gives no windowless control", result);
            return;
        }
        windowless_->SetVideoClippingWindow(overlay);
    }

    IGraphBuilder* graph_ = nullptr;
    IMediaControl* control_ = nullptr;
    IMediaEvent* events_ = nullptr;
    IBasicAudio* audio_ = nullptr;
    IMediaSeeking* seeking_ = nullptr;
    IVMRWindowlessControl* windowless_ = nullptr;
};

DirectShowSession directShowSession;

} // namespace

MediaSession& mediaSession() {
    return directShowSession;
}
