#include "midi/message_reader.h"

ReadMessageResult ReadMessageAfterMarker(MpuPort& port) {
  ReadMessageResult r;
  bool inside = false, overlong = false;
  for (;;) {
    uint8_t byte = 0;
    if (!MpuReadByte(port, byte)) {
      r.Ends = MpuGone(port) ? ReadMessageResult::Ending::Gone : ReadMessageResult::Ending::Silent;
      return r;
    }
    if (byte == D50::ExclusiveStart) {
      inside = true;
      overlong = false;
      r.Length = 0;
    }
    if (!inside || byte == MpuExclusiveMarker) continue;
    if (r.Length == LongestMessage)
      overlong = true;
    else
      r.Bytes[static_cast<size_t>(r.Length++)] = byte;
    if (byte != D50::ExclusiveEnd) continue;
    r.Ends = overlong ? ReadMessageResult::Ending::Overlong : ReadMessageResult::Ending::Whole;
    return r;
  }
}
