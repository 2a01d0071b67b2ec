#pragma once
// The symlink that lets the tool find the stand-in (TIVLAN_COM1=PATH).

#include <string>

namespace sim {

// Makes path a symlink to target. An existing symlink is replaced; anything
// else at path is left alone and reported. False with error on failure.
bool MakeDeviceLink(const std::string& path, const std::string& target, std::string& error);

// Removes path if it is still the symlink to target that we made.
void RemoveDeviceLink(const std::string& path, const std::string& target);

}  // namespace sim
