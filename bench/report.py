"""Writes bench/RESULTS.md from the figures of one run of bench/run.sh.

usage: report.py BENCH.json MEASURE.json [SOAK.json [COMMANDS.json [SOAK_JACK.json]]] > RESULTS.md
"""

import json
import os
import platform
import subprocess
import sys
import time

from measure import PAGE_REDRAW_BUDGET, VALUE_CHANGE_BUDGET


def machine():
    model = "unknown"
    for line in subprocess.run(["lscpu"], capture_output=True, text=True).stdout.splitlines():
        if line.startswith("Model name:"):
            model = line.split(":", 1)[1].strip()
    return model, os.cpu_count(), platform.release()


def verdict(ok):
    return "met" if ok else "**missed**"


def complete(t, row):
    """The complete pages: redraws, value changes (those that reshape the
    envelope line apart), and the bytes on the wire per change."""
    if "complete_value_change_bytes" not in t:
        return
    steps = list(zip(t["complete_value_change_bytes"], t["complete_value_change_reshaped"]))
    kept = [b for b, r in steps if not r]
    reshaped = [b for b, r in steps if r]
    row("terminal bytes, one value change on a complete page, envelope line unchanged "
        "(%d of %d steps, worst)" % (len(kept), len(steps)), "%d bytes" % max(kept),
        "< %d bytes" % VALUE_CHANGE_BUDGET, max(kept) < VALUE_CHANGE_BUDGET)
    if reshaped:
        row("terminal bytes, one value change on a complete page that reshapes the envelope line "
            "(%d of %d steps)" % (len(reshaped), len(steps)),
            "%s bytes" % ", ".join(str(b) for b in reshaped), "< %d bytes" % VALUE_CHANGE_BUDGET,
            max(reshaped) < VALUE_CHANGE_BUDGET)
    pages = t["complete_page_redraw_bytes"]
    row("terminal bytes, complete page redraw (each kind, worst)",
        "%d bytes (%s)" % (max(pages.values()), ", ".join("%s %d" % kv for kv in pages.items())),
        "< 4 KB", max(pages.values()) < PAGE_REDRAW_BUDGET)
    wire = t["complete_change_wire_bytes"]
    row("MIDI bytes on the wire per value change: complete page (one byte's DT1) / page of today "
        "(the block)", "%d / %d bytes" % (max(wire), t["today_change_wire_bytes"]), "reference",
        "reference")


def browser_rows(row, benchmarks, browser):
    """The library browser's budgets: the filter keys in process (benchmarks: every
    entry of the in-process run, by its full name) and in the binary, reading 1,000
    files against cat, and the terminal bytes of one move."""
    keys = [b for b in benchmarks if b["name"].startswith("FilterKey/")]
    if keys:
        worst = max(b["cpu_time"] for b in keys)
        row("browser filter key in process, %d patches (%d texts, worst)"
            % (int(keys[0]["patches"]), len(keys)),
            "%.2f ms of CPU (%s)" % (worst, ", ".join("%s %.2f" % (b["name"].split("/")[-1],
                                                                  b["cpu_time"]) for b in keys)),
            "< 30 ms of CPU", worst < 30)
    if "read_over_cat" in browser:
        b = browser
        row("browser reading %d files (%d banks), %.0f MB, fork to the count of every patch on the "
            "screen, against `cat` of the same files (median of %d)"
            % (b["files"], b.get("banks", b["files"]), b["bytes"] / 1e6, b["rounds"]),
            "%.1f ms, cat %.1f ms: %.2fx" % (1000 * b["read_median_s"], 1000 * b["cat_median_s"],
                                             b["read_over_cat"]),
            "at most 2x", b["read_over_cat"] <= 2.0)
        row("browser filter key in the binary, %d patches listed (every key of %s, worst)"
            % (b["big_patches"], ", ".join("'%s'" % t for t in b["filter_key_cpu_ms"])),
            "%.2f ms of CPU" % b["filter_key_cpu_ms_worst"], "< 30 ms of CPU",
            b["filter_key_cpu_ms_worst"] < 30)
        moves = b["move_bytes"]
        worst = max(moves["within_page"])
        row("terminal bytes, one move in the browser's list (%d moves, worst)" % len(moves["within_page"]),
            "%d bytes" % worst, "< 256 bytes", worst < 256)
        row("terminal bytes, a move that brings the browser's list on by half a page",
            "%d bytes" % moves["page_turn"], "< 256 bytes", moves["page_turn"] < 256)
    else:
        row("browser", browser.get("error", "not run"), "< 30 ms a key; 2x cat; < 256 bytes", None)


def mixed_soak_what(mixed):
    return ("soak of the real binary with a mixed cable: %d of %d cycles over JACK, other makers' "
            "and models' messages, active sensing and clock bytes in each dump, every packet "
            "compared" % (mixed["done"], mixed["cycles"]))


def mixed_soak_figure(mixed):
    figure = "%.0f s" % mixed["seconds"]
    if mixed.get("growth_kB"):
        g = mixed["growth_kB"]
        figure += "; resident memory from cycle %d to %d: %+d kB (own %+d kB)" % (
            g["from_cycle"], mixed["done"], g["VmRSS"], g["RssAnon"])
    if mixed.get("failure"):
        figure += "; **stopped at %s**" % mixed["failure"]
    return figure


def mixed_soak_met(mixed):
    g = mixed.get("growth_kB") or {}
    return (not mixed.get("failure") and mixed["done"] == mixed["cycles"] and
            g.get("VmRSS", 1) <= 0 and g.get("RssAnon", 1) <= 0)


def main(bench_path, measure_path, soak_path=None, commands_path=None, mixed_path=None,
         browser_path=None):
    with open(bench_path) as f:
        bench = {b["name"].split("/")[0]: b for b in json.load(f)["benchmarks"]}
    with open(measure_path) as f:
        m = json.load(f)
    soak = None
    if soak_path and os.path.exists(soak_path):
        with open(soak_path) as f:
            soak = json.load(f)
    mixed = None
    if mixed_path and os.path.exists(mixed_path):
        with open(mixed_path) as f:
            mixed = json.load(f)
    commands = {}
    if commands_path and os.path.exists(commands_path):
        with open(commands_path) as f:
            commands = json.load(f)
    model, cores, kernel = machine()
    rows = []

    def row(what, figure, budget, ok):
        shown = {None: "not measured", "reference": ""}.get(ok) if ok in (None, "reference") else verdict(ok)
        rows.append("| %s | %s | %s | %s |" % (what, figure, budget, shown))

    cpu = m.get("idle_cpu", {})
    jack = m.get("jack_waits", {})
    if "title_screen" in cpu:
        for what, figure in (("CPU waiting for a key (title screen)", cpu["title_screen"]),
                             ("CPU waiting for a key (bank menu)", cpu["bank_menu"]),
                             ("CPU waiting for a dump (virtual D-50, first 0.7 s)",
                              cpu["virtual_d50_dump_wait_0.7s"])):
            row(what, "%.2f%% (main thread %.2f%%)" % (figure["all_threads"], figure["main_thread"]),
                "< 1% of one core", figure["all_threads"] < 1.0)
    else:
        row("CPU waiting for a key", cpu.get("error", "?"), "< 1% of one core", None)
    if "key_wait" in jack:
        for what, key in (("CPU waiting for a key (JACK port)", "key_wait"),
                          ("CPU waiting for an answer (JACK, silent peer)", "answer_wait_2s"),
                          ("CPU waiting for a dump (JACK, silent peer)", "dump_wait")):
            figure = jack[key]
            row(what, "%.2f%% (main thread %.2f%%)" % (figure["all_threads"], figure["main_thread"]),
                "< 1% of one core", figure["all_threads"] < 1.0)
    else:
        row("CPU waiting on a JACK port", jack.get("skipped") or jack.get("error", "?"),
            "< 1% of one core", None)

    for name, label in (("ReceiveFromMemory", "receive path, dump waiting in memory"),
                        ("ReceiveFromUnpacedVirtualD50", "receive path, unpaced virtual D-50")):
        b = bench.get(name)
        if b and "error_message" not in b:
            mbs = b["bytes_per_second"] / 1e6
            row("%s (every byte checked)" % label, "%.1f MB/s (%.3f ms a bank)" % (mbs, b["real_time"]),
                "> 1 MB/s, no loss", mbs > 1.0)
        else:
            row(label, (b or {}).get("error_message", "not run"), "> 1 MB/s, no loss", False if b else None)

    # Reading a bank file in memory: what find and dupes do per file besides reading it.
    for name, label in (("ReadBulkDump", "bulk dump"), ("ReadBankImage", "bank image"),
                        ("ReadHexText", "bulk dump as hex text"),
                        ("ReadMidiFile", "bulk dump as a MIDI file")):
        b = bench.get(name)
        if b and "error_message" not in b:
            row("bank file read in memory, %s" % label,
                "%.1f us a file (%.0f MB/s)" % (b["real_time"], b["bytes_per_second"] / 1e6),
                "reference", "reference")

    t = m.get("terminal_output", {})
    if "value_change_bytes" in t:
        worst = max(t["value_change_bytes"])
        row("terminal bytes, one value change (10 steps, worst)", "%d bytes" % worst,
            "< %d bytes" % VALUE_CHANGE_BUDGET, worst < VALUE_CHANGE_BUDGET)
        pages = t["page_redraw_bytes"]
        worst_page = max(pages.values())
        row("terminal bytes, editor page redraw (7 page changes, worst)",
            "%d bytes (%s)" % (worst_page, ", ".join("%s %d" % kv for kv in pages.items())),
            "< 4 KB", worst_page < PAGE_REDRAW_BUDGET)
        row("terminal bytes, entering the editor (frame and page)", "%d bytes" % t["editor_entry_bytes"],
            "< 4 KB", t["editor_entry_bytes"] < PAGE_REDRAW_BUDGET)
        complete(t, row)
    else:
        row("terminal bytes", t.get("error", "?"), "< 64 bytes / < 4 KB", None)

    s = m.get("startup", {})
    if "median_ms" in s:
        row("start-up to the title screen (%d runs, fork to last title text)" % s["runs"],
            "median %.1f ms, p90 %.1f ms, min %.1f ms" % (s["median_ms"], s["p90_ms"], s["min_ms"]),
            "< 20 ms", s["p90_ms"] < 20)
    else:
        row("start-up", s.get("error", "?"), "< 20 ms", None)
    pm = m.get("peak_memory", {})
    if "max_rss_kB" in pm:
        row("peak memory over a session (receive, display, editor on every page)",
            "%.1f MB maximum resident" % (pm["max_rss_kB"] / 1024), "< 10 MB", pm["max_rss_kB"] < 10240)
    else:
        row("peak memory", pm.get("error", "?"), "< 10 MB", None)

    sends = {b["name"]: b for b in json.load(open(bench_path))["benchmarks"]
             if b["name"].startswith("SendBankAtWireSpeed/")}
    for args, label in (("pause_ms:100/paced_d50:1", "100 ms pauses, paced virtual D-50"),
                        ("pause_ms:20/paced_d50:1", "--send-pause 20, paced virtual D-50"),
                        ("pause_ms:100/paced_d50:0",
                         "100 ms pauses, a link that takes each message at once")):
        send = next((b for name, b in sends.items() if name.startswith("SendBankAtWireSpeed/" + args)),
                    None)
        what = "bank send at wire speed (%s, first byte to last)" % label
        if send and "error_message" not in send:
            row(what, "%.3f s, floor %.3f s: %+.2f%%" % (send["seconds"], send["floor_seconds"],
                                                       send["over_floor_percent"]),
                "within 2% of the floor", abs(send["over_floor_percent"]) <= 2.0)
        else:
            row(what, (send or {}).get("error_message", "not run"), "within 2% of the floor", None)

    handshakes = {b["name"]: b for b in json.load(open(bench_path))["benchmarks"]
                  if b["name"].startswith("HandshakeBankAtWireSpeed/")}
    for arg, label in (("send:0", "receive"), ("send:1", "send")):
        h = next((b for name, b in handshakes.items()
                  if name.startswith("HandshakeBankAtWireSpeed/" + arg)), None)
        what = "handshake bank %s at wire speed (paced virtual D-50, first byte to last)" % label
        if h and "error_message" not in h:
            row(what, "%.3f s, floor %.3f s: %+.2f%%" % (h["seconds"], h["floor_seconds"],
                                                       h["over_floor_percent"]),
                "within 10% of the floor", h["over_floor_percent"] <= 10.0)
        else:
            row(what, (h or {}).get("error_message", "not run"), "within 10% of the floor", None)

    soak_unit = bench.get("SoakReceiveAndSend")
    if soak_unit and "error_message" not in soak_unit:
        grew = soak_unit["rss_kB_at_end"] - soak_unit["rss_kB_at_10"]
        row("soak in process: %d receive and send cycles, unpaced virtual D-50, every byte compared"
            % soak_unit["cycles"], "RSS %d kB at cycle 10, %d kB at %d (%+d kB)" %
            (soak_unit["rss_kB_at_10"], soak_unit["rss_kB_at_end"], soak_unit["cycles"], grew),
            "no loss, no growth", grew <= 0)
    if soak and soak.get("rss_kB"):
        r, a = soak["rss_kB"], soak["anon_kB"]
        ref = 9 if len(r) >= 20 else 1 if len(r) >= 3 else 0
        done = len(r) == soak.get("cycles", len(r)) and not soak.get("failure")
        figure = ("own (anonymous) memory %d kB at cycle %d, %d kB at %d; all resident %d kB "
                  "and %d kB (of which JACK's shared segments are most)" %
                  (a[ref], ref + 1, a[-1], len(r), r[ref], r[-1]))
        if soak.get("failure"):
            figure += "; **stopped at %s**" % soak["failure"]
        row("soak of the real binary: %d of %d cycles over JACK, unpaced peer, every packet compared"
            % (len(r), soak.get("cycles", len(r))), figure, "no loss, no growth",
            done and a[-1] - a[ref] <= 0 and r[-1] - r[ref] <= 0)

    if mixed is not None:
        row(mixed_soak_what(mixed), mixed_soak_figure(mixed), "every bank whole, no growth",
            mixed_soak_met(mixed))

    if "median_s" in commands:
        c, t = commands, commands["median_s"]
        size = "%d files, %.0f MB" % (c["files"], c["bytes"] / 1e6)
        for name, what in (("find", "`find` (%d patches found)" % c["find_matches"]),
                           ("find_json", "`find --json`"),
                           ("dupes", "`dupes` (%d groups)" % c["dupes_groups"]),
                           ("dupes_json", "`dupes --json`")):
            ratio = c["over_cat"][name]
            row("%s over %s, against `cat` of the same files in the same run (median of %d)"
                % (what, size, c["rounds"]),
                "%.1f ms, cat %.1f ms: %.2fx" % (1000 * t[name], 1000 * t["cat"], ratio),
                "at most 1.5x", ratio <= 1.5)
        row("`names` of one bank file, start to exit (%d runs)" % c["names_runs"],
            "median %.1f ms, p90 %.1f ms" % (c["names_median_ms"], c["names_p90_ms"]), "< 20 ms",
            c["names_p90_ms"] < 20)
    else:
        row("commands on a thousand bank files", "not run", "at most 1.5x cat; names < 20 ms", None)

    browser = {}
    if browser_path and os.path.exists(browser_path):
        with open(browser_path) as f:
            browser = json.load(f)
    browser_rows(row, json.load(open(bench_path))["benchmarks"], browser)

    notes = []
    base = {b["name"]: b for b in json.load(open(bench_path))["benchmarks"]
            if b["name"].startswith("SleepLoopCpu")}
    b1, b100 = base.get("SleepLoopCpu/1000/iterations:1"), base.get("SleepLoopCpu/100/iterations:1")
    if b1 and b100:
        row("machine baseline: a thread that only sleeps 1 ms at a time (the dump wait's shape)",
            "%.2f%% (%.0f wake-ups/s, %.1f us each)" % (b1["cpu_percent"], b1["wake_ups_per_second"],
                                                       b1["us_per_wake_up"]), "for reference", "reference")
        row("machine baseline: a thread that only sleeps 100 us at a time (the answer wait's shape)",
            "%.2f%% (%.0f wake-ups/s, %.1f us each)" % (b100["cpu_percent"], b100["wake_ups_per_second"],
                                                       b100["us_per_wake_up"]), "for reference", "reference")
    if "answer_wait_2s" in jack and jack["answer_wait_2s"]["main_thread"] >= 1.0:
        notes.append(
            "- CPU waiting for an answer: the request's wait for its first byte is 30,000 "
            "status reads with no pause between them; the software MPU-401 "
            "(src/midi/soft_mpu.cpp, SoftMpu::ReadStatus) makes each tight empty read wait "
            "one 100 us slice in the link (RtMidiLink::Receive, a timed condition wait). That "
            "is about 10,000 timed waits a second: strace counts one futex wait per read, "
            "about 6 us of CPU each. Sleeping in longer slices every so many reads "
            "(keeping the 100 us a read on average), or awaiting the first byte with one "
            "wait bounded by the whole time, would bring it near zero.")
    if "dump_wait" in jack and jack["dump_wait"]["all_threads"] >= 1.0:
        notes.append(
            "- CPU waiting for a dump: 1,000 reads a second, each followed by a 1 ms pause "
            "(src/midi/bank_transfer.cpp through AwaitFirstByte in src/midi/exclusive.cpp), "
            "are about 1% of a core in the main thread; on JACK, RtMidi's process thread adds "
            "about 0.5% whatever the program does (see the key wait on JACK). Awaiting the "
            "first byte with a wait the link ends when a byte arrives would remove the first "
            "part; the second is the JACK client's own cost at this period size.")
    if "key_wait" in jack and jack["key_wait"]["all_threads"] >= 1.0:
        notes.append("- CPU waiting for a key on JACK: all of it is RtMidi's JACK thread.")
    out = ["# Benchmark results", "",
           "Written by `bash bench/run.sh` on %s." % time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()),
           "", "Machine: %s, %d cores, Linux %s." % (model, cores, kernel), "",
           "| what | figure | budget | |", "|---|---|---|---|"] + rows
    if notes:
        out += ["", "Where a budget is missed:", ""] + notes
    out += ["", "How each figure is taken:", "",
            "- CPU: utime+stime of every thread of the real binary in a pty, from the scheduler's "
            "counts in /proc/PID/task/*/schedstat, over a wall interval (10 s unless stated). On "
            "JACK the program's port has a process thread of RtMidi's that runs every period "
            "(256 frames at 48 kHz); the main thread is the program's own loop.",
            "- Receive throughput: Google Benchmark, the real SoftMpu, MpuPort and ReceiveBank; "
            "each iteration's bank is compared with the dump byte for byte.",
            "- Terminal bytes: everything the real binary writes to its pty for the key, counted "
            "once the output has been quiet for 0.3 s.",
            "- Start-up: fork to the moment \"Please select an option?\" has been written to the pty.",
            "- Peak memory: /usr/bin/time -v, maximum resident set size.",
            "- Send: Google Benchmark, the bank through the real SoftMpu and MpuPort in real time, "
            "into the virtual D-50 paced at the wire itself or taking each message at once (as a "
            "port that buffers does, so that the interface's own pacing is all there is); from "
            "the start of the first message to the return of the send, which comes when the last "
            "byte has left the cable. The floor is 36,048 bytes at 320 us and 135 pauses.",
            "- Handshake: the same, the whole memory received with RQD or sent with WSD, every "
            "packet acknowledged by the paced virtual D-50 and the next one sent after the ACK "
            "with no pause; the floor is the packets' 36,048 bytes at 320 us (the 137 "
            "acknowledgements of six bytes add 0.26 s to it).",
            "- Commands (bench/commands.py): 1,000 bulk dumps of 36,048 bytes in ten folders, the "
            "real dumps with each patch's total volume moved by the file's number mod 101 (so "
            "dupes has groups across files), every fourth with every patch renamed, and seven "
            "files the scans pass over (text, a cut dump, a bank too large, noise, an empty "
            "file, another maker's message, a picture); after one warm-up run of each, cat of "
            "every file into /dev/null, find and dupes of the folder, as text and as JSON, take "
            "turns for the rounds; wall time "
            "from start to exit of each process, output to /dev/null. names: one file, fork to "
            "exit.",
            "- Soak with a mixed cable (bench/soak_jack.py): the D-50 peer plays each real dump "
            "as fast as JACK takes it with, before each packet in turn, a Yamaha exclusive "
            "message, a Roland message of another model and clock bytes, active sensing at each "
            "period and a clock byte inside every tenth packet; the program sends each bank back "
            "with its wire pacing off and the peer compares the 136 packets. Resident memory "
            "from /proc/PID/status after each cycle, growth from cycle 10 on.",
            "- Debian's libbenchmark is built without NDEBUG and says so; that touches only its "
            "own bookkeeping, not the code measured."]
    print("\n".join(out))


if __name__ == "__main__":
    main(*sys.argv[1:])
