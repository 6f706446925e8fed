#!/usr/bin/python3
"""Writes src/d50/parameter_rows.h, the parameter model's table, from the
table of every byte of the 448-byte patch image (d50-parameters.tsv: block,
offset, name, max, display).

usage: gen-parameter-table.py TSV > src/d50/parameter_rows.h

Each row keeps its fields as written, and how its display reads: a number
with an offset, a signed number, labels, a label for 0 and numbers above, a
note, a bias point, a name, or an unused byte. To those it adds what the
model says of its own: a path for scripts, a short name for tight pages, a
group, and the editor's fixed-width text table where a page of the editor
shows the value through one. A display or a name this script cannot place
stops it, so that a changed table is never half understood.
"""

import re
import sys

BLOCKS = {
    "upper-partial-1": ("UpperPartial1", "upper.partial1", "partial"),
    "upper-partial-2": ("UpperPartial2", "upper.partial2", "partial"),
    "upper-common": ("UpperCommon", "upper.common", "common"),
    "lower-partial-1": ("LowerPartial1", "lower.partial1", "partial"),
    "lower-partial-2": ("LowerPartial2", "lower.partial2", "partial"),
    "lower-common": ("LowerCommon", "lower.common", "common"),
    "patch": ("PatchCommon", "patch", "patch"),
}
NOTES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def envelope(prefix, group, path, times, levels, first_level=1):
    """The rows of one envelope: times, levels, sustain and end."""
    out = {}
    for i in range(1, times + 1):
        out["%s Envelope Time %d" % (prefix, i)] = (group, "%stime%d" % (path, i), "Time %d" % i)
    for i in range(first_level, first_level + levels):
        out["%s Envelope Level %d" % (prefix, i)] = (group, "%slevel%d" % (path, i),
                                                     "Level %d" % i)
    out["%s Envelope Sustain Level" % prefix] = (group, path + "sustain", "Sustain")
    out["%s Envelope End Level" % prefix] = (group, path + "end", "End Level")
    return out


# name in the tsv -> (group, path below the block, short name), per block layout.
PARTIAL = {
    "WG Pitch Coarse": ("WgPitch", "wg.coarse", "Coarse"),
    "WG Pitch Fine": ("WgPitch", "wg.fine", "Fine"),
    "WG Pitch Key Follow": ("WgPitch", "wg.key-follow", "Key Follow"),
    "WG LFO Mode": ("WgPitch", "wg.lfo-mode", "LFO Mode"),
    "WG Pitch Envelope Mode": ("WgPitch", "wg.env-mode", "P-Env Mode"),
    "WG Bender Mode": ("WgPitch", "wg.bender-mode", "Bender Mode"),
    "WG Waveform": ("WgForm", "wg.waveform", "Waveform"),
    "WG PCM Wave Number": ("WgForm", "wg.pcm-wave", "PCM Wave"),
    "WG Pulse Width": ("WgForm", "wg.pulse-width", "Pulse Width"),
    "WG PW Velocity Range": ("WgForm", "wg.pw-velocity", "PW Velocity"),
    "WG PW LFO Select": ("WgForm", "wg.pw-lfo-select", "PW LFO"),
    "WG PW LFO Depth": ("WgForm", "wg.pw-lfo-depth", "PW LFO Depth"),
    "WG PW Aftertouch Range": ("WgForm", "wg.pw-aftertouch", "PW Aftertch"),
    "TVF Cutoff Frequency": ("Tvf", "tvf.cutoff", "Cutoff"),
    "TVF Resonance": ("Tvf", "tvf.resonance", "Resonance"),
    "TVF Key Follow": ("Tvf", "tvf.key-follow", "Key Follow"),
    "TVF Bias Point/Direction": ("Tvf", "tvf.bias-point", "Bias Point"),
    "TVF Bias Level": ("Tvf", "tvf.bias-level", "Bias Level"),
    "TVF Envelope Depth": ("TvfEnvelope", "tvf.env-depth", "Env Depth"),
    "TVF Envelope Velocity Range": ("TvfEnvelope", "tvf.env-velocity", "Env Velocity"),
    "TVF Envelope Depth Key Follow": ("TvfEnvelope", "tvf.env-depth-key-follow", "Depth KF"),
    "TVF Envelope Time Key Follow": ("TvfEnvelope", "tvf.env-time-key-follow", "Time KF"),
    "TVF LFO Select": ("Tvf", "tvf.lfo-select", "LFO Select"),
    "TVF LFO Depth": ("Tvf", "tvf.lfo-depth", "LFO Depth"),
    "TVF Aftertouch Range": ("Tvf", "tvf.aftertouch", "Aftertouch"),
    "TVA Level": ("Tva", "tva.level", "Level"),
    "TVA Velocity Range": ("Tva", "tva.velocity", "Velocity"),
    "TVA Bias Point/Direction": ("Tva", "tva.bias-point", "Bias Point"),
    "TVA Bias Level": ("Tva", "tva.bias-level", "Bias Level"),
    "TVA Envelope Time 1 Velocity Follow": ("TvaEnvelope", "tva.env-time1-velocity",
                                            "T1 Velocity"),
    "TVA Envelope Time Key Follow": ("TvaEnvelope", "tva.env-time-key-follow", "Time KF"),
    "TVA LFO Select": ("Tva", "tva.lfo-select", "LFO Select"),
    "TVA LFO Depth": ("Tva", "tva.lfo-depth", "LFO Depth"),
    "TVA Aftertouch Range": ("Tva", "tva.aftertouch", "Aftertouch"),
}
for _prefix, _group, _path in (("TVF", "TvfEnvelope", "tvf.env-"), ("TVA", "TvaEnvelope", "tva.env-")):
    PARTIAL.update(envelope(_prefix, _group, _path, 5, 3))

COMMON = {
    "Tone Name": ("Name", "name", "Name"),
    "Structure Number": ("Structure", "structure", "Structure"),
    "Pitch Envelope Velocity Range": ("PitchEnvelope", "pitch-env.velocity", "Velocity"),
    "Pitch Envelope Time Key Follow": ("PitchEnvelope", "pitch-env.time-key-follow", "Time KF"),
    "Pitch Mod LFO Depth": ("PitchModulation", "pitch-mod.lfo-depth", "LFO Depth"),
    "Pitch Mod Lever": ("PitchModulation", "pitch-mod.lever", "Lever"),
    "Pitch Mod Aftertouch": ("PitchModulation", "pitch-mod.aftertouch", "Aftertouch"),
    "Low EQ Frequency": ("Eq", "eq.low-frequency", "Low Freq"),
    "Low EQ Gain": ("Eq", "eq.low-gain", "Low Gain"),
    "High EQ Frequency": ("Eq", "eq.high-frequency", "High Freq"),
    "High EQ Q": ("Eq", "eq.high-q", "High Q"),
    "High EQ Gain": ("Eq", "eq.high-gain", "High Gain"),
    "Chorus Type": ("Chorus", "chorus.type", "Type"),
    "Chorus Rate": ("Chorus", "chorus.rate", "Rate"),
    "Chorus Depth": ("Chorus", "chorus.depth", "Depth"),
    "Chorus Balance": ("Chorus", "chorus.balance", "Balance"),
    "Partial Mute": ("Structure", "partial-mute", "Mute"),
    "Partial Balance": ("Structure", "partial-balance", "Balance"),
}
COMMON.update(envelope("Pitch", "PitchEnvelope", "pitch-env.", 4, 3, 0))
for _n in (1, 2, 3):
    _g, _p = "Lfo%d" % _n, "lfo%d." % _n
    COMMON["LFO-%d Waveform" % _n] = (_g, _p + "waveform", "Waveform")
    COMMON["LFO-%d Rate" % _n] = (_g, _p + "rate", "Rate")
    COMMON["LFO-%d Delay Time" % _n] = (_g, _p + "delay", "Delay")
    COMMON["LFO-%d Sync" % _n] = (_g, _p + "sync", "Sync")

PATCH = {
    "Patch Name": ("Name", "name", "Name"),
    "Key Mode": ("PlayMode", "key-mode", "Key Mode"),
    "Split Point": ("PlayMode", "split-point", "Split Point"),
    "Tone Balance": ("PlayMode", "tone-balance", "Tone Balance"),
    "Portamento Mode": ("Control", "portamento-mode", "Porta Mode"),
    "Hold Mode": ("Control", "hold-mode", "Hold Mode"),
    "Bender Range": ("Control", "bender-range", "Bender Range"),
    "Aftertouch Bend Range": ("Control", "aftertouch-bend", "AT Bend"),
    "Portamento Time": ("Control", "portamento-time", "Porta Time"),
    "Upper Tone Key Shift": ("ToneDetune", "upper-key-shift", "U Key Shift"),
    "Lower Tone Key Shift": ("ToneDetune", "lower-key-shift", "L Key Shift"),
    "Upper Tone Fine Tune": ("ToneDetune", "upper-fine-tune", "U Fine Tune"),
    "Lower Tone Fine Tune": ("ToneDetune", "lower-fine-tune", "L Fine Tune"),
    "Output Mode": ("Output", "output-mode", "Output Mode"),
    "Reverb Type": ("Output", "reverb-type", "Reverb Type"),
    "Reverb Balance": ("Output", "reverb-balance", "Reverb Bal"),
    "Total Volume": ("Output", "total-volume", "Volume"),
    "Chase Mode": ("Chase", "chase-mode", "Chase Mode"),
    "Chase Level": ("Chase", "chase-level", "Chase Level"),
    "Chase Time": ("Chase", "chase-time", "Chase Time"),
    "MIDI Transmit Channel": ("Midi", "midi-transmit-channel", "Tx Channel"),
    "MIDI Separate Receive Channel": ("Midi", "midi-separate-channel", "Sep Rx Chan"),
    "MIDI Transmit Program Change": ("Midi", "midi-transmit-program", "Tx Program"),
}
LAYOUTS = {"partial": PARTIAL, "common": COMMON, "patch": PATCH}

# The fixed-width texts with which the editor's pages show a value of labels
# (d50/value_formats.h), by layout and tsv name.
SCREEN_TABLES = {
    ("partial", "WG Pitch Key Follow"): "KeyFollowTable",
    ("partial", "WG LFO Mode"): "LfoModeTable",
    ("partial", "WG Bender Mode"): "BenderModeTable",
    ("partial", "WG Waveform"): "WaveformTable",
    ("partial", "TVF Key Follow"): "KeyFollowTable",
    ("common", "Low EQ Frequency"): "LowEqFrequencyTable",
    ("common", "High EQ Frequency"): "HighEqFrequencyTable",
    ("common", "High EQ Q"): "HighEqQTable",
    ("common", "Chorus Type"): "ChorusTypeTable",
    ("common", "LFO-1 Waveform"): "LfoWaveformTable",
    ("common", "LFO-1 Sync"): "LfoSyncTable",
    ("common", "Partial Mute"): "PartialMuteTable",
    ("patch", "Key Mode"): "KeyModeTable",
    ("patch", "Portamento Mode"): "PortamentoHoldTable",
    ("patch", "Hold Mode"): "PortamentoHoldTable",
    ("patch", "Chase Mode"): "ChaseModeTable",
}
MAX_SHORT = 12


def semitones(note):
    """C1 -> 12: the note as semitones above C0."""
    m = re.fullmatch(r"([A-G])([0-9])", note)
    if not m:
        raise ValueError("a note I cannot read: " + note)
    return NOTES[m.group(1)] + 12 * int(m.group(2))


def without_remark(text):
    """The text without a closing remark in brackets: "63|75 (Hz)" -> "63|75"."""
    return re.sub(r" \([^()]*\)$", "", text)


def rule(display):
    """(kind, adjust, labels) of a display text."""
    if display == "-":
        return "Unused", 0, ""
    if display.startswith("D-50 character code"):
        return "Name", 0, ""
    m = re.fullmatch(r"0-63: '<' \+ note\(([A-G][0-9])\+value\).*", display)
    if m:
        return "BiasPoint", semitones(m.group(1)), ""
    m = re.fullmatch(r"note\(([A-G][0-9])\+value\)(: .*)?", display)
    if m:
        return "Note", semitones(m.group(1)), ""
    plain = without_remark(display)
    if plain == "value":
        return "Number", 0, ""
    m = re.fullmatch(r"value\+([0-9]+)", plain)
    if m:
        return "Number", int(m.group(1)), ""
    m = re.fullmatch(r"value-([0-9]+)", plain)
    if m:
        return "Signed", -int(m.group(1)), ""
    m = re.fullmatch(r"([^|]+)\|value", plain)
    if m:
        return "ZeroLabel", 0, m.group(1)
    if "|" in plain:
        return "Labels", 0, plain
    raise ValueError("a display I cannot read: " + display)


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def rows(path):
    with open(path, encoding="utf-8") as f:
        lines = [line.rstrip("\n") for line in f]
    header = [line for line in lines if line and not line.startswith("#")][0]
    if header.split("\t")[:5] != ["block", "offset", "name", "max", "display"]:
        raise ValueError("the columns are not block, offset, name, max, display")
    seen = set()
    for line in lines:
        if not line or line.startswith("#") or line == header:
            continue
        block, offset, name, maximum, display = line.split("\t")[:5]
        enum, prefix, layout = BLOCKS[block]
        first, _, last = offset.partition("-")
        length = int(last) - int(first) + 1 if last else 1
        kind, adjust, labels = rule(display)
        own = without_remark(name)
        if kind == "Unused":
            group, path, short, own = "Unused", "", "", "(unused byte %s)" % first
        else:
            if own not in LAYOUTS[layout]:
                raise ValueError("a parameter with no path: %s %s" % (block, name))
            group, leaf, short = LAYOUTS[layout][own]
            path = prefix + "." + leaf
            if path in seen or len(short) > MAX_SHORT:
                raise ValueError("a path twice or a short name too long: " + path)
            seen.add(path)
        screen = SCREEN_TABLES.get((layout, own))
        screen = "&" + screen if screen else "nullptr"
        yield (enum, int(first), length, int(maximum), name, display, kind, adjust, labels, own,
               short, path, group, screen)


def main(path):
    out = [
        "#pragma once",
        "// Generated by tools/gen-parameter-table.py from d50-parameters.tsv; do not edit.",
        "// tests/d50/parameter_model_test.cpp checks it against the table it came from.",
        '#include "d50/patch_parameter.h"',
        "",
        "namespace parameter_rows {",
        "using enum PatchBlock;",
        "using enum DisplayKind;",
        "using G = ParameterGroup;",
        "// One row a line, as in the file it came from: block, offset, length, maximum,",
        "// the name and display as written there, the display rule read from it, then",
        "// the model's own name, short name, path, group and the editor's text table.",
        "// clang-format off",
        "inline constexpr PatchParameter Rows[] = {",
    ]
    for r in rows(path):
        (enum, first, length, maximum, name, display, kind, adjust, labels, own, short, p,
         group, screen) = r
        out.append("    {%s, %d, %d, %d, %s, %s, %s, %d, %s, %s, %s, %s, %s, %s}," %
                   (enum, first, length, maximum, quoted(name), quoted(display), kind, adjust,
                    quoted(labels), quoted(own), quoted(short), quoted(p), "G::" + group, screen))
    out += [
        "};",
        "// clang-format on",
        "}  // namespace parameter_rows",
    ]
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
