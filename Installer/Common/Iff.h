// Iff: the chunked container of install.iff, read whole and navigated by id; also built, written.
#pragma once
#include "MemTrack.h"

#include <cstdint>
#include <type_traits>

// The id whose four characters are text, first character in the most significant byte.
constexpr std::uint32_t iffId(const char (&text)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[3]));
}

// formStack holds ROOT and at most 18 nested forms: the push that fills it is fatal.
constexpr std::int32_t kIffStackLimit = 20;
constexpr unsigned char kIffPadByte = 0x20;

struct IffBlock {
    std::uint32_t id; // the form type for a form
    std::uint8_t isForm;
    unsigned char* data; // a chunk's first data byte
    std::uint8_t ownsData;
    std::uint32_t size; // N of a chunk, S of a form
    IffBlock* parent;
    IffBlock* child;
    IffBlock* next;
};

// Where Iff::writeTo sends the bytes of a file; put is false when not all of them went out.
class IffOutput {
public:
    virtual bool put(const void* bytes, std::uint32_t count) = 0;

protected:
    ~IffOutput() = default;
};

class Iff {
public:
    Iff();
    // Reads the file at path (platform file layer); every failure is fatal.
    explicit Iff(const char* path);
    ~Iff();
    Iff(const Iff&) = delete;
    Iff& operator=(const Iff&) = delete;

    // Loads the whole file at path and parses it (platform file layer).
    void open(const char* path);
    // Parses image, a NEW buffer of length bytes that the object takes over.
    void openImage(unsigned char* image, std::uint32_t length);
    // Parses a copy of length bytes that stay the caller's.
    void openCopy(const void* bytes, std::uint32_t length);
    // Drops every block under ROOT; the object is then ready for building.
    void close();

    bool seekForm(std::uint32_t id, bool mustExist);
    bool enterForm(bool mustExist);
    bool seekChunk(std::uint32_t id, bool mustExist);
    bool enterChunk(bool mustExist);
    void exitChunk();
    void exitForm();
    void goToTopOfForm();
    bool isCurForm();
    const char* curName();
    std::uint32_t chunkLen();
    std::uint32_t readMisc(void* destination, std::uint32_t count);
    std::uint32_t read(void* destination, std::uint32_t count) {
        return readMisc(destination, count);
    }
    // Chunk data is copied byte for byte, so values read this way are little-endian.
    template <class Value> std::uint32_t read(Value& value) {
        static_assert(std::is_arithmetic<Value>::value, "typed reads are of plain numbers");
        return readMisc(&value, sizeof value);
    }

    void addForm(std::uint32_t id);
    void addChunk(std::uint32_t id, const void* bytes, std::uint32_t count);
    // Writes the tree under ROOT to the file at path (platform file layer).
    void write(const char* path);
    // Recomputes every form size and sends the tree under ROOT to output.
    void writeTo(IffOutput& output);

    const IffBlock* rootBlock() const { return root; }
    const IffBlock* currentBlock() const { return curBlock; }
    std::int32_t depth() const { return stackDepth; }

private:
    void parseImage();
    IffBlock* parseBlock();
    IffBlock* currentForm() const { return formStack[stackDepth - 1]; }
    void push(IffBlock* form);
    void enter(IffBlock* form);
    void makeCurrentChunk(IffBlock* chunk);
    bool startSearch();
    IffBlock* search(std::uint32_t id, bool wantForm, bool wrap);
    IffBlock* seek(const char* operation, std::uint32_t id, bool wantForm, bool wrap,
                   bool mustExist);
    IffBlock* firstOfKind(bool wantForm);

    IffBlock* root;
    IffBlock* curBlock;
    // The parse position while parsing; afterwards the read position inside the entered chunk.
    unsigned char* offset;
    IffBlock* formStack[kIffStackLimit];
    std::int32_t stackDepth;
    Tracked<unsigned char> fileData;
    unsigned char* eofData;
};

// The id as four characters in one buffer shared by every call.
const char* idToString(std::uint32_t id);
