// The IFF container: parsing and its format errors, navigation and its wraps, reads, the writer.
#include "Iff.h"
#include "IffBytes.h"
#include "IffDump.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace iffbytes;

namespace {

// Ids pack four characters, the first in the most significant byte, as the last test checks.
constexpr std::uint32_t kData = iffId("DATA");
constexpr std::uint32_t kLang = iffId("LANG");
constexpr std::uint32_t kText = iffId("TEXT");

// Chunk data points into the opened image and is null for forms, so this is only called on chunks.
std::string dataOf(const IffBlock* block) {
    return std::string(reinterpret_cast<const char*>(block->data), block->size);
}

// DATA holds: chunk HEAD (3 bytes, padded), FORM LANG { TEXT, text }, chunk TAIL (empty).
std::string sampleFile() {
    return form("DATA", chunk("HEAD", "abc") +
                            form("LANG", chunk("TEXT", "hello") + chunk("text", "lower")) +
                            chunk("TAIL", ""));
}

// Reads every byte of the current chunk.
std::string readAll(Iff& file) {
    // The buffer is sized from chunkLen and filled by one readMisc, so the whole remaining chunk
    // must be readable. An empty chunk reads zero bytes.
    std::string bytes(file.chunkLen(), '\0');
    file.readMisc(&bytes[0], static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

// Serialises the whole tree into memory through the IffOutput interface.
std::string written(Iff& file) {
    MemoryOutput output;
    file.writeTo(output);
    return output.written;
}

// Only the first top-level form is parsed and trailing bytes are ignored. A made-up ROOT block
// sits above the parsed form. The form's size is the image length minus the 8-byte FORM header,
// and after open, curBlock rests on that form.
TEST(IffParse, TreeKeepsFileOrderAndPointsIntoTheImage) {
    Iff file;
    open(file, sampleFile() + "trailing bytes never looked at");
    const IffBlock* top = file.rootBlock()->child;
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(file.rootBlock()->id, iffId("ROOT"));
    EXPECT_EQ(top->next, nullptr) << "only the top form is parsed";
    EXPECT_TRUE(top->isForm);
    EXPECT_EQ(top->id, kData);
    EXPECT_EQ(top->size, sampleFile().size() - 8);
    EXPECT_EQ(top->data, nullptr);
    EXPECT_EQ(file.currentBlock(), top);

    const IffBlock* head = top->child;
    EXPECT_EQ(dataOf(head), "abc");
    EXPECT_FALSE(head->ownsData);
    const IffBlock* lang = head->next;
    // From HEAD's data to TEXT's data: 3 data bytes, 1 pad byte, 12 for the LANG form header
    // (FORM, size, type) and 8 for TEXT's header, 24 in all.
    EXPECT_EQ(lang->child->data - head->data, 3 + 1 + 12 + 8) << "odd data is followed by a pad";
    EXPECT_TRUE(lang->isForm);
    EXPECT_EQ(lang->data, nullptr);
    EXPECT_EQ(lang->parent, top);
    EXPECT_EQ(dataOf(lang->child), "hello");
    EXPECT_EQ(lang->child->parent, lang);
    EXPECT_EQ(dataOf(lang->child->next), "lower");
    const IffBlock* tail = lang->next;
    EXPECT_EQ(tail->id, iffId("TAIL"));
    EXPECT_EQ(tail->size, 0u);
    EXPECT_EQ(tail->next, nullptr);
}

TEST(IffParse, OnlyFormIsAContainer) {
    Iff file;
    // Only FORM is a container: LIST is kept as a plain chunk whose 12 data bytes hold the empty
    // LANG form unparsed.
    open(file, form("DATA", chunk("LIST", form("LANG", ""))));
    const IffBlock* list = file.rootBlock()->child->child;
    EXPECT_FALSE(list->isForm);
    EXPECT_EQ(list->child, nullptr);
    EXPECT_EQ(list->size, 12u);
}

TEST(IffParse, MalformedFilesAreFatal) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // Offsets are counted from the start of the image, with the first child at 12. For example,
    // "child header cut" is 12 + 4 + 2 = 18 bytes. "form claims more" promises a 12-byte child but
    // the chunk "ab" takes only 10, so the search for another child starts past the end. The size
    // 0xFFFFFFFF must be reported rather than wrapped.
    const Case cases[] = {
        {"empty file", "", "root != FORM"},
        {"bare chunk", chunk("TEXT", "abcd"), "root != FORM"},
        {"lower-case form", "form" + bigEndian(4) + "DATA", "root != FORM"},
        {"form header cut", "FORM" + bigEndian(4) + "DA",
         "Iff FORM header at 0 runs past the end of the file \\(10 bytes\\)"},
        {"form size 0", formHeader("DATA", 0), "Iff FORM 'DATA' at 0 has size 0, less than"},
        {"nested form size 2", form("DATA", formHeader("LANG", 2)),
         "Iff FORM 'LANG' at 12 has size 2, less than"},
        {"form claims more than the file", formHeader("DATA", 4 + 12) + chunk("TEXT", "ab"),
         "offset >= eofData"},
        {"child header cut", formHeader("DATA", 4 + 12) + "TEXT" + bigEndian(0).substr(0, 2),
         "Iff block header at 12 runs past the end of the file \\(18 bytes\\)"},
        {"chunk data cut", form("DATA", "TEXT" + bigEndian(10) + "short"),
         "Iff chunk 'TEXT' at 12 with 10 data bytes runs past the end of the file \\(25 bytes\\)"},
        {"odd chunk data cut before its pad", form("DATA", "TEXT" + bigEndian(5) + "abc"),
         "Iff chunk 'TEXT' at 12 with 5 data bytes runs past"},
        {"a child expected after the missing pad",
         formHeader("DATA", 4 + 12 + 8) + "TEXT" + bigEndian(3) + "abc", "offset >= eofData"},
        {"chunk size near 4 GiB", form("DATA", "TEXT" + bigEndian(0xFFFFFFFF)),
         "Iff chunk 'TEXT' at 12 with 4294967295 data bytes runs past"},
    };
    for (const Case& c : cases) {
        Iff file;
        // Each message is anchored at the start of the output.
        EXPECT_DEATH(open(file, c.bytes), std::string("^FATAL: ") + c.message) << c.name;
    }
}

// Other writers may leave out the pad of the file's last chunk, whether or not the forms'
// sizes count it.
TEST(IffParse, TheLastChunkMayLackItsPad) {
    // The chunk has 3 data bytes with no pad. The two cases differ only in whether the form sizes
    // count the absent byte: 28 against 27 for DATA.
    const std::string text = "TEXT" + bigEndian(3) + "abc";
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"sizes count the pad",
         formHeader("DATA", 4 + 12 + 12) + formHeader("LANG", 4 + 12) + text},
        {"sizes without the pad",
         formHeader("DATA", 4 + 12 + 11) + formHeader("LANG", 4 + 11) + text},
    };
    // Either way the chunk reads back as 3 bytes with no sibling after it, so the missing pad is
    // not taken as another child.
    for (const Case& c : cases) {
        Iff file;
        open(file, c.bytes);
        file.seekForm(kData, true);
        file.seekForm(kLang, true);
        ASSERT_TRUE(file.seekChunk(kText, false)) << c.name;
        EXPECT_EQ(readAll(file), "abc") << c.name;
        EXPECT_EQ(file.currentBlock()->next, nullptr) << c.name;
    }
}

// Nesting and width cost neither stack nor quadratic time: parse, write back and destroy.
TEST(IffParse, DeepAndWideFilesRoundTrip) {
    const std::uint32_t count = 100000;
    std::string deep;
    std::string wide;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Each level's size is 4 for its type plus 12 for every form header below it, so the
        // innermost form, at i = count - 1, has size 4. One hundred thousand levels must parse,
        // write and destroy without running out of stack.
        deep += formHeader("DEEP", 4 + 12 * (count - 1 - i));
        wide += chunk("WIDE", "");
    }
    for (const std::string* bytes : {&deep, &wide}) {
        Iff file;
        open(file, form("DATA", *bytes));
        EXPECT_EQ(written(file), form("DATA", *bytes));
    }
}

TEST(IffNavigate, SeekFollowsThePathAndReadsTheChunk) {
    Iff file;
    open(file, sampleFile());
    EXPECT_TRUE(file.seekForm(kData, true));
    // Depth counts ROOT, so being inside DATA is depth 2.
    EXPECT_EQ(file.depth(), 2);
    EXPECT_TRUE(file.seekForm(kLang, true));
    EXPECT_TRUE(file.seekChunk(kText, true));
    EXPECT_STREQ(file.curName(), "TEXT");
    EXPECT_FALSE(file.isCurForm());
    EXPECT_EQ(readAll(file), "hello");
    // Ids are compared exactly, so the lower-case "text" is a separate chunk.
    EXPECT_TRUE(file.seekChunk(iffId("text"), true)) << "ids differ by case";
    EXPECT_EQ(readAll(file), "lower");
    // Leaving "text" moves to its next sibling, and there is none.
    file.exitChunk();
    EXPECT_EQ(file.currentBlock(), nullptr);
    // Leaving LANG puts curBlock on the block after LANG inside DATA.
    file.exitForm();
    EXPECT_STREQ(file.curName(), "TAIL") << "the sibling after the form left";
    EXPECT_TRUE(file.seekChunk(iffId("TAIL"), true));
    EXPECT_EQ(file.chunkLen(), 0u);
    char none = 'x';
    // A zero-byte read on an empty chunk returns 0 and leaves the byte alone.
    EXPECT_EQ(file.readMisc(&none, 0), 0u);
}

TEST(IffNavigate, SearchesWrapOnceToTheFirstChild) {
    Iff file;
    open(file, sampleFile());
    file.seekForm(kData, true);
    file.seekChunk(iffId("TAIL"), true);
    // The search starts at curBlock and wraps once to the first child, so HEAD is still found from
    // TAIL.
    EXPECT_TRUE(file.seekChunk(iffId("HEAD"), true)) << "chunk before curBlock";
    EXPECT_EQ(readAll(file), "abc");
    file.seekChunk(iffId("TAIL"), true);
    EXPECT_TRUE(file.seekForm(kLang, true)) << "form before curBlock";
    EXPECT_EQ(file.depth(), 3);
}

// The writer makes trees that the reader cannot: several forms under ROOT.
TEST(IffNavigate, SeekFormWrapsAtRoot) {
    Iff file;
    // AddForm enters the new form, and exitForm leaves it with curBlock on the next sibling. So
    // BBBB is added after AAAA under ROOT.
    file.addForm(iffId("AAAA"));
    file.exitForm();
    file.addForm(iffId("BBBB"));
    file.exitForm();
    // After BBBB is left, curBlock is null, and the search wraps to find AAAA.
    file.seekForm(iffId("AAAA"), true);
    file.exitForm();
    EXPECT_STREQ(file.curName(), "BBBB");
    EXPECT_TRUE(file.seekForm(iffId("AAAA"), true)) << "form before curBlock at ROOT";
    EXPECT_EQ(file.depth(), 2);
}

TEST(IffNavigate, FailedSearchLeavesThePlaceUnchanged) {
    Iff file;
    open(file, sampleFile());
    file.seekForm(kData, true);
    file.seekForm(kLang, true);
    file.seekChunk(iffId("text"), true);
    const IffBlock* before = file.currentBlock();
    // With may-fail false, a miss returns false without moving curBlock, popping the depth or
    // spoiling the read position of the entered chunk. "Text" misses only because of its case.
    EXPECT_FALSE(file.seekChunk(iffId("NONE"), false));
    EXPECT_FALSE(file.seekForm(iffId("NONE"), false));
    EXPECT_FALSE(file.seekChunk(iffId("Text"), false));
    EXPECT_EQ(file.currentBlock(), before);
    EXPECT_EQ(file.depth(), 3);
    EXPECT_EQ(readAll(file), "lower") << "the entered chunk stays readable";
    // Searching from "text" wraps round to TEXT.
    EXPECT_TRUE(file.seekChunk(kText, false));
}

TEST(IffNavigate, EnterTakesTheFirstOfItsKindWithoutWrapping) {
    Iff file;
    open(file, sampleFile());
    // Enter takes the first block of its kind from curBlock onward and never wraps. From ROOT it
    // enters DATA, and exitChunk then steps from HEAD to LANG.
    file.enterForm(true);
    EXPECT_TRUE(file.enterChunk(true));
    EXPECT_STREQ(file.curName(), "HEAD");
    file.exitChunk();
    EXPECT_TRUE(file.enterForm(true)) << "LANG";
    EXPECT_TRUE(file.enterChunk(true));
    EXPECT_STREQ(file.curName(), "TEXT");
    file.exitChunk();
    // Two exits step from TEXT to "text" and then past it, leaving curBlock null.
    file.exitChunk();
    EXPECT_FALSE(file.enterForm(false)) << "end of the form: curBlock none";
    file.exitForm();
    // After LANG is left, curBlock is TAIL, a chunk. The failed enterForm leaves it there.
    EXPECT_FALSE(file.enterForm(false)) << "only TAIL follows";
    EXPECT_STREQ(file.curName(), "TAIL");
}

TEST(IffNavigate, EighteenNestedFormsFitTheNineteenthOverflows) {
    std::string nested;
    for (int i = 0; i < 19; ++i) {
        nested = form("NEST", nested);
    }
    Iff file;
    open(file, nested);
    // Eighteen seeks bring the depth from 1 at ROOT to 19.
    for (int level = 1; level <= 18; ++level) {
        ASSERT_TRUE(file.seekForm(iffId("NEST"), true)) << "level " << level;
    }
    EXPECT_EQ(file.depth(), 19);
    // Seek, enter and add all push onto the same 20-entry stack. Each dies with the same message
    // at the next level, and every death runs apart, so the depth here stays 19.
    EXPECT_DEATH(file.seekForm(iffId("NEST"), true),
                 "^FATAL: seekChunk stack overflow \\(20/20\\)");
    EXPECT_DEATH(file.enterForm(true), "^FATAL: seekChunk stack overflow \\(20/20\\)");
    EXPECT_DEATH(file.addForm(iffId("MORE")), "^FATAL: seekChunk stack overflow \\(20/20\\)");
}

TEST(IffNavigate, GoToTopOfFormAndItsLimits) {
    Iff file;
    open(file, sampleFile());
    file.seekForm(kData, true);
    file.seekChunk(iffId("TAIL"), true);
    // Moves to the first child of the current form, from TAIL back to HEAD.
    file.goToTopOfForm();
    EXPECT_STREQ(file.curName(), "HEAD");
    // Close returns curBlock to ROOT, which has no parent form to go to the top of.
    file.close();
    EXPECT_EQ(file.currentBlock(), file.rootBlock());
    EXPECT_DEATH(file.goToTopOfForm(), "^FATAL: Iff::goToTopOfForm !curBlock->parent\n");
    file.addForm(kData);
    // Leaving the new DATA leaves curBlock null past it, which is a different fatal case.
    file.exitForm();
    EXPECT_DEATH(file.goToTopOfForm(), "^FATAL: Iff::goToTopOfForm !curBlock\n");
}

TEST(IffNavigate, MisuseIsFatal) {
    struct Case {
        const char* name;
        void (*misuse)(Iff&);
        const char* message;
    };
    // Each starts inside DATA { HEAD, EMPT {}, LAST { TAIL } } with curBlock on HEAD.
    const Case cases[] = {
        {"exitForm at ROOT",
         [](Iff& f) {
             f.exitForm();
             // The first exit leaves DATA, and the second tries to leave ROOT.
             f.exitForm();
         },
         "!exitForm 'ROOT' has no parent"},
        {"seekForm missing", [](Iff& f) { f.seekForm(iffId("NONE"), true); }, "!seekForm 'NONE'"},
        {"seekChunk missing", [](Iff& f) { f.seekChunk(iffId("LAST"), true); },
         "!seekChunk 'LAST'"},
        {"seekForm in an empty form",
         [](Iff& f) {
             f.seekForm(iffId("EMPT"), true);
             // EMPT has no children, so any search inside it starts at the end of its data.
             f.seekForm(kLang, true);
         },
         "seekForm\\('LANG'\\) end of data region"},
        {"seekChunk in an empty form",
         [](Iff& f) {
             f.seekForm(iffId("EMPT"), true);
             f.seekChunk(kText, true);
         },
         "seekChunk\\('TEXT'\\) end of data region"},
        {"enterForm past the end",
         [](Iff& f) {
             f.seekForm(iffId("EMPT"), true);
             f.enterForm(true);
         },
         "!enterForm end of data region"},
        {"enterForm with only chunks left",
         [](Iff& f) {
             f.seekForm(iffId("LAST"), true);
             // LAST holds only the chunk TAIL, so no form follows.
             f.enterForm(true);
         },
         "!enterForm \\(end of siblings\\)"},
        {"enterChunk past the end, even when it may fail",
         [](Iff& f) {
             f.seekForm(iffId("EMPT"), true);
             // A null curBlock is fatal even when failure is allowed.
             f.enterChunk(false);
         },
         "enterChunk !curBlock in form 'EMPT'"},
        {"enterChunk with only forms left",
         [](Iff& f) {
             f.seekForm(iffId("EMPT"), true);
             f.exitForm();
             // After EMPT is left, curBlock is LAST, and only forms remain from there.
             f.enterChunk(true);
         },
         "!enterChunk \\(end of siblings\\)"},
        {"exitChunk on a form",
         [](Iff& f) {
             f.seekForm(iffId("EMPT"), true);
             f.exitForm();
             f.exitChunk();
         },
         "exitChunk !in chunk"},
        {"chunkLen on a form",
         [](Iff& f) {
             f.seekForm(iffId("EMPT"), true);
             f.exitForm();
             f.chunkLen();
         },
         "chunkLen !chunk"},
        {"readMisc on a form",
         [](Iff& f) {
             char byte;
             f.seekForm(iffId("EMPT"), true);
             f.exitForm();
             // Even a zero-byte read dies when the current block is a form.
             f.readMisc(&byte, 0);
         },
         "readMisc !in chunk"},
        {"isCurForm past the end",
         [](Iff& f) {
             f.seekForm(iffId("EMPT"), true);
             f.isCurForm();
         },
         "Iff !curBlock"},
        {"curName past the end",
         [](Iff& f) {
             f.seekForm(iffId("EMPT"), true);
             f.curName();
         },
         "Iff !curBlock"},
        {"readMisc past the odd chunk's data",
         [](Iff& f) {
             char bytes[4];
             f.seekChunk(iffId("HEAD"), true);
             f.readMisc(bytes, 2);
             // HEAD holds 3 bytes. The second 2-byte read would end at 4, inside the pad but past
             // the data.
             f.readMisc(bytes, 2);
         },
         "Iff::readMisc attempt to read past bounds"},
        {"readMisc on a chunk reached without entering it",
         [](Iff& f) {
             char byte;
             f.seekChunk(iffId("HEAD"), true);
             f.readMisc(&byte, 1);
             f.seekForm(iffId("LAST"), true);
             // The seek enters LAST with curBlock on TAIL, a chunk that was reached but never
             // entered.
             f.readMisc(&byte, 1);
         },
         "readMisc !in chunk"},
        {"addChunk under ROOT",
         [](Iff& f) {
             f.close();
             // Close leaves ROOT current, and chunks may only be added inside a form.
             f.addChunk(kText, "x", 1);
         },
         "addChunk trying to FORM ROOT"},
    };
    for (const Case& c : cases) {
        Iff file;
        open(file, form("DATA",
                        chunk("HEAD", "abc") + form("EMPT", "") + form("LAST", chunk("TAIL", ""))));
        // Every case starts inside DATA with curBlock on HEAD.
        file.seekForm(kData, true);
        // The trailing newline anchors the message at its end as well as its start.
        EXPECT_DEATH(c.misuse(file), std::string("^FATAL: ") + c.message + "\n") << c.name;
    }
}

TEST(IffRead, SuccessiveAndTypedReadsCopyLittleEndianBytes) {
    Iff file;
    // The fifteen bytes are used up by reads of 2, 4, 2, 4, 1 and 2 bytes, so the final one-byte
    // read goes past the end.
    open(file, form("DATA", chunk("NUMS", std::string("\x01\x02\x03\x04\x05\x06\x07\x08"
                                                      "\xF0\x00\x00\x00\x80\xFF\xAB",
                                                      15))));
    file.seekForm(kData, true);
    file.seekChunk(iffId("NUMS"), true);
    std::uint16_t half = 0;
    std::int32_t word = 0;
    std::uint8_t byte = 0;
    std::int16_t negative = 0;
    std::uint8_t last = 0;
    // Typed reads return sizeof the type and take the bytes little-endian, so 01 02 becomes
    // 0x0201.
    EXPECT_EQ(file.read(half), 2u);
    EXPECT_EQ(half, 0x0201);
    EXPECT_EQ(file.read(word), 4u);
    EXPECT_EQ(word, 0x06050403);
    char pair[2];
    EXPECT_EQ(file.read(pair, 2), 2u);
    EXPECT_EQ(std::string(pair, 2), "\x07\x08");
    std::uint32_t unsignedWord = 0;
    EXPECT_EQ(file.read(unsignedWord), 4u);
    EXPECT_EQ(unsignedWord, 0xF0u);
    EXPECT_EQ(file.read(byte), 1u);
    EXPECT_EQ(byte, 0x80);
    file.read(negative);
    // FF AB gives the bit pattern 0xABFF in a signed 16-bit value.
    EXPECT_EQ(negative, static_cast<std::int16_t>(0xABFF));
    EXPECT_DEATH(file.read(last), "^FATAL: Iff::readMisc attempt to read past bounds");
    double wide = 0;
    // Returning to the top and seeking the chunk again restarts reads at its first byte, so all 8
    // bytes are available for the double.
    file.goToTopOfForm();
    file.seekChunk(iffId("NUMS"), true);
    EXPECT_EQ(file.read(wide), 8u);
}

// The file the text table is built from: FORM DATA / FORM LANG / chunk TEXT.
TEST(IffWrite, DataLangTextIsByteForByteTheFormatAndReadsBack) {
    for (const std::string& data : {std::string(), std::string("a"), std::string("ab"),
                                    std::string("A\0\0B\0", 5), std::string(300, 'x')}) {
        const std::uint32_t n = static_cast<std::uint32_t>(data.size());
        const std::string pad = n % 2 != 0 ? " " : "";
        // Sizes are built by hand: DATA counts its 4-byte type, LANG's 12-byte header, TEXT's
        // 8-byte header, the data and any pad. For n = 1 that is 4 + 12 + 8 + 1 + 1 = 26. The
        // embedded NULs show the length is taken from n, not the text.
        const std::string expected = "FORM" + bigEndian(4 + 12 + 8 + n + n % 2) + "DATA" + "FORM" +
                                     bigEndian(4 + 8 + n + n % 2) + "LANG" + "TEXT" + bigEndian(n) +
                                     data + pad;
        Iff writer;
        writer.addForm(kData);
        writer.addForm(kLang);
        writer.addChunk(kText, data.data(), n);
        writer.exitForm();
        writer.exitForm();
        const std::string bytes = written(writer);
        EXPECT_EQ(bytes, expected) << "length " << n;
        // A second write gives the same bytes, so sizes are worked out on each write.
        EXPECT_EQ(written(writer), expected) << "a second write, sizes recomputed";

        Iff reader;
        open(reader, bytes);
        reader.seekForm(kData, true);
        reader.seekForm(kLang, true);
        reader.seekChunk(kText, true);
        EXPECT_EQ(readAll(reader), data) << "length " << n;
    }
}

TEST(IffWrite, ChunksOwnTheirCopyAndFormsNestAsBuilt) {
    std::string bytes = "abc";
    Iff writer;
    writer.addForm(kData);
    writer.addChunk(iffId("ONE "), bytes.data(), 3);
    // Changing the source after addChunk does not change the output, because the chunk owns its
    // own copy.
    bytes = "xyz";
    writer.addForm(iffId("EMPT"));
    writer.exitForm();
    writer.addChunk(iffId("TWO "), "", 0);
    // AddChunk leaves curBlock past the new chunk, at the end of DATA.
    EXPECT_EQ(writer.currentBlock(), nullptr) << "addChunk leaves curBlock";
    EXPECT_TRUE(writer.rootBlock()->child->child->ownsData);
    EXPECT_EQ(written(writer),
              form("DATA", chunk("ONE ", "abc") + form("EMPT", "") + chunk("TWO ", "")));
}

TEST(IffWrite, ReaderClosesAndBuildsAnew) {
    Iff file;
    open(file, sampleFile());
    file.seekForm(kData, true);
    file.close();
    // Close drops the whole tree, leaving only ROOT at depth 1, so nothing is written. A new
    // addForm then starts a fresh tree.
    EXPECT_EQ(file.rootBlock()->child, nullptr);
    EXPECT_EQ(file.depth(), 1);
    EXPECT_EQ(written(file), "");
    file.addForm(kLang);
    EXPECT_EQ(written(file), form("LANG", ""));
}

TEST(IffWrite, EveryFailedWriteIsFatalButTheLostPad) {
    class FailingOutput : public IffOutput {
    public:
        explicit FailingOutput(int failing) : failing(failing) {}
        // Only the put call numbered failing returns false, counting from 0.
        bool put(const void*, std::uint32_t) override { return calls++ != failing; }
        int failing;
        int calls = 0;
    };
    // One form with one odd chunk takes seven puts in this order, then the pad. The form size is 4
    // + 8 + 3 + 1 = 16.
    const char* messages[] = {
        "Iff::save !write 'FORM'",       "Iff::save !write form size 16",
        "Iff::save !write name 'DATA'",  "Iff::save !write CHUNK 'TEXT'",
        "Iff::save !write chunk size 3", "Iff::save !write chunk data",
    };
    Iff writer;
    writer.addForm(kData);
    writer.addChunk(kText, "abc", 3);
    for (int failing = 0; failing < 6; ++failing) {
        FailingOutput output(failing);
        EXPECT_DEATH(writer.writeTo(output), std::string("^FATAL: ") + messages[failing] + "\n");
    }
    FailingOutput padLost(6);
    // A failed seventh put, the pad, is not fatal, and every call is still made.
    writer.writeTo(padLost);
    EXPECT_EQ(padLost.calls, 7);
}

TEST(IffDump, PrintsOneIndentedLinePerBlock) {
    Iff file;
    open(file, sampleFile());
    testing::internal::CaptureStdout();
    dumpBlocks(file.rootBlock()->child, 2);
    // Indent starts at the given 2 and grows by 2 per level. The size printed is each block's
    // header size without padding: DATA is 4 + 12 + 40 + 8 = 64.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "  FORM DATA (64)\n"
                                                      "    CHUNK HEAD (3)\n"
                                                      "    FORM LANG (32)\n"
                                                      "      CHUNK TEXT (5)\n"
                                                      "      CHUNK text (5)\n"
                                                      "    CHUNK TAIL (0)\n");
}

TEST(IffId, TextIsMostSignificantByteFirstInOneSharedBuffer) {
    EXPECT_EQ(iffId("DATA"), 0x44415441u);
    // "DATA" packs to 0x44415441, its first letter in the top byte.
    const char* first = idToString(iffId("DATA"));
    EXPECT_STREQ(first, "DATA");
    const char* second = idToString(0x524F4F54);
    // IdToString returns the same buffer on each call, so the second call overwrites the first
    // text in place.
    EXPECT_EQ(first, second);
    EXPECT_STREQ(second, "ROOT");
}

} // namespace
