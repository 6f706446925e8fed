#include "midi/message_reader.h"

ReadMessageResult ReadMessageAfterMarker(MpuPort& port) {
  ReadMessageResult result;
  bool inside = false, overlong = false;
  for (;;) {
    uint8_t byte = 0;
    if (!MpuReadByte(port, byte)) {
      result.Ends =
          MpuGone(port) ? ReadMessageResult::Ending::Gone : ReadMessageResult::Ending::Silent;
      return result;
    }
    if (byte == D50::ExclusiveStart) {
      inside = true;
      overlong = false;
      result.Length = 0;
    }
    if (!inside || byte == MpuExclusiveMarker) continue;
    if (result.Length == LongestMessage)
      overlong = true;
    else
      result.Bytes[static_cast<size_t>(result.Length++)] = byte;
    if (byte != D50::ExclusiveEnd) continue;
    result.Ends = overlong ? ReadMessageResult::Ending::Overlong : ReadMessageResult::Ending::Whole;
    return result;
  }
}
