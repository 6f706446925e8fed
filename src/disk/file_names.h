#pragma once
// What bank files are called: the extensions that choose a layout, the names
// a typed name may stand for, and a file's name as the listing shows it.
#include <string>
#include <string_view>
#include <vector>

// The exchange layouts: a bank as the synthesizer's bulk dump, or as a MIDI file.
constexpr std::string_view ExchangeExtension = ".syx";
constexpr std::string_view MidiFileExtension = ".mid";

// A character of a name in lower case, to compare names in any case.
char LowerCase(char character);
// True when the name ends in the extension, in any case, after something.
bool HasExtension(std::string_view name, std::string_view extension);
// The files a typed load name may mean, in the order they are tried. A name
// that ends in .syx or .mid means that file (then the same name with the
// extension in another case, the first by name); any other name the image file
// (NAME + extension exactly, then in any case of the extension), then NAME.syx
// in any case, then, when the name already ends in the extension, the name itself.
// Last, a name as the listing shows it cut ("averylongbankn~.D50") means the
// one file it stands for there.
std::vector<std::string> LoadCandidates(const std::string& path, std::string_view extension);
// The listing of bank files (extension ".D50") shows the exchange files too.
bool ListedUnder(std::string_view name, std::string_view extension);
// A file name (UTF-8, as the system keeps it) as the listing shows it, at
// most width characters; a name cut to fit keeps its extension and shows the
// cut with a '~'. Bytes that are no UTF-8, and control characters, are U+FFFD.
std::string ListingName(std::string_view name, int width);
// How many characters of a name the directory listing shows: what fits
// between the starts of its columns.
constexpr int ListingNameWidth = 20;
