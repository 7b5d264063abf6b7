// Stands in for the media framework's filter graph manager at its next creation in this process.
#pragma once
#include <windows.h>

// While it lives, the next filter graph created on this thread's apartment either fails with
// failure or, for S_OK, is the platform's own graph that hides its event interface.
class GraphStandIn {
public:
    explicit GraphStandIn(HRESULT failure);
    ~GraphStandIn();
    GraphStandIn(const GraphStandIn&) = delete;
    GraphStandIn& operator=(const GraphStandIn&) = delete;
};
