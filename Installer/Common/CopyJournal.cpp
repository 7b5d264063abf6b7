// CopyJournal, Windows part: taking a pass back and deleting its sources.
#include "CopyJournal.h"

#include "FileIo.h"
#include "FileXFer.h"
#include "Misc.h"

#include <cstring>

namespace {

// Archives too big to copy next to themselves are renamed into place instead.
constexpr const char* kMovedArchives[] = {"music.tre", "speech.tre", "data.tre"};

// Removes the folders of file that the copy made, innermost first, as far as they are empty.
void removeNewFolders(char* file, std::size_t outermost) {
    if (outermost == 0) {
        return;
    }
    for (char* end = std::strrchr(file, '\\');
         end != nullptr && std::size_t(end - file) >= outermost; end = std::strrchr(file, '\\')) {
        *end = '\0';
        FileTransfer::deleteDirectory(file, false);
    }
}

void undoStep(CopyStep& step) {
    if (step.destination[0] == '\0') {
        return;
    }
    if (step.renamed) {
        if (!MoveFileExA(step.destination, step.source, 0)) {
            messageTextArgs("(CFGP (4)) ConfigParser::copyAll", MB_OK | MB_ICONEXCLAMATION,
                            "!move back '%s' -> '%s'", step.destination, step.source);
            return;
        }
        SetFileAttributesA(step.source, step.sourceAttributes);
        return;
    }
    if (!step.destinationExisted) {
        SetFileAttributesA(step.destination, FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(step.destination);
    }
    removeNewFolders(step.destination, step.newFoldersFrom);
}

} // namespace

bool isMovedArchive(const char* relative) {
    for (const char* archive : kMovedArchives) {
        if (lstrcmpiA(relative, archive) == 0) {
            return true;
        }
    }
    return false;
}

void CopyJournal::undo() {
    for (std::int32_t i = tried - 1; i >= 0; --i) {
        undoStep(steps[i]);
    }
}

void CopyJournal::deleteSources() {
    for (std::int32_t i = 0; i < kept; ++i) {
        // A source the script lists twice is gone by its second step.
        if (steps[i].deleteSource && pathExists(steps[i].source)) {
            FileTransfer::deleteFile(steps[i].source, nullptr, true);
        }
    }
    kept = 0;
}
