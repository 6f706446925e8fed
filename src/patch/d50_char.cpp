#include "patch/d50_char.h"

char D50CharToAscii(D50Char code) {
  if (code == 0) return ' ';
  if (code <= 26) return static_cast<char>(code + 64);
  if (code <= 52) return static_cast<char>(code + 70);
  if (code <= 61) return static_cast<char>(code - 4);
  if (code == 62) return '0';
  if (code == 63) return '-';
  return ' ';
}

D50Char AsciiToD50Char(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<D50Char>(c - 64);
  if (c >= 'a' && c <= 'z') return static_cast<D50Char>(c - 70);
  if (c >= '1' && c <= '9') return static_cast<D50Char>(c + 4);
  if (c == '0') return 62;
  if (c == '-') return 63;
  return 0;
}
