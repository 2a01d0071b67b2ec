/*
 * Keeps the header lines in fixed-size buffers and turns a command with its data into an answer.
 * Handle picks the handler by command number; the handler marks status bits or fills in reply
 * data, and an answer left as it was means plain success. Nothing here touches the line or the
 * clock, so the result depends only on the request, the limits and the lines stored before.
 */
#include "sim/printer_model.h"

#include <algorithm>

namespace sim {
namespace {

bool IsLineDigit(std::uint8_t b) {
  return b >= '0' && b < '0' + kHeaderLineCount;
}

}  // namespace

// Both limits are capped at the buffer size, which is also the most a reply can carry. The copies
// in SetLine and in the "I" branch rely on this to stay within their arrays.
PrinterModel::PrinterModel(std::size_t lineLimit, std::size_t storeLimit)
    : lineLimit_(std::min(lineLimit, kMaxLineLimit)), storeLimit_(std::min(storeLimit, kMaxLineLimit)) {}

bool PrinterModel::SetLine(int index, std::string_view bytes) {
  if (index < 0 || index >= kHeaderLineCount || bytes.size() > lineLimit_) {
    return false;
  }
  StoredLine& line = lines_[static_cast<std::size_t>(index)];
  // Only size marks the end of the text. Storing "XY" over "ABCDE" leaves "CDE" behind it in the
  // buffer, outside what readers get.
  std::copy(bytes.begin(), bytes.end(), line.bytes.begin());
  line.size = bytes.size();
  return true;
}

// The view points into the model's own storage, so a later SetLine on that index changes the bytes
// under it.
std::string_view PrinterModel::Line(int index) const {
  if (index < 0 || index >= kHeaderLineCount) {
    return {};
  }
  const StoredLine& line = lines_[static_cast<std::size_t>(index)];
  return {reinterpret_cast<const char*>(line.bytes.data()), line.size};
}

Answer PrinterModel::Handle(std::uint8_t command, std::span<const std::uint8_t> data) {
  Answer answer;
  switch (command) {
    case kCommandSetHeader:
      HandleSetHeader(data, answer);
      break;
    case kCommandReadStatus:
      HandleReadStatus(data, answer);
      break;
    default:
      SetStatusBit(answer.status, kInvalidCommand);
      break;
  }
  return answer;
}

void PrinterModel::HandleReadStatus(std::span<const std::uint8_t> data, Answer& answer) {
  const bool statusOption = data.size() == 1 && (data[0] == 'W' || data[0] == 'X');
  if (!statusOption) {
    SetStatusBit(answer.status, kSyntaxError);
  }
}

void PrinterModel::HandleSetHeader(std::span<const std::uint8_t> data, Answer& answer) {
  if (data.empty()) {
    SetStatusBit(answer.status, kInvalidCommand);
    return;
  }
  const std::uint8_t selector = data[0];
  const auto text = data.subspan(1);
  if (IsLineDigit(selector)) {
    const std::string_view bytes(reinterpret_cast<const char*>(text.data()), text.size());
    // The line limit is checked on the full text, before the store limit cuts it. With limits of
    // 36 and 20, a 30-byte text succeeds and keeps 20 bytes, while a 40-byte text is refused and
    // the old line stays.
    if (bytes.size() > lineLimit_) {
      SetStatusBit(answer.status, kSyntaxError);
      return;
    }
    SetLine(selector - '0', bytes.substr(0, storeLimit_));
    return;
  }
  switch (selector) {
    case 'I': {
      if (text.size() != 1 || !IsLineDigit(text[0])) {
        SetStatusBit(answer.status, kSyntaxError);
        return;
      }
      const StoredLine& line = lines_[text[0] - '0'];
      std::copy_n(line.bytes.begin(), line.size, answer.data.begin());
      answer.size = line.size;
      // Set for an empty line too, which size alone could not tell from a command without data.
      answer.isLineRead = true;
      return;
    }
    case 'C':
    case 'J':
    case 'L':
      return;  // options the window never uses: accepted, nothing kept
    default:
      SetStatusBit(answer.status, kInvalidCommand);
      return;
  }
}

}  // namespace sim
