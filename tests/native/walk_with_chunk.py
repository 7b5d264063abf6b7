"""Walks install.iff with Python's own IFF reader (the chunk module) and checks it against dump_iff.

Usage: walk_with_chunk.py DUMP_TOOL INSTALL_IFF TEXT_COUNT
The block lines must equal the dump tool's, every pad byte must be 0x20, and the file must be
FORM DATA / FORM LANG / chunk TEXT with TEXT_COUNT NUL-terminated texts.
"""
import chunk
import subprocess
import sys


def walk(stream, base, depth, end, image, lines, texts):
    """Reads the blocks of one form body; base is the absolute offset of the stream's data."""
    while stream.tell() < end:
        block = chunk.Chunk(stream, bigendian=True, align=True)
        start = base + block.offset
        name = block.getname()
        size = block.getsize()
        if name == b"FORM":
            kind = block.read(4)
            lines.append("%sFORM %s (%d)" % ("  " * depth, kind.decode("latin-1"), size))
            walk(block, start, depth + 1, size, image, lines, texts)
        else:
            lines.append("%sCHUNK %s (%d)" % ("  " * depth, name.decode("latin-1"), size))
            data = block.read(size)
            if len(data) != size:
                sys.exit("chunk %s at %d holds %d of %d bytes" % (name, start, len(data), size))
            if size % 2 == 1 and image[start + size:start + size + 1] != b" ":
                sys.exit("pad byte after %s at %d is %r" % (name, start, image[start + size]))
            if name == b"TEXT" and not texts:
                texts.append(data)
        block.skip()


def main():
    dump_tool, path, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    with open(path, "rb") as file:
        image = file.read()
    with open(path, "rb") as file:
        lines, texts = [], []
        walk(file, 0, 0, 1, image, lines, texts)

    dumped = subprocess.run([dump_tool, path], check=True, capture_output=True, text=True)
    if dumped.stdout.splitlines() != lines:
        sys.exit("chunk module sees:\n%s\ndump_iff prints:\n%s" % ("\n".join(lines), dumped.stdout))
    if [line.strip() for line in lines] != [
            "FORM DATA (%d)" % (len(image) - 8),
            "FORM LANG (%d)" % (len(image) - 20),
            "CHUNK TEXT (%d)" % len(texts[0])]:
        sys.exit("unexpected layout:\n%s" % "\n".join(lines))
    if not texts[0].endswith(b"\0") or texts[0].count(b"\0") != count:
        sys.exit("TEXT holds %d texts, expected %d" % (texts[0].count(b"\0"), count))
    print("\n".join(lines))


main()
