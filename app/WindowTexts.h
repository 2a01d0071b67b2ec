#pragma once
// The window's fixed texts that more than one place uses (UTF-8), in
// Russian and marked for the catalogue: shown through i18n::Tr.

#include <string_view>

#include "i18n/catalogue.h"

namespace texts {

inline constexpr std::string_view kConnect = i18n::Mark("Подключить");
inline constexpr std::string_view kDisconnect = i18n::Mark("Отключить");
// The printer did not pass the status check.
inline constexpr std::string_view kConnectFailed = i18n::Mark("Ошибка подключения!");

}  // namespace texts
