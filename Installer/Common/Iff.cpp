// Iff: parses a file image into a tree of blocks, navigates it, and builds and emits new trees.
#include "Iff.h"

#include "Fatal.h"
#include "IffWalk.h"
#include "MemTrack.h"

#include <cstring>

namespace {

constexpr const char* kSourcePath = "tools\\Installer\\Installer\\Common\\Iff";
constexpr std::uint32_t kFormId = iffId("FORM");
constexpr std::uint32_t kRootId = iffId("ROOT");
// A chunk header is its id and size (8 bytes); a form header is "FORM", size and type (12 bytes),
// and a form's size counts its type field and its children.
constexpr std::uint32_t kHeaderBytes = 8;
constexpr std::uint32_t kFormHeaderBytes = 12;
constexpr std::uint32_t kTypeBytes = 4;

// idToString returns this shared buffer, so each call overwrites the text of the one before.
char idText[5];

// The first byte is the most significant: bytes 00 00 01 02 give 258.
std::uint32_t readBigEndian(const unsigned char* at) {
    return static_cast<std::uint32_t>(at[0]) << 24 | static_cast<std::uint32_t>(at[1]) << 16 |
           static_cast<std::uint32_t>(at[2]) << 8 | static_cast<std::uint32_t>(at[3]);
}

void writeBigEndian(unsigned char* at, std::uint32_t value) {
    at[0] = static_cast<unsigned char>(value >> 24);
    at[1] = static_cast<unsigned char>(value >> 16);
    at[2] = static_cast<unsigned char>(value >> 8);
    at[3] = static_cast<unsigned char>(value);
}

IffBlock* newBlock(std::uint32_t id, bool isForm) {
    return NEW IffBlock{id, isForm, nullptr, 0, 0, nullptr, nullptr, nullptr};
}

// The room a chunk of size data bytes takes in its parent, pad byte included.
std::uint64_t chunkExtent(std::uint32_t size) {
    // A 5-byte chunk takes 8 + 5 + 1 = 14 bytes; the sum is 64-bit, so a size near the 32-bit
    // limit cannot wrap.
    return std::uint64_t{kHeaderBytes} + size + size % 2;
}

// The room a block takes in its parent; a form's size must be current.
std::uint64_t extentOf(const IffBlock* block) {
    return block->isForm ? std::uint64_t{kHeaderBytes} + block->size : chunkExtent(block->size);
}

// The walk to the end of the sibling list costs time in proportion to the number of children
// already there.
void appendChild(IffBlock* form, IffBlock* block) {
    block->parent = form;
    IffBlock** link = &form->child;
    while (*link != nullptr) {
        link = &(*link)->next;
    }
    *link = block;
}

// Destroys the blocks of a list and everything under them. Children are moved in
// front of the remaining siblings instead of recursing, so nesting depth costs no stack.
void destroyBlocks(IffBlock* block) {
    while (block != nullptr) {
        if (block->child != nullptr) {
            IffBlock* last = block->child;
            while (last->next != nullptr) {
                last = last->next;
            }
            last->next = block->next;
            block->next = block->child;
            block->child = nullptr;
        }
        IffBlock* following = block->next;
        // Parsed chunks point into the file image held by fileData, so only data that addChunk
        // allocated is freed here.
        if (block->ownsData) {
            trackedDelete(block->data);
        }
        trackedDelete(block);
        block = following;
    }
}

// The second callback runs after a block's children, so nested forms are sized before the form
// holding them. A form holding chunks of 5 and 2 bytes gets 4 + 14 + 10 = 28.
void computeSizes(IffBlock* first) {
    walkBlocks(
        first, [](IffBlock*, std::int32_t) {},
        [](IffBlock* block) {
            if (!block->isForm) {
                return;
            }
            std::uint64_t size = kTypeBytes;
            for (const IffBlock* child = block->child; child != nullptr; child = child->next) {
                size += extentOf(child);
            }
            block->size = static_cast<std::uint32_t>(size);
        });
}

// A form writes only its 12-byte header, because its children follow as blocks of their own.
void putHeader(IffOutput& output, const IffBlock* block) {
    unsigned char word[4];
    if (block->isForm) {
        writeBigEndian(word, kFormId);
        if (!output.put(word, sizeof word)) {
            fatal("Iff::save !write 'FORM'");
        }
        writeBigEndian(word, block->size);
        if (!output.put(word, sizeof word)) {
            fatal("Iff::save !write form size %d", static_cast<int>(block->size));
        }
        writeBigEndian(word, block->id);
        if (!output.put(word, sizeof word)) {
            fatal("Iff::save !write name '%s'", idToString(block->id));
        }
        return;
    }
    writeBigEndian(word, block->id);
    if (!output.put(word, sizeof word)) {
        fatal("Iff::save !write CHUNK '%s'", idToString(block->id));
    }
    writeBigEndian(word, block->size);
    if (!output.put(word, sizeof word)) {
        fatal("Iff::save !write chunk size %d", static_cast<int>(block->size));
    }
}

// Headers are written before children, so sizes must already be set by computeSizes.
void save(IffOutput& output, IffBlock* first) {
    walkBlocks(
        first,
        [&output](IffBlock* block, std::int32_t) {
            putHeader(output, block);
            if (block->isForm) {
                return;
            }
            if (block->size > 0 && !output.put(block->data, block->size)) {
                fatal("Iff::save !write chunk data");
            }
            if (block->size % 2 != 0) {
                // Readers skip the pad whatever it holds, so a lost pad byte is no error.
                output.put(&kIffPadByte, 1);
            }
        },
        [](IffBlock*) {});
}

bool isKind(const IffBlock* block, bool wantForm) {
    return (block->isForm != 0) == wantForm;
}

} // namespace

const char* idToString(std::uint32_t id) {
    for (int i = 0; i < 4; ++i) {
        // The first character comes from the top byte, the same order in which readBigEndian reads
        // ids.
        idText[i] = static_cast<char>(id >> (24 - 8 * i));
    }
    idText[4] = '\0';
    return idText;
}

// ROOT is a chunk that holds no data and stands for the whole file; it is the fixed bottom of
// formStack.
Iff::Iff()
    : root(newBlock(kRootId, false)), curBlock(nullptr), offset(nullptr), formStack{root},
      stackDepth(1), eofData(nullptr) {}

// The blocks go first; the image they point into goes with the members.
Iff::~Iff() {
    destroyBlocks(root);
}

// The tree takes ownership of image through fileData, and parsed chunks point into it. close()
// runs first so that no old block is left pointing into a released image. offset walks the image
// only while it is parsed.
void Iff::openImage(unsigned char* image, std::uint32_t length) {
    close();
    curBlock = nullptr;
    fileData.reset(image);
    eofData = image + length;
    offset = image;
    parseImage();
    offset = nullptr;
}

// The bytes are copied, so the caller keeps its buffer.
void Iff::openCopy(const void* bytes, std::uint32_t length) {
    auto* image = NEW unsigned char[length];
    if (length > 0) {
        std::memcpy(image, bytes, length);
    }
    openImage(image, length);
}

// ROOT itself survives; after this call the tree is empty and the cursor stands at ROOT.
void Iff::close() {
    destroyBlocks(root->child);
    root->child = nullptr;
    formStack[0] = root;
    stackDepth = 1;
    curBlock = root;
    offset = nullptr;
}

// Depth first without recursion: while a form's children are parsed, its data marks where
// they begin (so that its end is known without a stack); it is cleared when the form is done.
// last is the newest child of the open form, so that appending costs no walk of the siblings.
void Iff::parseImage() {
    // Only the first id is checked here; parseBlock then checks that the whole header fits.
    if (eofData - offset < static_cast<std::ptrdiff_t>(kTypeBytes) ||
        readBigEndian(offset) != kFormId) {
        fatal("root != FORM");
    }
    IffBlock* top = parseBlock();
    appendChild(root, top);
    IffBlock* form = top;
    IffBlock* last = nullptr;
    // One past the image when the last chunk lacks its pad byte, which offset never passes.
    std::uint64_t position = static_cast<std::uint64_t>(offset - fileData.get());
    while (form != root) {
        // A form's children end its size minus the type field after data: a form at 0 with size 20
        // has data at 12 and ends at 12 + 20 - 4 = 28.
        const std::uint64_t end =
            static_cast<std::uint64_t>(form->data - fileData.get()) + form->size - kTypeBytes;
        if (position >= end) {
            form->data = nullptr;
            last = form;
            form = form->parent;
            continue;
        }
        // The image ran out before a form's declared size was reached.
        if (offset >= eofData) {
            fatal("offset >= eofData");
        }
        const std::uint64_t at = position;
        IffBlock* block = parseBlock();
        // position moves by the full extent, pad byte included, while parseBlock stops offset at
        // the end of the image.
        position = block->isForm ? at + kFormHeaderBytes : at + chunkExtent(block->size);
        block->parent = form;
        (last != nullptr ? last->next : form->child) = block;
        last = block;
        // A form becomes the open one, so its children are parsed before any later sibling.
        if (block->isForm) {
            form = block;
            last = nullptr;
        }
    }
    formStack[0] = root;
    stackDepth = 1;
    // The top form is current but not entered; seekForm or enterForm goes into it.
    curBlock = top;
}

IffBlock* Iff::parseBlock() {
    const unsigned at = static_cast<unsigned>(offset - fileData.get());
    const unsigned fileLength = static_cast<unsigned>(eofData - fileData.get());
    const std::uint64_t left = static_cast<std::uint64_t>(eofData - offset);
    // Every block needs its 8-byte header inside the image.
    if (left < kHeaderBytes) {
        fatal("Iff block header at %u runs past the end of the file (%u bytes)", at, fileLength);
    }
    const std::uint32_t id = readBigEndian(offset);
    const std::uint32_t size = readBigEndian(offset + 4);
    if (id == kFormId) {
        if (left < kFormHeaderBytes) {
            fatal("Iff FORM header at %u runs past the end of the file (%u bytes)", at, fileLength);
        }
        const std::uint32_t type = readBigEndian(offset + kHeaderBytes);
        if (size < kTypeBytes) {
            fatal("Iff FORM '%s' at %u has size %u, less than its type field", idToString(type), at,
                  size);
        }
        IffBlock* form = newBlock(type, true);
        form->size = size;
        offset += kFormHeaderBytes;
        // Until parseImage finishes the form, data marks where its children begin.
        form->data = offset;
        return form;
    }
    // Other writers may leave out the pad byte of the file's last chunk.
    const std::uint64_t extent = chunkExtent(size);
    // The pad byte may be missing: with 5 data bytes and 13 bytes left, 14 - 1 = 13 fits, and
    // offset stops at the end of the image.
    if (extent - size % 2 > left) {
        fatal("Iff chunk '%s' at %u with %u data bytes runs past the end of the file (%u bytes)",
              idToString(id), at, size, fileLength);
    }
    IffBlock* chunk = newBlock(id, false);
    chunk->size = size;
    // The chunk's data points into the image without a copy, so ownsData stays clear.
    chunk->data = offset + kHeaderBytes;
    offset += extent < left ? extent : left;
    return chunk;
}

void Iff::push(IffBlock* form) {
    // The form is stored first; the program ends once the depth reaches kIffStackLimit.
    formStack[stackDepth++] = form;
    if (stackDepth >= kIffStackLimit) {
        fatal("seekChunk stack overflow (%d/%d)", static_cast<int>(stackDepth),
              static_cast<int>(kIffStackLimit));
    }
}

void Iff::enter(IffBlock* form) {
    push(form);
    // curBlock is null for an empty form, which later seeks then report as the end of the data
    // region.
    curBlock = form->child;
    offset = nullptr;
}

void Iff::makeCurrentChunk(IffBlock* chunk) {
    curBlock = chunk;
    offset = chunk->data;
}

// The first block of the kind with this id from curBlock to the end of the current form,
// then, with wrap, from the form's first child up to curBlock.
IffBlock* Iff::search(std::uint32_t id, bool wantForm, bool wrap) {
    for (IffBlock* block = curBlock; block != nullptr; block = block->next) {
        if (block->id == id && isKind(block, wantForm)) {
            return block;
        }
    }
    if (!wrap) {
        return nullptr;
    }
    // This pass stops before curBlock, so no block is looked at twice.
    for (IffBlock* block = currentForm()->child; block != nullptr && block != curBlock;
         block = block->next) {
        if (block->id == id && isKind(block, wantForm)) {
            return block;
        }
    }
    return nullptr;
}

// Unlike search, this looks only from curBlock to the end of the form, without going back to its
// start.
IffBlock* Iff::firstOfKind(bool wantForm) {
    for (IffBlock* block = curBlock; block != nullptr; block = block->next) {
        if (isKind(block, wantForm)) {
            return block;
        }
    }
    return nullptr;
}

bool Iff::startSearch() {
    // After the last child has been passed, a search starts again from the form's first child.
    if (curBlock == nullptr) {
        curBlock = currentForm()->child;
    }
    return curBlock != nullptr;
}

// The search behind seekForm and seekChunk; operation names the caller in the reports.
IffBlock* Iff::seek(const char* operation, std::uint32_t id, bool wantForm, bool wrap,
                    bool mustExist) {
    if (!startSearch()) {
        if (mustExist) {
            fatal("%s('%s') end of data region", operation, idToString(id));
        }
        return nullptr;
    }
    IffBlock* found = search(id, wantForm, wrap);
    if (found == nullptr && mustExist) {
        fatal("!%s '%s'", operation, idToString(id));
    }
    return found;
}

bool Iff::seekForm(std::uint32_t id, bool mustExist) {
    // Form searches always go back to the start of the form; a form that is found is entered.
    IffBlock* form = seek("seekForm", id, true, true, mustExist);
    if (form != nullptr) {
        enter(form);
    }
    return form != nullptr;
}

bool Iff::enterForm(bool mustExist) {
    if (curBlock == nullptr) {
        if (mustExist) {
            fatal("!enterForm end of data region");
        }
        return false;
    }
    IffBlock* form = firstOfKind(true);
    if (form == nullptr) {
        if (mustExist) {
            fatal("!enterForm (end of siblings)");
        }
        return false;
    }
    enter(form);
    return true;
}

// ROOT holds no chunks of a file, so a chunk search there does not wrap.
bool Iff::seekChunk(std::uint32_t id, bool mustExist) {
    // A chunk that is found becomes current, and reads start at the beginning of its data.
    IffBlock* chunk = seek("seekChunk", id, false, currentForm() != root, mustExist);
    if (chunk != nullptr) {
        makeCurrentChunk(chunk);
    }
    return chunk != nullptr;
}

bool Iff::enterChunk(bool mustExist) {
    // Unlike enterForm, this ends the program when there is no current block, even when mustExist
    // is false.
    if (curBlock == nullptr) {
        fatal("enterChunk !curBlock in form '%s'", idToString(currentForm()->id));
    }
    IffBlock* chunk = firstOfKind(false);
    if (chunk == nullptr) {
        if (mustExist) {
            fatal("!enterChunk (end of siblings)");
        }
        return false;
    }
    makeCurrentChunk(chunk);
    return true;
}

void Iff::exitChunk() {
    if (curBlock == nullptr || curBlock->isForm) {
        fatal("exitChunk !in chunk");
    }
    // The cursor moves to the next sibling, so the next seek or enter starts after this chunk.
    curBlock = curBlock->next;
    offset = nullptr;
}

void Iff::exitForm() {
    IffBlock* form = currentForm();
    if (form->parent == nullptr) {
        fatal("!exitForm '%s' has no parent", idToString(form->id));
    }
    // Leaving a form puts the cursor on its next sibling, so walking the parent's children goes on
    // past it.
    formStack[--stackDepth] = nullptr;
    curBlock = form->next;
    offset = nullptr;
}

void Iff::goToTopOfForm() {
    if (curBlock == nullptr) {
        fatal("Iff::goToTopOfForm !curBlock");
    }
    if (curBlock->parent == nullptr) {
        fatal("Iff::goToTopOfForm !curBlock->parent");
    }
    // The cursor goes back to the first block of the form that holds curBlock.
    curBlock = curBlock->parent->child;
    offset = nullptr;
}

bool Iff::isCurForm() {
    if (curBlock == nullptr) {
        fatal("Iff !curBlock");
    }
    return curBlock->isForm != 0;
}

const char* Iff::curName() {
    if (curBlock == nullptr) {
        fatal("Iff !curBlock");
    }
    return idToString(curBlock->id);
}

std::uint32_t Iff::chunkLen() {
    if (curBlock == nullptr || curBlock->isForm) {
        fatal("chunkLen !chunk");
    }
    return curBlock->size;
}

// Reads need a chunk made current by seekChunk or enterChunk: offset then lies in its data.
std::uint32_t Iff::readMisc(void* destination, std::uint32_t count) {
    // Reads move offset forward, so reads that follow one another take the data in order.
    if (curBlock == nullptr || curBlock->isForm || offset == nullptr) {
        fatal("readMisc !in chunk");
    }
    const std::uint64_t left = static_cast<std::uint64_t>(curBlock->data + curBlock->size - offset);
    // A read longer than what is left of the chunk ends the program; nothing is read short.
    if (count > left) {
        fatal("Iff::readMisc attempt to read past bounds");
    }
    if (count > 0) {
        std::memcpy(destination, offset, count);
        offset += count;
    }
    return count;
}

// The new form is appended to the current form and pushed, so later additions go into it until
// exitForm.
void Iff::addForm(std::uint32_t id) {
    IffBlock* form = newBlock(id, true);
    appendChild(currentForm(), form);
    push(form);
    curBlock = form;
    offset = nullptr;
}

void Iff::addChunk(std::uint32_t id, const void* bytes, std::uint32_t count) {
    if (currentForm() == root) {
        fatal("addChunk trying to FORM ROOT");
    }
    IffBlock* chunk = newBlock(id, false);
    // The bytes are copied and owned by the chunk, so destroyBlocks frees them.
    chunk->data = NEW unsigned char[count];
    chunk->ownsData = 1;
    chunk->size = count;
    if (count > 0) {
        std::memcpy(chunk->data, bytes, count);
    }
    appendChild(currentForm(), chunk);
}

void Iff::writeTo(IffOutput& output) {
    if (root->child == nullptr) {
        return;
    }
    // Sizes are computed anew on each write, so blocks added or removed since parsing are counted.
    computeSizes(root->child);
    save(output, root->child);
}
