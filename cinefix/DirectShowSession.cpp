// The media session over DirectShow: the Video Mixing Renderer, windowless, in the overlay.
#include "DebugText.h"
#include "MediaSession.h"
#include "Scoped.h"

#include <dshow.h>

namespace {

// The optional MPEG-2 decoder filter, registered under its own class identifier.
constexpr CLSID kMpeg2DecoderClassId = {
    0x39F498AF, 0x1A09, 0x4275, {0xB1, 0x93, 0x67, 0x3B, 0x0B, 0xA3, 0xD4, 0x78}};

// Accepts an in-process server or an in-process handler.
constexpr DWORD kInProcess = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;

// A failed call hands out no reference, whatever it left in the pointer.
template <typename Interface> HRESULT keepOnSuccess(HRESULT result, ComPtr<Interface>& pointer) {
    if (FAILED(result)) {
        pointer.detach();
    }
    return result;
}

template <typename Interface>
HRESULT create(REFCLSID classId, DWORD context, REFIID interfaceId, ComPtr<Interface>& pointer) {
    // No outer object is given, so the object is not aggregated. The pointer is kept only when
    // creation succeeds.
    return keepOnSuccess(CoCreateInstance(classId, nullptr, context, interfaceId, pointer.put()),
                         pointer);
}

template <typename Interface>
HRESULT query(IUnknown* object, REFIID interfaceId, ComPtr<Interface>& pointer) {
    return keepOnSuccess(object->QueryInterface(interfaceId, pointer.put()), pointer);
}

// A failed step's text names its result.
void debugFailure(const char* failure, HRESULT result) {
    debugFormat("Error: %s (0x%08lX).\r\n", failure, static_cast<unsigned long>(result));
}

// A session is used in this order: open builds the graph with the renderer, render builds the
// chain for a file, then place, run, position, completed and repaint drive it, and stop and close
// end it. Run, stop and completed use interfaces that exist only after render returned true.
class DirectShowSession final : public MediaSession {
public:
    bool open(HWND overlay) override {
        // The renderer goes into the graph before RenderFile, so that RenderFile can use it for
        // the video.
        const HRESULT created = create(CLSID_FilterGraph, kInProcess, IID_IGraphBuilder, graph);
        if (FAILED(created)) {
            debugFailure("cannot create the filter graph", created);
            return false;
        }
        addRenderer(overlay);
        // A session without windowless control gives up its graph and reports failure.
        if (!windowless) {
            graph.reset();
            return false;
        }
        return true;
    }

    // Without control the movie never runs, and without events it never ends.
    bool render(const WCHAR* path) override {
        // The result of RenderFile is not checked; success is judged only by the control and event
        // interfaces. Audio and seeking are optional.
        graph->RenderFile(path, nullptr);
        const HRESULT controlResult = query(graph.get(), IID_IMediaControl, control);
        const HRESULT eventsResult = query(graph.get(), IID_IMediaEvent, events);
        query(graph.get(), IID_IBasicAudio, audio);
        query(graph.get(), IID_IMediaSeeking, seeking);
        if (FAILED(controlResult)) {
            debugFailure("the filter graph gives no media control", controlResult);
        }
        if (FAILED(eventsResult)) {
            debugFailure("the filter graph gives no media events", eventsResult);
        }
        return SUCCEEDED(controlResult) && SUCCEEDED(eventsResult);
    }

    bool nativeVideoSize(LONG& width, LONG& height) override {
        return SUCCEEDED(windowless->GetNativeVideoSize(&width, &height, nullptr, nullptr));
    }

    void place(const RECT& source, const RECT& destination, HWND overlay) override {
        // Copied because SetVideoPosition takes pointers to modifiable rectangles.
        RECT from = source;
        RECT to = destination;
        windowless->SetVideoPosition(&from, &to);
        windowless->SetVideoClippingWindow(overlay);
    }

    void run() override {
        if (audio) {
            // IBasicAudio measures volume in hundredths of a decibel, so 0 sets full volume.
            audio->put_Volume(0);
        }
        control->Run();
    }

    LONGLONG position() override {
        // Stays 0 when the graph gives no seeking interface. Otherwise the value is in the seeking
        // time format.
        LONGLONG current = 0;
        LONGLONG duration = 0;
        if (seeking) {
            seeking->GetCurrentPosition(&current);
            seeking->GetDuration(&duration);
        }
        return current;
    }

    bool completed() override {
        LONG code = 0;
        // A zero timeout only polls: S_OK means the movie has ended, while a timeout returns
        // another code and counts as not completed.
        return events->WaitForCompletion(0, &code) == S_OK;
    }

    void repaint(HWND overlay, HDC dc) override { windowless->RepaintVideo(overlay, dc); }

    void stop() override { control->Stop(); }

    // This order of release is fixed: events, control, the graph, then audio, seeking and the
    // windowless control.
    void close() override {
        events.reset();
        control.reset();
        graph.reset();
        audio.reset();
        seeking.reset();
        windowless.reset();
    }

private:
    void addRenderer(HWND overlay) {
        // The local reference goes at the end of this method; once the filter is added, the graph
        // keeps its own.
        ComPtr<IBaseFilter> renderer;
        const HRESULT created =
            create(CLSID_VideoMixingRenderer, kInProcess, IID_IBaseFilter, renderer);
        if (FAILED(created)) {
            debugFailure("cannot create the Video Mixing Renderer", created);
            return;
        }
        const HRESULT added = graph->AddFilter(renderer.get(), L"Video Mixing Renderer");
        // The decoder is tried whether or not the renderer was added.
        addDecoder();
        if (SUCCEEDED(added)) {
            takeWindowlessControl(renderer.get(), overlay);
        } else {
            debugFailure("cannot add the Video Mixing Renderer to the filter graph", added);
        }
    }

    void addDecoder() {
        ComPtr<IBaseFilter> decoder;
        // The decoder is optional: its absence only produces a warning, and the graph is rendered
        // without it.
        if (FAILED(create(kMpeg2DecoderClassId, CLSCTX_INPROC_SERVER, IID_IBaseFilter, decoder))) {
            debugText("Warning: Mpeg2Dec not found\r\n");
            return;
        }
        if (SUCCEEDED(graph->AddFilter(decoder.get(), L"Mpeg2Dec Filter"))) {
            debugText("Successfully added Mpeg2Dec to the filter graph.\r\n");
        } else {
            debugText("Error: cannot add Mpeg2Dec to the filter graph.\r\n");
        }
    }

    // A renderer that refused windowless mode cannot be driven through its windowless control.
    void takeWindowlessControl(IBaseFilter* renderer, HWND overlay) {
        HRESULT result = setWindowlessMode(renderer);
        if (SUCCEEDED(result)) {
            result = query(renderer, IID_IVMRWindowlessControl, windowless);
        }
        if (FAILED(result)) {
            debugFailure("the Video Mixing Renderer gives no windowless control", result);
            return;
        }
        // Clipping to the overlay starts here, before place first sets it again.
        windowless->SetVideoClippingWindow(overlay);
    }

    // The configuration interface is let go before the windowless control is asked for.
    static HRESULT setWindowlessMode(IBaseFilter* renderer) {
        ComPtr<IVMRFilterConfig> config;
        const HRESULT result = query(renderer, IID_IVMRFilterConfig, config);
        // The configuration reference goes when this function returns, which comes before the
        // caller queries for the windowless control.
        return SUCCEEDED(result) ? config->SetRenderingMode(VMRMode_Windowless) : result;
    }

    ComPtr<IGraphBuilder> graph;
    ComPtr<IMediaControl> control;
    ComPtr<IMediaEvent> events;
    ComPtr<IBasicAudio> audio;
    ComPtr<IMediaSeeking> seeking;
    ComPtr<IVMRWindowlessControl> windowless;
};

} // namespace

// Never destroyed: when the process ends the media framework's libraries may be gone already.
MediaSession& mediaSession() {
    // Built on the first call; C++ runs the initialisation of a function-local static only once.
    static DirectShowSession& session = *new DirectShowSession;
    return session;
}
