// The code page of the caption files: conversion between the bytes on disk
// and the UTF-8 text the windows show, through the C library's iconv.
#include <errno.h>
#include <iconv.h>

#include <cstdlib>
#include <string>

#include "store/captions.h"

namespace dp {

namespace {

std::string& CodePageSetting() {
  static std::string cp = [] {
    const char* env = std::getenv("DYEPREP_CAPTION_CODEPAGE");
    return std::string(env && *env ? env : "CP950");
  }();
  return cp;
}

// One conversion; `fallback` stands for an input that cannot be converted.
// An incomplete sequence at the end of the input is dropped.
std::string Convert(std::string_view in, const char* to, const char* from,
                    std::string_view fallback, size_t badStep) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    // Unknown code page: pass 7-bit characters, replace the rest.
    std::string out;
    for (char c : in) {
      if (static_cast<unsigned char>(c) < 0x80)
        out += c;
      else
        out += fallback;
    }
    return out;
  }
  std::string out;
  std::string buf(in.size() * 4 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  while (srcLeft > 0) {
    char* dst = buf.data();
    size_t dstLeft = buf.size();
    size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buf.data(), buf.size() - dstLeft);
    if (rc != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    if (errno == EINVAL) break;  // incomplete character at the end
    // EILSEQ: skip the offending input and show the stand-in.
    size_t step = std::min(badStep, srcLeft);
    if (badStep == 0) {  // one UTF-8 character
      step = 1;
      while (step < srcLeft && (static_cast<unsigned char>(src[step]) & 0xC0) == 0x80) ++step;
    }
    src += step;
    srcLeft -= step;
    out += fallback;
  }
  iconv_close(cd);
  return out;
}

}  // namespace

const std::string& CaptionCodePage() { return CodePageSetting(); }
void SetCaptionCodePage(std::string codePage) { CodePageSetting() = std::move(codePage); }

std::string DecodeCaptionText(std::string_view bytes) {
  return Convert(bytes, "UTF-8", CaptionCodePage().c_str(), "\xEF\xBF\xBD", 1);
}

std::string EncodeCaptionText(std::string_view utf8) {
  return Convert(utf8, CaptionCodePage().c_str(), "UTF-8", "?", 0);
}

}  // namespace dp
