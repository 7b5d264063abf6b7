// Reads the plug-in's debugger output in its own process: every OutputDebugStringA text.
#include "DebugCapture.h"

#include <windows.h>

#include <mutex>

namespace {

std::mutex textsLock;
std::string texts;

// OutputDebugStringA raises this exception for a debugger; a vectored handler sees it first
// and lets the system go on as if no one had looked.
LONG CALLBACK collectDebugText(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD* record = exception->ExceptionRecord;
    if (record->ExceptionCode == DBG_PRINTEXCEPTION_C && record->NumberParameters >= 2) {
        const auto* text = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
        const std::size_t length = record->ExceptionInformation[0];
        std::lock_guard<std::mutex> guard(textsLock);
        if (text != nullptr && length > 0) {
            texts.append(text, length - 1);
        }
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

} // namespace

DebugCapture::DebugCapture() {
    std::lock_guard<std::mutex> guard(textsLock);
    texts.clear();
    handler = AddVectoredExceptionHandler(1, collectDebugText);
}

DebugCapture::~DebugCapture() {
    RemoveVectoredExceptionHandler(handler);
}

std::string DebugCapture::text() const {
    std::lock_guard<std::mutex> guard(textsLock);
    return texts;
}

std::vector<std::string> DebugCapture::searchedPaths() const {
    static const std::string searching = "Searching for file:";
    const std::string all = text();
    std::vector<std::string> paths;
    for (std::size_t at = all.find(searching); at != std::string::npos;
         at = all.find(searching, at)) {
        at += searching.size();
        const std::size_t end = all.find("\r\n", at);
        paths.push_back(all.substr(at, end - at));
    }
    return paths;
}
