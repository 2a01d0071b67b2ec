#pragma once
// The window's fixed texts that more than one place uses (UTF-8).

#include <string_view>

namespace texts {

inline constexpr std::string_view kConnect = "Подключить";
inline constexpr std::string_view kDisconnect = "Отключить";
// The printer did not pass the status check.
inline constexpr std::string_view kConnectFailed = "Ошибка подключения!";

}  // namespace texts
