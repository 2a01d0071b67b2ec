/*
 * Picks one message per flag word: 0x08000200 gives the 0x00000200 row.
 */
#include "messages/printer_messages.h"

const PrinterMessage* FirstPrinterMessage(uint32_t errorFlags) {
  for (const PrinterMessage& message : kPrinterMessages) {
    if ((errorFlags & message.bit) != 0) {
      return &message;
    }
  }
  return nullptr;
}
