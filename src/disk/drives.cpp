#include "disk/drives.h"

int DriveIndex(char letter) {
  if (letter >= 'a' && letter <= 'c') return letter - 'a';
  if (letter >= 'A' && letter <= 'C') return letter - 'A';
  return -1;
}

std::string DriveDirectory(const DriveMap& drives, char letter) {
  const int index = DriveIndex(letter);
  if (index < 0 || drives.Directories[static_cast<size_t>(index)].empty()) return ".";
  return drives.Directories[static_cast<size_t>(index)];
}

std::string MapDriveName(const DriveMap& drives, std::string_view name) {
  if (name.size() < 2 || name[1] != ':' || DriveIndex(name[0]) < 0) return std::string(name);
  const std::string& directory = drives.Directories[static_cast<size_t>(DriveIndex(name[0]))];
  const std::string_view rest = name.substr(2);
  if (directory.empty()) return std::string(rest);
  std::string path = directory;
  if (path.back() != '/') path += '/';
  return path + std::string(rest);
}
