#pragma once
// The files the commands read: a whole bank or a single patch in any layout,
// and the patches they name.
#include <string>

#include "cli/patch_refs.h"
#include "formats/bank_layouts.h"

struct Source {
  std::string Path;
  ReadResult Read;
};

// False with "FILE: reason" when the file cannot be read as any layout.
bool LoadSource(const std::string& path, ReadOptions options, Source& source, std::string& error);
// The patch of a source a reference names (the file already read).
bool PatchOfSource(const Source& source, const PatchRef& ref, PatchImage& patch,
                   std::string& error);
// "64 patches (bulk)" or "one patch (single-518)", for messages.
std::string ContentText(const ReadResult& read);
