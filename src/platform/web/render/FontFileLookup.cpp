// Where the browser build finds its fonts: in its data package, which the build fills with the
// files fontconfig found on the build machine, named after the pattern ("League Spartan:bold"
// is /fonts/LeagueSpartan-bold).
#include <sys/stat.h>

#include "platform/render/FontAtlas.hpp"

namespace pw {

std::string FontLibrary::FindFontFile(const std::string& pattern) {
  std::string name;
  for (char c : pattern)
    if (c == ':')
      name += '-';
    else if (c != ' ')
      name += c;
  const std::string path = "/fonts/" + name;
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? path : std::string();
}

}  // namespace pw
