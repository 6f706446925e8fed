#pragma once
// The files the commands read: a whole bank or a single patch in any layout,
// and the patches they name.
#include <string>

#include "cli/json_output.h"
#include "cli/patch_refs.h"
#include "formats/bank_layouts.h"
#include "time/outcome.h"

struct Source {
  std::string Path;
  ReadResult Read;
};

// The file read; "FILE: reason" when it cannot be read as any layout (the
// source then still holds the refused read). A file read with wrong
// checksums kept is reported on stderr.
Outcome<Source> LoadSource(const std::string& path, ReadOptions options);
// Packets whose wrong checksums a read kept (--accept-checksums asked for
// them, or the single-458 shape, whose files often carry a checksum that is
// not the synthesizer's): every command says so on stderr, one line a file,
// and the JSON documents list them as "checksums_kept".
void ReportKeptChecksums(const std::string& path, const ReadResult& read);
// Appends {"file", "packet", "expected", "found"} for each kept packet.
void AppendKeptChecksums(Json& list, const std::string& path, const ReadResult& read);
// The patch of a source a reference names (the file already read), or why
// the file has no such patch.
Outcome<PatchImage> PatchOfSource(const Source& source, const PatchRef& ref);
// "64 patches (bulk)" or "one patch (single-518)", for messages.
std::string ContentText(const ReadResult& read);
