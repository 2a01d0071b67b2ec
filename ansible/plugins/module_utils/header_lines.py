# The rules a header line keeps, checked on the managed host before tivlan-cli is run, so that a line
# the printer cannot hold is refused with the option it came from and is never altered on the way:
# Windows-1251 characters only, no control character (a line break, a carriage return, ...), no
# byte-order mark, at most max_length characters. The rules are tivlan-cli's for a header file's line.
# The src file is read here the way tivlan-cli reads a header file.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

from ansible_collections.tivlan.printer.plugins.module_utils import texts

LINE_COUNT = 8
DEFAULT_MAX_LENGTH = 36
# One frame carries the line's selector and 218 characters.
LONGEST_MAX_LENGTH = 218
# A header file larger than this cannot be eight lines of a header.
LARGEST_HEADER_FILE = 16 * 1024

BYTE_ORDER_MARK = "\ufeff"
UTF8_MARK = b"\xef\xbb\xbf"
UTF16_MARKS = (b"\xff\xfe", b"\xfe\xff")


def is_control(character):
    code = ord(character)
    return code < 0x20 or 0x7F <= code <= 0x9F


def line_problem(text, max_length, where):
    """What keeps text from being a header line, as a message starting with where; None when it is one."""
    for position, character in enumerate(text, start=1):
        code = texts.code_point(character)
        if is_control(character):
            return texts.CONTROL.format(where=where, position=position, code=code,
                                        name=texts.CONTROL_NAMES.get(ord(character), ""))
        if character == BYTE_ORDER_MARK:
            return texts.BYTE_ORDER_MARK.format(where=where, position=position, code=code)
        try:
            character.encode("cp1251")
        except UnicodeError:
            if 0xD800 <= ord(character) <= 0xDFFF:
                return texts.NOT_IN_CODE_PAGE_NO_GLYPH.format(where=where, position=position, code=code)
            return texts.NOT_IN_CODE_PAGE.format(where=where, position=position, glyph=character, code=code)
    if len(text) > max_length:
        message = texts.TOO_LONG.format(where=where, length=texts.characters(len(text)), limit=max_length)
        if len(text) <= LONGEST_MAX_LENGTH:
            message += texts.LONGER_HINT.format(limit=max_length, length=len(text), longest=LONGEST_MAX_LENGTH)
        return message
    return None


def max_length_problem(max_length):
    if 0 <= max_length <= LONGEST_MAX_LENGTH:
        return None
    return texts.MAX_LENGTH_RANGE.format(value=max_length, longest=LONGEST_MAX_LENGTH)


def lines_problem(lines, max_length):
    """The first fault of the option lines (eight strings, each a header line), or None."""
    if len(lines) != LINE_COUNT:
        return texts.LINE_COUNT.format(wanted=LINE_COUNT, given=len(lines))
    for index, line in enumerate(lines):
        where = texts.LINES_ITEM.format(index=index, line=index + 1)
        if not isinstance(line, str):
            what = texts.NOT_TEXT_NULL if line is None else texts.NOT_TEXT_OTHER.format(type=type(line).__name__)
            return texts.NOT_TEXT.format(where=where, what=what)
        problem = line_problem(line, max_length, where)
        if problem:
            return problem
    return None


def split_lines(text):
    """A header file's text split into lines at LF; a CR before an LF is part of the line end."""
    pieces = text.split("\n")
    lines = [piece[:-1] if piece.endswith("\r") else piece for piece in pieces[:-1]]
    if pieces[-1]:
        lines.append(pieces[-1])
    return lines


def decode_file(content, path):
    """The text of a header file's bytes: UTF-16 after its byte-order mark, otherwise UTF-8 with at most
    one byte-order mark at the start dropped. Returns (text, None) or (None, message)."""
    if content.startswith(UTF16_MARKS):
        try:
            return content.decode("utf-16"), None
        except UnicodeError:
            return None, texts.SRC_NOT_UTF16.format(path=path)
    if content.startswith(UTF8_MARK):
        content = content[len(UTF8_MARK):]
    try:
        return content.decode("utf-8"), None
    except UnicodeDecodeError as error:
        line = content.count(b"\n", 0, error.start) + 1
        return None, texts.SRC_NOT_UTF8.format(path=path, line=line, byte=content[error.start])


def read_file(path, max_length):
    """The eight lines of the header file at path, checked. Returns (lines, None) or (None, message)."""
    try:
        with open(path, "rb") as handle:
            content = handle.read(LARGEST_HEADER_FILE + 1)
    except OSError as error:
        return None, texts.SRC_UNREADABLE.format(path=path, reason=error.strerror or str(error))
    if len(content) > LARGEST_HEADER_FILE:
        return None, texts.SRC_TOO_LARGE.format(path=path, limit=LARGEST_HEADER_FILE)
    text, problem = decode_file(content, path)
    if problem:
        return None, problem
    lines = split_lines(text)
    if len(lines) != LINE_COUNT:
        count = texts.lines_counted(len(lines)) if lines else texts.SRC_EMPTY
        return None, texts.SRC_LINE_COUNT.format(path=path, count=count, wanted=LINE_COUNT)
    for number, line in enumerate(lines, start=1):
        problem = line_problem(line, max_length, texts.SRC_LINE.format(path=path, line=number))
        if problem:
            return None, problem
    return lines, None


def header_file_text(lines):
    """Eight checked lines as the UTF-8 header file tivlan-cli reads: each line ends with LF. No line holds
    a CR, an LF or a byte-order mark, so tivlan-cli reads back exactly these lines."""
    return "".join(line + "\n" for line in lines).encode("utf-8")
