// Where the desktop finds its fonts: fontconfig, over the fonts installed on the system.
#include <fontconfig/fontconfig.h>

#include <cctype>

#include "platform/render/FontAtlas.hpp"

namespace pw {

std::string FontLibrary::FindFontFile(const std::string& pattern) {
  if (!FcInit()) return {};
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (!pat) return {};
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  std::string file;
  if (match) {
    auto lower = [](std::string s) {
      for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return s;
    };
    std::string wanted = lower(pattern.substr(0, pattern.find(':')));
    FcChar8* fam = nullptr;
    bool sameFamily = false;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &fam) == FcResultMatch; ++i)
      sameFamily = sameFamily || lower(reinterpret_cast<char*>(fam)) == wanted;
    FcChar8* path = nullptr;
    if (sameFamily && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
      file = reinterpret_cast<char*>(path);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return file;
}

}  // namespace pw
