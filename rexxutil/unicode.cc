// SysToUnicode and SysFromUnicode: text in a code page to UTF-16 (little
// endian, as the other system keeps it) and back. Code pages: UTF8 or
// 65001, and the system's own (omitted, ACP, OEMCP, THREAD_ACP), which is
// UTF-8 here; 28591 (Latin-1); 1200 (UTF-16 itself, unchanged).
#include <string>

#include "call.h"
#include "system_parts.h"
#include "text.h"

namespace rexxutil {

namespace {

constexpr int kInvalidParameter = 87;
constexpr int kNoTranslation = 1113;

enum class CodePage { kUtf8, kLatin1, kUtf16, kUnknown };

// Case and surrounding blanks do not matter, and a blank name means UTF-8. The match is otherwise
// exact: "utf8" is known, "UTF-8" with a hyphen gives kUnknown.
CodePage Parse(const std::string& name) {
  std::string page = Upper(Trim(name));
  if (page.empty() || page == "UTF8" || page == "65001" || page == "ACP" || page == "OEMCP" ||
      page == "THREAD_ACP" || page == "0" || page == "1" || page == "3")
    return CodePage::kUtf8;
  if (page == "28591") return CodePage::kLatin1;
  if (page == "1200") return CodePage::kUtf16;
  return CodePage::kUnknown;
}

// Low byte first: 0x20AC goes out as AC 20. The unit must not exceed 0xFFFF, so callers split
// larger code points beforehand.
void PutUnit(std::string* out, unsigned unit) {
  out->push_back(static_cast<char>(unit & 0xFF));
  out->push_back(static_cast<char>(unit >> 8));
}

// UTF-8 to code points; false on a malformed sequence.
bool DecodeUtf8(const std::string& in, std::u32string* out) {
  for (size_t i = 0; i < in.size();) {
    unsigned char lead = static_cast<unsigned char>(in[i]);
    // The lead byte's high bits tell how many bytes follow. A continuation byte (0x80 to 0xBF) or
    // 0xF8 and above cannot lead and gives -1.
    int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2
              : (lead & 0xF8) == 0xF0 ? 3 : -1;
    // The bytes left include the lead, so they must outnumber extra: a three-byte sequence with
    // two bytes left is refused before anything past the end is read.
    if (extra < 0 || in.size() - i <= static_cast<size_t>(extra)) return false;
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three following
    // bytes.
    char32_t point = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      unsigned char next = static_cast<unsigned char>(in[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      point = (point << 6) | (next & 0x3F);
    }
    // The smallest code point each length may carry. C0 80 decodes to 0, below 0x80, and is
    // refused as overlong; surrogates and values above 0x10FFFF are refused as well.
    static const char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (point < kLeast[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
      return false;
    out->push_back(point);
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

// Expects a valid code point, as DecodeUtf16 delivers. For example, 0x20AC takes the three-byte
// branch and becomes E2 82 AC.
void EncodeUtf8(char32_t point, std::string* out) {
  if (point < 0x80) {
    out->push_back(static_cast<char>(point));
  } else if (point < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (point >> 6)));
    out->push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else if (point < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (point >> 12)));
    out->push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (point >> 18)));
    out->push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (point & 0x3F)));
  }
}

// UTF-16LE to code points; an odd byte count or a lone surrogate is false.
bool DecodeUtf16(const std::string& in, std::u32string* out) {
  // With an even size, the second byte of each unit is there to read.
  if (in.size() % 2) return false;
  for (size_t i = 0; i < in.size(); i += 2) {
    char32_t unit = static_cast<unsigned char>(in[i]) | static_cast<unsigned char>(in[i + 1]) << 8;
    // A low surrogate is consumed together with its high one below, so one met here has no
    // partner.
    if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 3 >= in.size()) return false;
      char32_t low = static_cast<unsigned char>(in[i + 2]) | static_cast<unsigned char>(in[i + 3]) << 8;
      if (low < 0xDC00 || low > 0xDFFF) return false;
      // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
      // Skips the low surrogate, on top of the loop's own step of 2.
      i += 2;
    }
    out->push_back(unit);
  }
  return true;
}

// SysToUnicode(string, codepage, mappingflags, outstem): outstem.!TEXT.
APIRET APIENTRY SysToUnicode(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  // The string and the stem must be given; the third argument, mappingflags, is never read.
  if (argc != 4 || !HasArg(argc, argv, 0) || !HasArg(argc, argv, 3)) return kIncorrectCall;
  std::string text = Arg(argc, argv, 0), out;
  std::u32string points;
  switch (Parse(Arg(argc, argv, 1))) {
    case CodePage::kUtf8:
      if (!DecodeUtf8(text, &points)) return Answer(result, kNoTranslation);
      break;
    case CodePage::kLatin1:
      // Latin-1 bytes equal their code points. Unsigned char keeps 0xE9 from turning negative and
      // widening to a huge value.
      for (unsigned char c : text) points.push_back(c);
      break;
    case CodePage::kUtf16:
      // Decoding serves as the check here: valid UTF-16 is encoded again below to the same bytes.
      if (!DecodeUtf16(text, &points)) return Answer(result, kNoTranslation);
      break;
    case CodePage::kUnknown:
      return Answer(result, kInvalidParameter);
  }
  for (char32_t point : points) {
    if (point < 0x10000) {
      PutUnit(&out, point);
    } else {
      // The reverse of the joining in DecodeUtf16: 0x1F600 less 0x10000 is 0xF600, whose upper
      // bits 0x3D give D83D and lower ten bits 0x200 give DE00.
      PutUnit(&out, 0xD800 + ((point - 0x10000) >> 10));
      PutUnit(&out, 0xDC00 + ((point - 0x10000) & 0x3FF));
    }
  }
  // Reached only after a full conversion, so a failed one leaves the stem untouched.
  if (!SetVariable(StemName(Arg(argc, argv, 3)) + "!TEXT", out)) return kIncorrectCall;
  return Answer(result, 0);
}

// SysFromUnicode(string, codepage, mappingflags, defaultchar, outstem):
// outstem.!TEXT, and outstem.!USEDDEFAULTCHAR 1 when a character had no
// place in the code page and |defaultchar| ("?" when omitted) stood in.
APIRET APIENTRY SysFromUnicode(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc != 5 || !HasArg(argc, argv, 0) || !HasArg(argc, argv, 4)) return kIncorrectCall;
  std::string text = Arg(argc, argv, 0), out;
  std::string fallback = HasArg(argc, argv, 3) ? Arg(argc, argv, 3) : "?";
  std::u32string points;
  // The input is decoded before the code page is looked at, so malformed text gives kNoTranslation
  // even with an unknown page.
  if (!DecodeUtf16(text, &points)) return Answer(result, kNoTranslation);
  bool used_default = false;
  switch (Parse(Arg(argc, argv, 1))) {
    case CodePage::kUtf8:
      for (char32_t point : points) EncodeUtf8(point, &out);
      break;
    case CodePage::kLatin1:
      for (char32_t point : points) {
        if (point < 0x100) {
          out.push_back(static_cast<char>(point));
        } else {
          // The whole fallback string goes in, byte for byte, once for each character above 0xFF.
          out += fallback;
          used_default = true;
        }
      }
      break;
    case CodePage::kUtf16:
      // The text passed DecodeUtf16 above, so it can be returned as it came.
      out = text;
      break;
    case CodePage::kUnknown:
      return Answer(result, kInvalidParameter);
  }
  std::string stem = StemName(Arg(argc, argv, 4));
  if (!SetVariable(stem + "!TEXT", out) ||
      !SetVariable(stem + "!USEDDEFAULTCHAR", used_default ? "1" : "0"))
    return kIncorrectCall;
  return Answer(result, 0);
}

}  // namespace

Family UnicodeFunctions() {
  return {{"SysToUnicode", SysToUnicode}, {"SysFromUnicode", SysFromUnicode}};
}

}  // namespace rexxutil
