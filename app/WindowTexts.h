#pragma once
// The window's fixed texts (UTF-8), in Russian and marked for the catalogue
// (po/uk.po holds them in Ukrainian): shown through i18n::Tr, "{1}" filled in
// by i18n::Format.

#include <string_view>

#include "i18n/catalogue.h"

namespace texts {

inline constexpr std::string_view kConnect = i18n::Mark("Подключить");
inline constexpr std::string_view kDisconnect = i18n::Mark("Отключить");
// The two buttons of every question the window asks.
inline constexpr std::string_view kYes = i18n::Mark("Да");
inline constexpr std::string_view kNo = i18n::Mark("Нет");
// The printer did not pass the status check.
inline constexpr std::string_view kConnectFailed = i18n::Mark("Ошибка подключения!");

// The questions the window asks (app/Questions.h).
inline constexpr std::string_view kWriteSamples =
    i18n::Mark("В полях образцы текста, а не заголовок этого магазина. Записать их в принтер?");
inline constexpr std::string_view kReplaceTypedLine =
    i18n::Mark("Прочитанные строки заменят введённый текст в строке {1}. Прочитать?");
inline constexpr std::string_view kReplaceTypedLines =
    i18n::Mark("Прочитанные строки заменят введённый текст в строках {1}. Прочитать?");
inline constexpr std::string_view kConnectAtRate =
    i18n::Mark("На скорости {1} бод принтер не ответил; он отвечает на {2} бод. Подключиться на этой скорости?");

// One line a read-back found otherwise than written: its number, both texts.
inline constexpr std::string_view kReadBackDiffers = i18n::Mark("строка {1}: записано «{2}», прочитано «{3}»");

}  // namespace texts
