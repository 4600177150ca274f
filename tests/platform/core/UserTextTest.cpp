// Checking text from outside and making it safe to echo.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/UserText.hpp"

namespace pw {
namespace {

// Checks Printable, which turns control and format characters and broken UTF-8 into visible
// escapes and shortens long text, and PlayerNameProblem, which returns an empty string for an
// accepted name and otherwise a message with the reason. Both limits count characters, not bytes.
TEST(UserTextTest, PrintableEscapesWhatCouldSteerATerminalAndCutsLongValues) {
  // Input first, expected output second. A hex escape takes in every hex digit after it, so the
  // literal with "fed" must stay split: joined, those letters would become part of \xae.
  const std::pair<std::string, std::string> cases[] = {
      {"plain text", "plain text"},
      {"Zoë 🐱", "Zoë 🐱"},
      {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
      {"\x1b[31mred", "\\x1b[31mred"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"\x7f\xc2\x85", "\\x7f\\u{85}"},  // DEL and C1 NEXT LINE
      {"abc\xe2\x80\xae"
       "fed",
       "abc\\u{202e}fed"},  // right-to-left override
      {"zero\xe2\x80\x8bwidth\xef\xbb\xbf", "zero\\u{200b}width\\u{feff}"},
      {"line\xe2\x80\xa8sep", "line\\u{2028}sep"},
      {"bad \xff\xc0\xaf utf8", "bad \\xff\\xc0\\xaf utf8"},  // not UTF-8, and an overlong '/'
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                    // a surrogate
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Printable(in), out) << in;
  // The ellipsis comes on top of the limit: ten characters are kept and an eleventh is added.
  EXPECT_EQ(Printable(std::string(100000, 'x'), 10), "xxxxxxxxxx\xe2\x80\xa6");
  EXPECT_EQ(Printable(std::string(10, 'x'), 10), "xxxxxxxxxx") << "no ellipsis when nothing is cut";
  EXPECT_EQ(Printable("ééééé", 3), "ééé\xe2\x80\xa6") << "cut between characters, not bytes";
}

TEST(UserTextTest, PlayerNamesAreCountedInCharactersAndKeepToOneLine) {
  EXPECT_EQ(PlayerNameProblem("Zoë 🐱", 64), "");
  std::string e64, e65;
  for (int i = 0; i < 64; ++i) e64 += "é";  // 128 bytes
  e65 = e64 + "é";
  EXPECT_EQ(PlayerNameProblem(e64, 64), "");
  const std::pair<std::string, const char*> refused[] = {
      {"", "1 to 64 characters"},
      {e65, "1 to 64 characters"},
      {"two\nlines", "control or format"},
      {"tab\there", "control or format"},
      {"evil\xe2\x80\xae"
       "txt.exe",
       "control or format"},
      {"zero\xe2\x80\x8bwidth", "control or format"},
      {"soft\xc2\xad"
       "hyphen",
       "control or format"},
      {"\xff\xfe", "UTF-8"},
  };
  // Only a fragment of the message is looked for; Printable keeps raw control characters out of
  // the failure output.
  for (const auto& [name, why] : refused)
    EXPECT_NE(PlayerNameProblem(name, 64).find(why), std::string::npos) << Printable(name);
}

}  // namespace
}  // namespace pw
