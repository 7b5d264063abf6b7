// The media session over DirectShow: the Video Mixing Renderer, windowless, in the overlay.
#include "DebugText.h"
#include "MediaSession.h"

#include <dshow.h>

namespace {

// The optional MPEG-2 decoder filter, registered under its own class identifier.
constexpr CLSID CLSID_MPEG2_DECODER = {
    0x39F498AF, 0x1A09, 0x4275, {0xB1, 0x93, 0x67, 0x3B, 0x0B, 0xA3, 0xD4, 0x78}};

constexpr DWORD IN_PROCESS = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;

template <typename Interface> void release(Interface*& pointer) {
    if (pointer != nullptr) {
        pointer->Release();
        pointer = nullptr;
    }
}

template <typename Interface>
bool create(REFCLSID classId, DWORD context, REFIID interfaceId, Interface*& pointer) {
    pointer = nullptr;
    if (FAILED(CoCreateInstance(classId, nullptr, context, interfaceId,
                                reinterpret_cast<void**>(&pointer)))) {
        pointer = nullptr;
        return false;
    }
    return true;
}

template <typename Interface>
bool query(IUnknown* object, REFIID interfaceId, Interface*& pointer) {
    pointer = nullptr;
    if (object == nullptr ||
        FAILED(object->QueryInterface(interfaceId, reinterpret_cast<void**>(&pointer)))) {
        pointer = nullptr;
        return false;
    }
    return true;
}

class DirectShowSession final : public MediaSession {
public:
    bool open(HWND overlay) override {
        if (!create(CLSID_FilterGraph, IN_PROCESS, IID_IGraphBuilder, graph_)) {
            debugText("Error: cannot create the filter graph.\r\n");
            return false;
        }
        addRenderer(overlay);
        if (windowless_ == nullptr) {
            release(graph_);
            return false;
        }
        return true;
    }

    void render(const WCHAR* path) override {
        graph_->RenderFile(path, nullptr);
        query(graph_, IID_IMediaControl, control_);
        query(graph_, IID_IMediaEvent, events_);
        query(graph_, IID_IBasicAudio, audio_);
        query(graph_, IID_IMediaSeeking, seeking_);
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
        if (control_ != nullptr) {
            control_->Run();
        }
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

    // Without an event interface there is no end to wait for.
    bool completed() override {
        LONG code = 0;
        return events_ == nullptr || events_->WaitForCompletion(0, &code) == S_OK;
    }

    void repaint(HWND overlay, HDC dc) override { windowless_->RepaintVideo(overlay, dc); }

    void stop() override {
        if (control_ != nullptr) {
            control_->Stop();
        }
    }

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
        if (!create(CLSID_VideoMixingRenderer, IN_PROCESS, IID_IBaseFilter, renderer)) {
            debugText("Error: cannot create the Video Mixing Renderer.\r\n");
            return;
        }
        const bool added = SUCCEEDED(graph_->AddFilter(renderer, L"Video Mixing Renderer"));
        addDecoder();
        if (added) {
            takeWindowlessControl(renderer, overlay);
        } else {
            debugText("Error: cannot add the Video Mixing Renderer to the filter graph.\r\n");
        }
        renderer->Release();
    }

    void addDecoder() {
        IBaseFilter* decoder = nullptr;
        if (!create(CLSID_MPEG2_DECODER, CLSCTX_INPROC_SERVER, IID_IBaseFilter, decoder)) {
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
        bool windowless = false;
        if (query(renderer, IID_IVMRFilterConfig, config)) {
            windowless = SUCCEEDED(config->SetRenderingMode(VMRMode_Windowless));
            config->Release();
        }
        if (!windowless || !query(renderer, IID_IVMRWindowlessControl, windowless_)) {
            debugText("Error: the Video Mixing Renderer gives no windowless control.\r\n");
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
