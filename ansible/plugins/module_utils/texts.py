# Every message the modules of tivlan.printer say themselves (tivlan-cli's own messages come from it),
# in one table. Each names the module's option the way a playbook spells it: lines[3], src, max_length.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

# A place in the task's options: an element of lines (counted from 0, as a playbook indexes it, with
# the printer's line number beside it) or a line of the src file (counted from 1).
LINES_ITEM = "lines[{index}] (строка {line})"
SRC_LINE = "src {path}, строка {line}"

LINE_COUNT = "lines: нужно ровно {wanted} строк (1–6 — заголовок, 7–8 — рекламный текст), а дано {given}"
NOT_TEXT = "{where}: {what} вместо текста; возьмите значение в кавычки (пустая строка — \"\")"
NOT_TEXT_NULL = "пусто (null)"
NOT_TEXT_OTHER = "значение типа {type}"

CONTROL = "{where}: символ {position} — управляющий ({code}{name}); строка заголовка его не печатает"
CONTROL_NAMES = {0x0A: ", перевод строки", 0x0D: ", возврат каретки", 0x09: ", табуляция"}
BYTE_ORDER_MARK = ("{where}: символ {position} — знак порядка байтов ({code}); "
                   "его нет в кодовой странице Windows-1251, и на принтер он не уходит")
NOT_IN_CODE_PAGE = "{where}: символа {position} «{glyph}» ({code}) нет в кодовой странице Windows-1251"
NOT_IN_CODE_PAGE_NO_GLYPH = "{where}: символа {position} ({code}) нет в кодовой странице Windows-1251"
TOO_LONG = "{where}: {length}, а можно не больше {limit} (max_length)"
LONGER_HINT = ("; строки длиннее {limit} символов, если принтер их печатает (широкая лента), "
               "принимаются с max_length: {length} (не больше {longest})")
MAX_LENGTH_RANGE = "max_length: {value} — нужно число от 0 до {longest}"

SRC_UNREADABLE = "src {path} не читается: {reason}"
SRC_TOO_LARGE = "src {path}: больше {limit} байт, а восемь строк заголовка столько не занимают"
SRC_NOT_UTF8 = "src {path}, строка {line}: байты не в кодировке UTF-8 (байт 0x{byte:02X})"
SRC_NOT_UTF16 = "src {path}: после знака порядка байтов UTF-16 — не текст в UTF-16"
SRC_LINE_COUNT = "src {path}: {count}, а нужно ровно {wanted} (строки 1–6 — заголовок, 7–8 — рекламный текст)"
SRC_EMPTY = "пустой файл"

BACKUP_DIR = "backup_dir {path} не создаётся: {reason}"

PROGRAM_NOT_EXECUTABLE = "{name}: такой программы нет, или она не исполняемая"
PROGRAM_NOT_IN_PATH = "{name} не найдена в PATH на этом компьютере: установите сюда пакет tivlan"
PROGRAM_SAID_NOTHING = "tivlan-cli ничего не вывел"
PROGRAM_EXIT_CODE = "tivlan-cli завершился с кодом {rc}"

DIFF_BEFORE = "{port}: строки принтера"
DIFF_AFTER_LINES = "lines"
DIFF_AFTER_SRC = "src {path}"


def counted(number, one, few, many):
    """A number with its noun in the Russian form that number takes (1 строка, 2 строки, 5 строк)."""
    tens = number % 100
    units = number % 10
    if 11 <= tens <= 14:
        word = many
    elif units == 1:
        word = one
    elif 2 <= units <= 4:
        word = few
    else:
        word = many
    return "%d %s" % (number, word)


def characters(number):
    return counted(number, "символ", "символа", "символов")


def lines_counted(number):
    return counted(number, "строка", "строки", "строк")


def code_point(character):
    return "U+%04X" % ord(character)
