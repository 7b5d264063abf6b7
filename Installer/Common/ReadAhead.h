// ReadAhead: the small files of a copy pass, read on a thread of its own just before the pass
// copies them. Under Wine every open, read and close is a round trip to the server; with a
// second thread asking, the server is kept busy while each waits for its answers. Only reading
// moves ahead: every change stays on the pass's thread, in the pass's order.
#pragma once
#include "CfgParsr.h"
#include "CopyJournal.h"
#include "FileXFer.h"
#include "MemTrack.h"

#include <windows.h>

class ReadAhead {
public:
    // The source of a record is read from sourceRoot + its source name.
    ReadAhead(const ConfigRecord* first, const char* sourceRoot);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The contents of source when that is the file read ahead for record; null otherwise. The
    // records are asked for in the pass's order (forEachInCopyOrder), each at most once; what
    // it returns stays until the next call.
    const FileContents* take(const ConfigRecord& record, const char* source);

private:
    static constexpr int kSlots = 8;
    // Bigger files are copied a block at a time by the pass.
    static constexpr DWORD kLargestFile = 256u << 10;

    struct Slot {
        const ConfigRecord* record;
        char path[kCopyPathCapacity];
        FileContents contents;
        bool read;
    };

    static DWORD WINAPI run(LPVOID self);
    void readAll();
    // Waits for a free slot; false when the pass is over.
    bool waitForFreeSlot();
    void fill(Slot& slot, const ConfigRecord& record) const;

    const ConfigRecord* first;
    const char* sourceRoot;
    Slot slots[kSlots] = {};
    Tracked<char> buffers;
    // A lock and a condition of the process's own: under Wine, waiting on a kernel object is
    // itself a round trip to the server, twice a file.
    SRWLOCK lock = SRWLOCK_INIT;
    CONDITION_VARIABLE changed = CONDITION_VARIABLE_INIT;
    // Counts of slots since the start: filled by the reader, handed out and freed by the pass.
    long filled = 0;
    long handedOut = 0;
    long freed = 0;
    bool holding = false; // the slot last handed out is in use until the next take
    bool stopping = false;
    HANDLE thread = nullptr;
};
