#pragma once
// COM port names as the link formats them: "\\.\COM3" (or plain "COM3").

namespace com_name {

// The port number of a COM name; 0 when the name is not one.
int NumberOf(const char* name);

}  // namespace com_name
