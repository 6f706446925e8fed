"""What the end-to-end tests share: checks, the synthesizer's character code,
exclusive messages and bank images, the real banks among the fixtures, and
the program's common key sequences."""

import os

PATCH = 448
PATCH_AREA = 64 * PATCH
REVERB = 6016
ADDRESSES = 512
DUMP_SIZE = 36048  # a whole one-way bulk dump: 136 DT1
PACKET_ADDRESSES = 136 * 3


def expect(condition, what, term=None):
    if not condition:
        raise AssertionError(what + ("\n" + term.dump() if term else ""))


def at(term, column, row, length):
    """The text of a row from a column on, both 1-based."""
    return term.row_text(row)[column - 1:column - 1 + length]


def d50_codes(text):
    def one(c):
        if "A" <= c <= "Z":
            return ord(c) - 64
        if "a" <= c <= "z":
            return ord(c) - 70
        if "1" <= c <= "9":
            return ord(c) + 4
        return {"0": 62, "-": 63}.get(c, 0)
    return bytes(one(c) for c in text)


def d50_text(codes):
    def one(c):
        if c == 0 or c > 63:
            return " "
        if c <= 26:
            return chr(c + 64)
        if c <= 52:
            return chr(c + 70)
        if c <= 61:
            return chr(c - 4)
        return "0" if c == 62 else "-"
    return "".join(one(c) for c in codes)


def messages(data):
    """The exclusive messages, F0 to F7, in a run of bytes."""
    out, i = [], 0
    while True:
        start = data.find(b"\xf0", i)
        if start < 0:
            return out
        end = data.find(b"\xf7", start)
        if end < 0:
            return out
        out.append(bytes(data[start:end + 1]))
        i = end + 1


def sent_messages(log_path):
    """Every exclusive message the program sent, in order, from the MIDI log."""
    out = bytearray()
    with open(log_path) as f:
        for line in f:
            fields = line.split()
            if len(fields) >= 2 and fields[1] == "out":
                out += bytes(int(b, 16) for b in fields[2:])
    return messages(out)


def common_blocks(log_path):
    """The data of every DT1 of the PatchCommon block (address 00 03 00) sent."""
    return [m[8:-2] for m in sent_messages(log_path)
            if m[:8] == b"\xf0\x41\x00\x14\x12\x00\x03\x00" and len(m) == 8 + 64 + 2]


def real_banks(fixtures):
    """Every real bulk dump among the fixtures (each .syx of a whole dump's
    size), sorted by name; a missing folder or none at all fails the test."""
    folder = os.path.join(fixtures, "real-syx")
    expect(os.path.isdir(folder), "no fixture folder %s" % folder)
    paths = sorted(os.path.join(folder, n) for n in os.listdir(folder)
                   if n.endswith(".syx") and os.path.getsize(os.path.join(folder, n)) == DUMP_SIZE)
    expect(paths, "no real bulk dump of %d bytes in %s" % (DUMP_SIZE, folder))
    return paths


def dt1_packets(dump):
    """The address and data of each DT1 message of a bulk dump."""
    out = []
    for message in messages(dump):
        assert message[:5] == b"\xf0\x41\x00\x14\x12", message[:5].hex()
        out.append((message[5:8], message[8:-2]))
    return out


def bank_file(dump):
    """The 35,328-byte image: patches, reverb, packet addresses, 128 bytes after."""
    found = dt1_packets(dump)
    assert len(found) == 136, len(found)
    patches = b"".join(data for _, data in found[:112])
    reverb = b"".join(data for _, data in found[112:])
    table = b"".join(address for address, _ in found).ljust(ADDRESSES, b"\0")
    assert len(patches) == PATCH_AREA and len(reverb) == REVERB
    tail = bytes(range(128))
    return patches + reverb + table + tail


def bank_of(dump_packets):
    """The bank areas and the addresses in the table that a whole dump leaves."""
    data = b"".join(p[8:-2] for p in dump_packets)
    table = b"".join(p[5:8] for p in dump_packets)
    return data, table


def saved(work, name):
    """The bank areas and the packet addresses of a saved bank file."""
    with open(os.path.join(work, name + ".D50"), "rb") as f:
        content = f.read()
    areas = PATCH_AREA + REVERB
    return content[:areas], content[areas:areas + PACKET_ADDRESSES]


def quit_from_main_menu(term):
    """Q and Y at the title screen; the exit code."""
    term.wait_for("(D)isk Directory")
    term.send("q")
    term.wait_for("Quit this program?")
    term.send("y")
    return term.wait_exit()


def save_bank(term, name):
    """S in the bank menu, the name, Enter; back at the menu."""
    term.send("S")
    term.wait_for_row(14, "<Enter> for no save.  ENTER FILENAME: ", col=4)
    term.type(name)
    term.send("ENTER")
    term.wait_for(" %s  Saved to Disk. " % name)
    term.send("x")
    term.wait_for_row(18, "Please select an option?")


def receive_virtual(term):
    """R and Y in the bank menu: the virtual D-50 dumps its bank; back at the menu."""
    term.send("R")
    term.wait_for("Receive D-50 Patches?  (Y/N)")
    term.send("Y")
    term.wait_for("MIDI DATA RECEIVED!  Hit any key to continue...", timeout=60)
    term.send("x")
    term.wait_for_row(18, "Please select an option?")
