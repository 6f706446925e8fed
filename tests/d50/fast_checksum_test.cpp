#include <gtest/gtest.h>

#include <vector>

#include "d50/d50_sysex.h"

namespace {
uint8_t ByteByByte(const std::vector<uint8_t>& bytes, int count) {
  unsigned sum = 0;
  for (int i = 0; i < count; ++i) sum += bytes[static_cast<size_t>(i)];
  return static_cast<uint8_t>((128 - sum % 128) % 128);
}
}  // namespace

// The checksum is taken eight bytes at a time: every length (the tail bytes,
// the flush between runs of words) and the largest bytes (the sums' carries)
// must give what a byte-by-byte sum gives.
TEST(Checksum, WordsAtATimeAgreeWithTheSumOfTheBytes) {
  for (const uint8_t fill : {uint8_t{0x7F}, uint8_t{0xFF}, uint8_t{0x01}}) {
    std::vector<uint8_t> bytes(1100, fill);
    for (size_t i = 0; i < bytes.size(); i += 7) bytes[i] = static_cast<uint8_t>(i * 31);
    for (int count = 0; count <= static_cast<int>(bytes.size()); ++count) {
      ASSERT_EQ(D50::Checksum(bytes.data(), count), ByteByByte(bytes, count))
          << "fill " << int{fill} << ", " << count << " bytes";
    }
  }
  // And where the compiler works it out.
  constexpr uint8_t Address[] = {0x02, 0x00, 0x00};
  static_assert(D50::Checksum(Address, 3) == 0x7E);
}
