// Video: probes the installation's renderer libraries and stores the chosen one, from the
// Video Card Selection dialog or automatically after an install.
#pragma once
#include "WinHandle.h"

#include <cstdint>

// One usable renderer library; the list is newest first.
struct RendererEntry {
    char* description;
    std::int32_t number;
    std::int32_t majorVersion;
    std::int32_t minorVersion;
    std::int32_t preference;
    RendererEntry* next;
};

class Video {
public:
    // Opens the Video Card Selection dialog, owned by the front window.
    static void run();
    // Stores the most preferred usable renderer; false when there is none.
    static bool autoSelect();

    static void reset();
    static void buildList(HWND comboBox);
    // Loads and asks one library; when usable, description receives a tracked copy the caller owns.
    static bool vOE(const char* libraryPath, char*& description, std::int32_t& majorVersion,
                    std::int32_t& minorVersion, std::int32_t& preference);
    // The number in a library's file name: the first run of digits, which more characters follow.
    static std::int32_t extractFilename(const char* fileName);
    // The highest preference; among equals the entry nearest the head, the library found last.
    static RendererEntry* findBest();
    static bool select(const RendererEntry* entry);
    static void acceptSelection();
    static void freeList();
    static void initDialog(HWND dialog);
    static void closeDialog();
#ifdef _WIN32
    static INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
#endif

    // Puts a new entry at the head of the list; it takes over the tracked description.
    static RendererEntry* addEntry(char* description, std::int32_t number,
                                   std::int32_t majorVersion, std::int32_t minorVersion,
                                   std::int32_t preference);
    static const RendererEntry* list();

    // A copy of a renderer library's source-file name that outlives the library, for the tracked
    // records of what it allocates; equal names share one copy.
    static const char* libraryFileName(const char* file);

private:
    static RendererEntry* head;
};
