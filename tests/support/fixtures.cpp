#include "fixtures.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace {
const std::string RealSyxFolder = std::string(TVX_FIXTURES_DIR) + "/real-syx";
}  // namespace

Bytes ReadFile(const std::string& path) {
  Bytes bytes;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    int character;
    while ((character = std::fgetc(file)) != EOF) bytes.push_back(static_cast<uint8_t>(character));
    std::fclose(file);
  }
  return bytes;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot write " + path);
  // An empty vector's data() may be null, which fwrite must not be given.
  const bool written =
      bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written) throw std::runtime_error("cannot write " + path);
}

std::string RealSyxPath(const std::string& name) {
  return RealSyxFolder + "/" + name;
}

Bytes RealSyx(const std::string& name) {
  Bytes bytes = ReadFile(RealSyxPath(name));
  if (bytes.empty())
    throw std::runtime_error("fixture " + RealSyxPath(name) +
                             " is missing or empty (see TVX_FIXTURES_DIR)");
  return bytes;
}

Bytes RealBank(const std::string& name) {
  Bytes bytes = RealSyx(name);
  if (bytes.size() != RealBankBytes)
    throw std::runtime_error("fixture " + RealSyxPath(name) + " holds " +
                             std::to_string(bytes.size()) + " bytes, not a whole bulk dump");
  return bytes;
}

std::vector<Bytes> RealBankPackets(const std::string& name) {
  std::vector<Bytes> packets = ExclusiveMessages(RealBank(name));
  if (packets.size() != 136)
    throw std::runtime_error("fixture " + RealSyxPath(name) + " holds " +
                             std::to_string(packets.size()) + " messages, not 136");
  return packets;
}

namespace {
std::vector<std::string> RealSyxNames(bool banksOnly) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code error;
  for (const fs::directory_entry& e : fs::directory_iterator(RealSyxFolder, error))
    if (e.path().extension() == ".syx" && e.is_regular_file() &&
        (!banksOnly || e.file_size() == RealBankBytes))
      names.push_back(e.path().filename());
  if (names.empty())
    throw std::runtime_error(std::string(banksOnly ? "no real bank of 36,048 bytes" : "no .syx") +
                             " in " + RealSyxFolder);
  std::sort(names.begin(), names.end());
  return names;
}
}  // namespace

std::vector<std::string> RealBanks() {
  return RealSyxNames(true);
}

std::vector<std::string> RealSyxFiles() {
  return RealSyxNames(false);
}
